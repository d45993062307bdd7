// The graphics and dialog interface of a macro run: MacroAutoRunGraphics answers without the
// user (defaults, or the answers of a journal being replayed); BorlandGraphicsClass, made for
// every run, asks the user through requests to the window's thread.
#pragma once

#include "macro/macrointerfaces.h"

class MacroAutoRunGraphics : public MacroGraphicsInterface {
 public:
  MacroAutoRunGraphics() = default;
  // Empties the list of recorded picture indexes.
  ~MacroAutoRunGraphics() override;

  void Prompt(const AnsiString&) override {}
  void Message(const AnsiString&) override {}
  void ShowNote(const AnsiString&) override {}
  void ShowNote2(const AnsiString&) override {}
  bool InputFields(const AnsiString&, const std::vector<AnsiString>&, std::vector<AnsiString>&) override {
    return true;
  }
  // The next recorded picture index; -1 when none is left.
  int PictResult() override;
  int ChooseFromList(const AnsiString&, const std::vector<AnsiString>&) override { return -1; }
  int RunPictureChoice(const AnsiString&) override { return 1; }
  int RunPictureChoice(const AnsiString&, const AnsiString&) override { return 1; }
  void StartPictDialog(const AnsiString&) override {}
  void AddPictItem(const AnsiString&, const AnsiString&) override {}
  void StartPictureInput(const AnsiString&) override {}
  void AddPictureInput(const AnsiString& label, const GenericVarPtr& value, double number,
                       const AnsiString& picture) override;
  // Assigns the first recorded value set to the items' variables (numbers beyond the set's
  // end leave their variables as they are) and clears the list; true, false for a set recorded
  // as cancelled (the variables stay). Without a recorded set the list keeps its items.
  bool RunPictureInput() override;
  bool TakeRecordedValues(const std::vector<double>& values, bool cancelled);

  PictBlockListType pictures;
  int replayPosition = 0;  // next recorded picture index to hand out
  int choiceCounter = 0;   // picture choices written to the journal
};

class BorlandGraphicsClass : public MacroAutoRunGraphics {
 public:
  BorlandGraphicsClass() = default;
  // Turns replay answers and test mode off.
  ~BorlandGraphicsClass() override;

  void Prompt(const AnsiString& text) override;
  void Message(const AnsiString& text) override;
  void ShowNote(const AnsiString& text) override;
  void ShowNote2(const AnsiString& text) override;
  bool InputFields(const AnsiString& title, const std::vector<AnsiString>& labels,
                   std::vector<AnsiString>& values) override;
  int PictResult() override;
  int ChooseFromList(const AnsiString& title, const std::vector<AnsiString>& entries) override;
  int RunPictureChoice(const AnsiString& button) override;
  int RunPictureChoice(const AnsiString& first, const AnsiString& second) override;
  void StartPictDialog(const AnsiString& title) override;
  void AddPictItem(const AnsiString& label, const AnsiString& picture) override;
  void StartPictureInput(const AnsiString& title) override;
  bool RunPictureInput() override;

 private:
  int RunChoice();
};
