// The journal player: replays a run file (a command journal) one record per call, feeding
// each recorded command its selections, points, values and keys, answering its entry dialogs
// from the record and handing a macro record's answers to the macro engine.
//
// It never waits: a record that runs out of inputs or selections before its command ends, or
// whose command rests in a step the player cannot feed, is cancelled as Esc cancels it and the
// next record follows. A record that is not a map, a number that is no number and an empty
// key skip that record or input.
#pragma once

#include <mutex>

#include "foundation/yaml.h"
#include "macro/commandlog.h"

class SystemAbstract;

class runYaml : public RecordedDialogs {
 public:
  runYaml() = default;
  // Takes itself away as the process-wide dialog answers.
  ~runYaml() override;
  runYaml(const runYaml&) = delete;
  runYaml& operator=(const runYaml&) = delete;

  // Loads the run file and arms the player; a file that cannot be read gives no records.
  // Makes the player the process-wide dialog answers.
  void Load(const AnsiString& path);
  // Replays one record: true while there may be more to do, false when the run file is
  // finished (or a replayed "Quit" ended it).
  bool ReplayNextCommand();
  bool NextDialogIs(const AnsiString& type) override;
  pYamlNode NextDialogData() override;
  bool NextDialogTypeIs(const AnsiString& type) override;
  // Feeds the recorded input at counter to the running command (counter then grows by one);
  // false when the record has no input left.
  bool FeedInput(const AnsiString& position, int& counter);
  // Picks the recorded selections of one selection step and ends the step; false when the
  // record holds none for that position.
  bool FeedSelections(const AnsiString& position);
  void ReplayMacroRecord();

  bool Armed() const { return armed_; }
  int RecordCount() const;
  int RecordIndex() const { return recordIndex_; }
  // Set when a replayed "Quit" ended the replay: the window is to close.
  bool QuitRequested() const { return quit_; }

  // Cancels the innermost running command the way Esc does (without its error handler when
  // that handler would go on).
  static void CancelRunning(SystemAbstract& system);

 private:
  const YamlNode* Record(int index) const;

  mutable std::mutex dialogMutex_;
  int dialogCounter_ = 0;
  int recordIndex_ = 0;
  int dialogRecord_ = -1;
  Yaml document_;
  bool armed_ = false;
  bool quit_ = false;
};
