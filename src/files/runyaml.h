// The journal player: replays a run file (a command journal) one record per call, feeding
// each recorded command its selections, points, values and keys, answering its dialogs from the
// record (the entry dialog through the services, the others through JournalDialogs) and handing
// a macro record's answers to the macro engine.
//
// A point is fed as a click: the pointer comes to it first, then the button. Where a key, a
// typed point or the end of a selection step had the pointer elsewhere, the record says where
// ("PointerX", "PointerY") and the pointer is put there. Each visit of a selection step takes
// the next entry of its position, and its picks are made again oldest first; a segment
// selection is made again from its recorded ends. A poly option is taken in the menu of the
// running Poly's error step, as Esc brings it up.
//
// A record whose command starts a macro run (Open or Merge of a pattern file or a macro) hands
// the run the record's macro answers and leaves the command to it: the idle ticks serve the run,
// whose end finishes the command, before the next record.
//
// Journals of earlier versions replay as they did: an answer of a question that is no longer
// asked (the save question of an Open after an Open left untouched) is passed over when the
// answer asked for follows it, and a Merge of a DXF file whose record holds no units answer
// merges at the units set, without the question.
//
// It never waits: a record that runs out of inputs or selections before its command ends, or
// whose command rests in a step the player cannot feed, is cancelled as Esc cancels it and the
// next record follows (a record marked "Cancelled" is cancelled at its done step too). A replay
// that cannot go on stops: a run file that cannot be read or is no list of records, a record that
// is damaged (no map, no command or one that does not exist, an entry that is not whole, a
// record cut short: one with its "Drawings" but without the "StyleIndexes" every record ends with),
// and a question, form or point prompt that the record holds no answer for (answered as
// cancelled). The player then replays nothing more, the running command is cancelled, and the
// prompt line says where and why (StopMessage); the hosts end the replay as failed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "files/runfile.h"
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

  // Opens the run file and arms the player; a file that cannot be read gives no records.
  // Makes the player the process-wide dialog answers. The records are read from the file one
  // at a time, as they are replayed (files/runfile.h).
  void Load(const AnsiString& path);
  // The journal records into path: when that is the run file, the player reads from a copy of
  // its own, since the journal writes over the file.
  void RecordingTo(const AnsiString& path);
  // Replays one record: true while there may be more to do, false when the run file is
  // finished (or a replayed "Quit" ended it).
  bool ReplayNextCommand();
  bool NextDialogIs(const AnsiString& type) override;
  pYamlNode NextDialogData() override;
  // Stops the replay: the record holds no answer for what (either thread).
  void Unanswered(const AnsiString& what) override;
  // Stops the replay with the reason (either thread); the first reason is kept.
  void Stop(const AnsiString& why);
  bool Stopped() const;
  // "Replay stopped at record N (Command): why" (no record: "Replay stopped: why"); empty while
  // the replay has not stopped.
  AnsiString StopMessage() const;
  // The next recorded answer of the dialog (an entry "Type": "Answer" with that "Dialog" name,
  // see files/journaldialogs.h), used up; null when the next entry is another one.
  pYamlNode NextAnswer(const AnsiString& dialog);
  // The command of the record whose answers the dialogs take (empty when none), and whether that
  // record holds an answer of the dialog at all.
  AnsiString AnsweringCommand() const;
  bool HoldsAnswerOf(const AnsiString& dialog) const;
  // The poly option a replayed Poly menu is to take, handed over once; false when none waits.
  bool TakePolyOption(AnsiString& option);
  // Feeds the recorded input at counter to the running command (counter then grows by one);
  // false when the record has no input left.
  bool FeedInput(const AnsiString& position, int& counter);
  // When the recorded input at counter is a command run inside the running one (its entry of
  // type "Command") and the selections it followed have been fed: runs it there, inside the
  // running command as it ran when recorded, and counter grows by one. False otherwise.
  bool FeedCommandInside(int& counter);
  // Picks the recorded selection of one visit of a selection step (the next entry of that
  // position) and ends the step; false when the record holds none left for it.
  bool FeedSelections(const AnsiString& position);
  void ReplayMacroRecord();
  // Hands a record's macro answers (picture choices, measurement inputs) to the macro engine
  // and sets its replay answers, when the record ran a macro: a "Macro" record (whose file
  // becomes the file the command Macro runs) or one holding a "Macro File" input. False when
  // it did not.
  bool TakeMacroAnswers(const YamlNode& record, bool macroCommand);
  // A recorded poly option: the running Poly's error step brings up its menu as Esc does, the
  // menu takes the option (JournalDialogs serves it), and the command waits at the step it is
  // then at for its next click, as after every fed point.
  void ReplayPolyOption(SystemAbstract& system, const AnsiString& option);
  // Makes the recorded snap change (the hot key item's name), its dialogs answered from answers
  // (an entry's "Dialogs"), or with none from the record's.
  void ReplaySnapChange(SystemAbstract& system, const AnsiString& name, const YamlNode* answers);
  // Replays the "Snap" inputs from counter on: those before the next other input (counter then
  // past them), or with all every one left.
  void FeedSnapChanges(int& counter, bool all);

  bool Armed() const { return armed_; }
  // While a record is being replayed (a macro record: until the next record starts).
  bool Replaying() const;
  // From the load of a run file until its last record is done, and after a replayed "Quit":
  // nobody is there to close a box, so messages and errors go to the prompt line and the forms
  // are not shown.
  bool Unattended() const { return armed_ && (!finished_ || quit_ || Stopped()); }
  int RecordCount() const;
  int RecordIndex() const { return recordIndex_; }
  // Whether the replay of a record has begun since the run file was loaded: false for a run file
  // refused before any record was replayed (unreadable, no list of records, its first record
  // cut short or damaged).
  bool ReplayedAny() const { return replayedAny_; }
  // Set when a replayed "Quit" ended the replay: the window is to close.
  bool QuitRequested() const { return quit_; }

  // Cancels the innermost running command the way Esc does (without its error handler when
  // that handler would go on).
  static void CancelRunning(SystemAbstract& system);

 private:
  // The record being replayed (index), null for any other.
  const YamlNode* Record(int index) const;
  // Reads the record from the run file into current_; false when it cannot be read.
  // False with the reason when the record cannot be read.
  bool ReadRecord(int index, AnsiString& why);
  // Reads from a copy of the run file when the journal records into it.
  void KeepRunFileFromJournal();
  // After a stop: the running commands cancelled, the prompt line told once; false.
  bool EndStopped(SystemAbstract* system);
  // The record is done: true, or after a stop EndStopped.
  bool EndRecord(SystemAbstract* system);
  // The answers the next dialog takes and the place of the next one (under dialogMutex_).
  const YamlNode* AnswersLocked(int*& counter);

  mutable std::mutex dialogMutex_;
  int dialogCounter_ = 0;
  // While a snap change of an input is replayed: its answers and the place of the next one.
  const YamlNode* snapAnswers_ = nullptr;
  int snapCounter_ = 0;
  int recordIndex_ = 0;
  int dialogRecord_ = -1;
  RunFileRecords file_;
  AnsiString runPath_, recordingPath_;
  // The record being replayed, read from the file, and its index (-1: none).
  std::unique_ptr<Yaml> current_;
  int currentIndex_ = -1;
  bool armed_ = false;
  bool quit_ = false;
  bool finished_ = false;
  bool replayedAny_ = false;
  AnsiString pendingPoly_;
  // Entries of each selection position fed to the record's command so far.
  int selectionsFed_[3] = {0, 0, 0};
  // The stop: its reason and the record (1-based, 0 for none) and command it stopped at.
  mutable std::mutex stopMutex_;
  AnsiString stopWhy_;
  int stopRecord_ = 0;
  AnsiString stopCommand_;
  std::atomic<bool> stopped_{false};
  bool stopShown_ = false;
};
