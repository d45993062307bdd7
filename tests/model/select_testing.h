// A recording selection service with a stub screen, and a fixture that drives selections
// through it with moves, clicks, keys and the right button.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "currentdrawing.h"
#include "model/select.h"
#include "model/selectkinds.h"
#include "model/selectsegment.h"

// Records what the selections ask of the window layer and answers from a script.
class RecordingSelect : public SelectIterface {
 public:
  bool ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& list,
                      ObjectClass*& object, PointClass*& point) override {
    ++chooserCalls;
    chooserSizes.push_back(static_cast<int>(list.size()));
    if (onChoose) onChoose(selection, list);
    if (choose < 1 || choose > static_cast<int>(list.size())) return false;
    selection->HighlightCandidate(choose);
    object = list[static_cast<std::size_t>(choose - 1)].object;
    point = list[static_cast<std::size_t>(choose - 1)].point;
    return true;
  }
  void ShowIcons(int kind) override { icons.push_back(kind); }
  int AskYesNo(const AnsiString& question) override {
    questions.push_back(question.str());
    if (answers.empty()) return -1;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowStatus(const AnsiString& text) override { statuses.push_back(text.str()); }
  void ShowPrompt(const AnsiString& text) override { prompts.push_back(text.str()); }
  double ViewScale() override { return pixelsPerInch; }
  void MarkPoint(PointClass*, ObjectClass*) override { ++pointMarks; }
  void MarkObject(ObjectClass*, PointClass* point, int) override {
    ++objectMarks;
    if (point) segmentMarks.push_back(point);
  }
  SelectType* ActiveSelection() override { return active; }
  void SetActiveSelection(SelectType* selection) override { active = selection; }
  void RepeatMouseMove() override { ++mouseRepeats; }
  void PopupSelectMenu() override { popups.push_back("select"); }
  void PopupSegmentMenu() override { popups.push_back("segment"); }

  double pixelsPerInch = 100;  // the stub screen's zoom
  int choose = 1;              // the candidate the chooser picks (1-based; 0 none)
  std::function<void(SelectType*, const std::vector<SelectCandidate>&)> onChoose;
  std::deque<int> answers;     // yes/no answers; -1 when none is left
  SelectType* active = nullptr;

  int chooserCalls = 0;
  std::vector<int> chooserSizes;
  std::vector<int> icons;
  std::vector<std::string> questions, statuses, prompts, popups;
  int pointMarks = 0, objectMarks = 0, mouseRepeats = 0;
  std::vector<PointClass*> segmentMarks;
};

class SelectTest : public CurrentDrawingTest {
 protected:
  void SetUp() override {
    CurrentDrawingTest::SetUp();
    TheSelectInterface = &ui;
  }
  void TearDown() override {
    TheSelectInterface = nullptr;
    CurrentDrawingTest::TearDown();
  }

  // A named object of the drawing; its points are named by their index.
  ObjectClass* Named(const char* name, std::initializer_list<OutlinePoint> points,
                     int kind = ObjectPoly) {
    ObjectClass* o = Add(points, kind);
    o->SetName(name);
    int i = 0;
    for (PointClass* p = o->firstPoint; p; p = p->next) p->SetName(std::to_string(i++).c_str());
    return o;
  }

  static void Click(SelectType& s, double x, double y) {
    s.eventKind = EventClick;
    s.OnInput(x, y, 0);
  }
  static void Move(SelectType& s, double x, double y) {
    s.eventKind = EventMove;
    s.OnInput(x, y, 0);
  }
  static void Key(SelectType& s, char key) {
    s.eventKind = EventClick;
    s.OnInput(0, 0, key);
  }

  // The picks in entry order: "name" for an object, "name.index" for a point (outline index or
  // "p" + plaid index).
  static std::string Picks(const SelectType& s) {
    std::string text;
    for (const SelectEntry& e : s.Entries()) {
      if (!text.empty()) text += ' ';
      text += e.object ? e.object->GetName().str() : std::string("?");
      if (e.point) text += "." + PointLabel(e.object, e.point);
    }
    return text;
  }
  // The picks sorted, for order-free comparisons.
  static std::string SortedPicks(const SelectType& s) {
    std::string all = Picks(s);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < all.size()) {
      std::size_t end = all.find(' ', start);
      if (end == std::string::npos) end = all.size();
      parts.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : " ") + p;
    return text;
  }
  static std::string PointLabel(const ObjectClass* o, const PointClass* p) {
    if (!o) return "?";
    const int i = o->PointIndex(p);
    if (i > 0) return std::to_string(i - 1);
    for (std::size_t k = 0; k < o->plaidPoints.size(); ++k) {
      if (o->plaidPoints[k].get() == p) return "p" + std::to_string(k);
    }
    return "?";
  }

  RecordingSelect ui;
};
