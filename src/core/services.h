// The model-side services of the editor without their window parts: display switches, layer
// defaults and symbol names (CoreDrawing), the user side of selections (CoreSelect) and text
// widths (CoreFontSize). They act on the installed system object, the current drawing and the
// dialog service; the Qt shell adds the drawing on screen and the pop-up menus.
#pragma once

#include "model/abstractroot.h"

class CoreDrawing : public DrawingInterface {
 public:
  // In marker mode an object that is not a marker piece and has a layer is hidden; else shown
  // when its layer is on.
  bool IsObjectShown(const ObjectClass* object) override;
  void ShowVertices(bool on, bool noRedraw) override;
  void OffsetLines(bool on) override;
  void DisplayMarkerArea(bool on) override;
  void PrintArea(bool on) override;
  void DisplayPlaid() override;
  void ShowPointNames() override;
  void Grid(bool on) override;
  void DrawYard(bool on) override;
  // "Symbol" and the smallest number from 1 not used by the drawing or the symbol library.
  AnsiString NewSymbolName() override;
  void InitLayers(DrawingData& drawing) override;
  // Removes every symbol no insertion uses.
  void PurgeSymbols() override;
};

class CoreSelect : public SelectIterface {
 public:
  // The which-object chooser as a list dialog.
  bool ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& candidates,
                      ObjectClass*& object, PointClass*& point) override;
  // Kind 0 shows icon list 1, kind 1 list 2, kind 2 list 0.
  void ShowIcons(int kind) override;
  int AskYesNo(const AnsiString& question) override;
  void ShowStatus(const AnsiString& text) override;
  void ShowPrompt(const AnsiString& text) override;
  double ViewScale() override;
  SelectType* ActiveSelection() override;
  void SetActiveSelection(SelectType* selection) override;
  void RepeatMouseMove() override;
};

class CoreFontSize : public FontSizeClass {
 public:
  double CharWidth(char, double, const FontTypeClass&) override { return 1.0; }
  double TextHeight(double size) override { return size; }
  void ResolveFont(FontTypeClass&, const AnsiString&) override {}
};
