// The model's services with their window side: display switches and symbol names (SvDrawing),
// the user side of selections with the which-object chooser's preview, the marks and the
// pop-up menus (SelectImp), and ShellServices, which makes them and the program's stroked font
// (core/strokefont.h) the process-wide services of a run.
#pragma once

#include <QPointer>
#include <memory>

#include "core/services.h"
#include "core/strokefont.h"
#include "model/abstractroot.h"
#include "shell/fonts.h"

class QMenu;
class QWidget;

class SvDrawing : public CoreDrawing {};

class SelectImp : public CoreSelect {
 public:
  // The chooser of the core, with the list's selection previewing the candidate.
  bool ChooseFromList(SelectType* selection, const std::vector<SelectCandidate>& candidates,
                      ObjectClass*& object, PointClass*& point) override;
  // The screen graphics' point marks of the point.
  void MarkPoint(PointClass* point, ObjectClass* object) override;
  // The object in "WHITE" and XOR on the screen graphics (drawn again: removed).
  void MarkObject(ObjectClass* object, PointClass* point, int mode) override;
  ColorType ForegroundColour() override;
  // The menus pop up at the last snapped point of the screen graphics, on the drawing frame.
  void PopupSelectMenu() override;
  void PopupSegmentMenu() override;

  // Set by the main window: its drawing frame and the two selection menus.
  QPointer<QWidget> frame;
  QPointer<QMenu> selectMenu;
  QPointer<QMenu> segmentMenu;

 private:
  void Popup(QMenu* menu);
};

class ShellServices {
 public:
  // Loads the stroked font (throws as SvBorlandFont does).
  ShellServices();
  ~ShellServices();
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  // Makes these the process-wide services, joins the dialog forms to the translation dump and
  // gives the installed system object the host's font families (fonts); Uninstall gives the
  // previous services back.
  void Install();
  void Uninstall();

  SvDrawing drawing;
  SelectImp select;
  FontSizeImp fontSize;
  TrueTypeFontList fonts;
  std::unique_ptr<class SvBorlandFont> strokeFont;

 private:
  bool installed_ = false;
  DrawingInterface* savedDrawing_ = nullptr;
  SelectIterface* savedSelect_ = nullptr;
  FontSizeClass* savedFontSize_ = nullptr;
  BorlandFont* savedStrokeFont_ = nullptr;
  TrueTypeFontList* savedFonts_ = nullptr;
};
