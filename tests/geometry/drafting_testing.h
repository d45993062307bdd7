// Scripted doubles of the command, the dialogs and the core for the drafting routines, and a
// fixture that picks segment selections on outlines of a fresh drawing.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/drafting.h"
#include "geometry/seamwalk.h"
#include "model/dialogabs.h"
#include "model/select_testing.h"
#include "model/systemabs.h"

// The command component as the walker sees it.
class TestWalkCommand : public WalkCommand {
 public:
  SelectSegment* FirstSegment() override { return first.get(); }
  SelectSegment* SecondSegment() override { return second.get(); }
  ObjectClass* ResultObject() override { return result; }
  void SetResultObject(ObjectClass* object) override { result = object; }
  void SkipNextStep() override { ++skips; }

  std::unique_ptr<SelectSegment> first;
  std::unique_ptr<SelectSegment> second;
  ObjectClass* result = nullptr;
  int skips = 0;
};

// Entry dialogs answered from a script: each answer fills the fields in order, or cancels.
class ScriptedDialog : public DialogAbs {
 public:
  struct Entry {
    bool ok;
    std::vector<double> values;  // NaN keeps the value shown
  };

  void ShowError(const AnsiString& text) override { errors.push_back(text.str()); }
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override {
    messages.push_back(caption.str() + ": " + text.str());
  }
  void BeginEntryDialog(const AnsiString& caption) override {
    captions.push_back(caption.str());
    fields.clear();
  }
  void AddNumberField(const AnsiString& label, double* value) override {
    labels.push_back(label.str());
    shown.push_back(*value);
    fields.push_back(value);
  }
  bool ShowEntryDialog() override {
    if (entries.empty()) return false;
    const Entry e = entries.front();
    entries.pop_front();
    if (!e.ok) return false;
    for (std::size_t i = 0; i < fields.size() && i < e.values.size(); ++i) {
      if (!std::isnan(e.values[i])) *fields[i] = e.values[i];
    }
    return true;
  }
  bool AskYesNo(const AnsiString& text) override {
    questions.push_back(text.str());
    if (yesNo.empty()) return false;
    const bool a = yesNo.front();
    yesNo.pop_front();
    return a;
  }

  std::deque<Entry> entries;
  std::deque<bool> yesNo;
  std::vector<std::string> captions, labels, errors, questions, messages;
  std::vector<double> shown;

 private:
  std::vector<double*> fields;
};

// The seam-allowance dialog, prompts and beeps.
class ScriptedServices : public DraftingServices {
 public:
  int AskSeamAllowance(double& distance) override {
    offered.push_back(distance);
    if (answers.empty()) return 0;
    const auto [value, answer] = answers.front();
    answers.pop_front();
    if (!std::isnan(value)) distance = value;
    return answer;
  }
  void ShowPrompt(const AnsiString& text) override { prompts.push_back(text.str()); }
  void Beep() override { ++beeps; }

  std::deque<std::pair<double, int>> answers;  // (distance or NaN, answer)
  std::vector<double> offered;
  std::vector<std::string> prompts;
  int beeps = 0;
};

// Centimetres on screen.
class MetricSystem : public SystemAbstract {
 public:
  double ToInternalUnits(double value, int) override { return value / 2.54; }
  double ToDisplayUnits(double value, int) override { return value * 2.54; }
};

class DraftingTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    ResetDraftingData();
    TheDraftingServices = &services;
    TheDialog = &dialog;
    state.Command = &command;
  }
  void TearDown() override {
    command.first.reset();
    command.second.reset();
    TheDialog = nullptr;
    TheDraftingServices = nullptr;
    TheSystem = nullptr;
    ResetDraftingData();
    SelectTest::TearDown();
  }

  // The first segment selection from (x1, y1) to (x2, y2); answers confirm the way round
  // (1 takes the proposal, 0 turns it); an empty second selection waits.
  void PickFirst(double x1, double y1, double x2, double y2, std::deque<int> answers = {1}) {
    ui.answers = std::move(answers);
    command.first = std::make_unique<SelectSegment>(0);
    command.second = std::make_unique<SelectSegment>(0);
    SelectSegment& s = *command.first;
    ui.active = &s;
    Click(s, x1, y1);
    s.Advance();
    Click(s, x2, y2);
    s.Advance();
  }

  TestWalkCommand command;
  ScriptedServices services;
  ScriptedDialog dialog;
  FuncSeamData state;
};

// "x,y" of every point rounded to 1e-9, separated by blanks.
inline std::string RoundedPlaces(const ObjectClass& o) {
  auto text = [](double v) {
    v = std::round(v * 1e9) / 1e9;
    return FloatToStrGeneral(v == 0 ? 0.0 : v, 9);
  };
  std::string s;
  for (const PointClass* p = o.firstPoint; p; p = p->next)
    s += (s.empty() ? "" : " ") + text(p->x) + "," + text(p->y);
  return s;
}

// Distance of P from the line through A and B.
inline double LineDistance(double px, double py, double ax, double ay, double bx, double by) {
  return std::fabs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / std::hypot(bx - ax, by - ay);
}
