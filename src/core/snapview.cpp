// Snap modes, the units dialog, zoom and pan of the screen view, the arrow display switches,
// marker mode and the small dialogs of drawing values.
#include "core/iconlist.h"
#include "macro/commandlog.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/systemabs.h"

namespace {

// The snap dialog's names, by id - 1.
constexpr const char* kSnapNames[] = {"SNAP OFF",     "GRID",   "END-POINT",        "NEAREST", "ORTHO",
                                      "MID-POINT",    "INTERSECTION", "OFFSET", "MEASURED DISTANCE"};

// The order is that of the Units value, which counts from 0. A new entry also needs the upper
// limit in ChooseUnits raised.
constexpr const char* kUnitNames[] = {"Inches, no fractions", "Inches (recommended)", "Feet & Inches", "Meters",
                                      "Centimeters"};

constexpr const char* kNotchNames[] = {"Notch", "Double Notch", "Tab", "Wide Tab", "Buttonhole", "None"};

// 1/1.2 as the nearest double.
constexpr double kZoomOutFactor = 0.8333333333333334;

// A snap change that asks its value, made through its hot key's item (the name): the journal
// keeps the answers with it.
class SnapChangeJournal {
 public:
  // With a null journal both ends do nothing. The destructor closes the entry, so begin and end
  // stay paired however the block is left.
  SnapChangeJournal(CommandLog* journal, const char* name) : journal_(journal) {
    if (journal_) journal_->BeginSnapChange(name);
  }
  ~SnapChangeJournal() {
    if (journal_) journal_->EndSnapChange();
  }
  // A copy would end the same journal entry twice.
  SnapChangeJournal(const SnapChangeJournal&) = delete;
  SnapChangeJournal& operator=(const SnapChangeJournal&) = delete;

 private:
  CommandLog* journal_;
};

}  // namespace

// ---- snap

SnapType* SystemAbstract::CreateSnapType(int id, bool ask) {
  // The ids are the rows of kSnapNames counted from 1, and they must also agree with Id(), which
  // SnapModeDialog uses to preselect a row. The caller takes over the new object; an unknown id
  // gives null. The ask flag matters only to ids 8 and 9.
  switch (id) {
    case 1: return new SnapTypeOff;
    case 2: return new SnapTypeGrid;
    case 3: return new SnapTypeEnd;
    case 4: return new SnapTypeNearest;
    case 5: return new SnapTypeOrtho;
    case 6: return new SnapTypeMidPoint;
    case 7: return new SnapTypeInter;
    case 8: return new SnapTypeOffset(ask);
    case 9: return new SnapTypeMeasuredDist(ask);
    default: return nullptr;
  }
}

// The plain modes have no value to ask for, so they go to SetSnap without a journal entry. The
// mode is set before the redraw, which thus runs with the new one.
void SystemAbstract::SnapOff() {
  SetSnap(new SnapTypeOff);
  Redraw();
  ShowStatusF(" *Snap OFF* -");
}

void SystemAbstract::SnapToGrid() {
  SetSnap(new SnapTypeGrid);
  Redraw();
  ShowStatusF(" *Snap to Grid* -");
}

void SystemAbstract::SnapToEndPoint() {
  SetSnap(new SnapTypeEnd);
  Redraw();
  ShowStatusF(" *Snap to EndPoint* -");
}

void SystemAbstract::SnapToNearest() {
  SetSnap(new SnapTypeNearest);
  Redraw();
  ShowStatusF(" *Snap to Nearest* -");
}

void SystemAbstract::SnapToOrtho() {
  SetSnap(new SnapTypeOrtho);
  Redraw();
  ShowStatusF(" *Snap to Ortho* -");
}

void SystemAbstract::SnapToMidPoint() {
  SetSnap(new SnapTypeMidPoint);
  Redraw();
  ShowStatusF(" *Snap to MidPoint* -");
}

void SystemAbstract::SnapToIntersection() {
  SetSnap(new SnapTypeInter);
  Redraw();
  ShowStatusF(" *Snap to Intersection* -");
}

void SystemAbstract::SnapToOffset() {
  {
    // The inner block closes the journal entry before the redraw and the status line.
    const SnapChangeJournal journaled(Journal, "SnapOffset");
    SetSnap(new SnapTypeOffset(true));
  }
  Redraw();
  ShowStatusF(" *Snap to Offset* -");
}

void SystemAbstract::SnapToMeasuredDistance() {
  {
    const SnapChangeJournal journaled(Journal, "SnapNearestDist");
    auto* mode = new SnapTypeMeasuredDist(true);
    // The mode is built first, and accepted then tells whether it may be used. A refused one is
    // deleted here because SetSnap did not receive it, and the former mode stays.
    if (mode->accepted)
      SetSnap(mode);
    else
      delete mode;
  }
  Redraw();
  ShowStatusF(" *Snap to Measured Distance* -");
}

void SystemAbstract::SnapModeDialog() {
  DialogAbs& dialog = DialogIfc();
  dialog.BeginList("Snap");
  for (const char* name : kSnapNames) dialog.AddListItem(name);
  // The preselected row counts from 0 and ids from 1: end-point has id 3 and is row 2. With no
  // snap mode the first row is marked.
  dialog.SetListSelection(Snap ? Snap->Id() - 1 : 0);
  const int choice = dialog.ShowList();
  // A closed list leaves the mode alone. The limits also keep a null from CreateSnapType away from
  // SetSnap.
  if (choice < 1 || choice > 9) return;
  SetSnap(CreateSnapType(choice, true));
  Redraw();
}

void SystemAbstract::SelectSnapMode() {
  SnapModeDialog();
  // The message is taken from the mode now in force, so it also holds after a dialog that changed
  // nothing.
  if (Snap && Snap->IsActive())
    ShowStatusF(" *Snap to %s* -", TranslateText(Snap->Name()).c_str());
  else
    ShowStatusF(" *Snap OFF* -");
}

// ---- units

bool SystemAbstract::ChooseUnits() {
  DialogAbs& dialog = DialogIfc();
  dialog.BeginList("Dimension Units");
  for (const char* name : kUnitNames) dialog.AddListItem(TranslateText(name));
  dialog.SetListSelection(Units);
  const int choice = dialog.ShowList();
  // Answer 2 is kUnitNames[1], "Inches (recommended)", and is stored as Units 1. An answer outside
  // 1 to 5 changes nothing.
  if (choice < 1 || choice > 5) return false;
  ShowPromptF("Selected units = %s ", TranslateText(kUnitNames[choice - 1]).c_str());
  // Units is set before the redraw and the yardage update, so both run with the new unit. Choosing
  // the unit already in force marks the drawing as changed too.
  Units = choice - 1;
  Redraw();
  CurrentDrawing()->changed = 1;
  UpdateYardage();
  return true;
}

// ---- zoom and pan

void SystemAbstract::Zoom(double factor) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  // The zoom methods share this pattern: without a screen they do nothing; otherwise they change
  // the view, call ViewChanged and then redraw.
  if (!screen) return;
  screen->View().ZoomAtCentre(*screen, factor);
  ViewChanged();
  Redraw();
}

void SystemAbstract::ZoomIn() {
  ShowStatusF(" Zoom In -");
  Zoom(1.2);
}

void SystemAbstract::ZoomOut() {
  ShowStatusF(" Zoom Out -");
  // 1.2 times this factor is 1, so one step out takes back one step in.
  Zoom(kZoomOutFactor);
}

void SystemAbstract::ZoomAtCursor(double factor) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  // The point comes from the screen's stored mouse position, which must be up to date before the
  // call.
  screen->View().ZoomAtPoint(factor, screen->mouseX, screen->mouseY);
  ViewChanged();
  Redraw();
}

void SystemAbstract::ZoomAt(double factor, double x, double y) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  screen->View().ZoomAbout(*screen, factor, x, y);
  ViewChanged();
  Redraw();
}

void SystemAbstract::SetZoomFactor(double factor) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  screen->View().SetZoom(*screen, factor);
  ViewChanged();
  Redraw();
}

void SystemAbstract::ZoomToAll() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  DrawingData* drawing = CurrentDrawing();
  if (drawing->GetMarkerArea()) {
    // The first view, so that the fit shows the whole fabric width; the current view stays.
    const int current = screen->currentView;
    // The view number is switched only for the fit and put back before ViewChanged and Redraw. A
    // return added in between would leave the editor on view 0.
    screen->currentView = 0;
    const double width = drawing->markerArea.height;
    // The width can have either sign, and the two limits split it: 60 gives 60 and 0, while -60
    // gives 0 and -60.
    screen->View().ZoomToFit(*screen, screen->VisibleObjects(0), 0, 0, std::max(0.0, width),
                             std::min(0.0, width));
    screen->currentView = current;
  } else {
    screen->View().ZoomToFit(*screen, screen->VisibleObjects(screen->currentView), 0, 0, 0, 0);
  }
  ViewChanged();
  Redraw();
}

void SystemAbstract::Pan(int direction) {
  // Indexed by direction: 0 down, 1 up, 2 left, 3 right, as the four methods below pass it.
  static constexpr int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (direction < 0 || direction > 3 || !screen) {
    // A direction out of range or a missing screen skips the pan and the redraw, but ViewChanged
    // is still called.
    ViewChanged();
    return;
  }
  screen->View().Pan(*screen, steps[direction][0], steps[direction][1]);
  ViewChanged();
  Redraw();
}

void SystemAbstract::PanDown() {
  Pan(0);
  ShowStatusF(" Pan Down -");
}

void SystemAbstract::PanUp() {
  Pan(1);
  ShowStatusF(" Pan Up -");
}

void SystemAbstract::PanLeft() {
  Pan(2);
  ShowStatusF(" Pan Left -");
}

void SystemAbstract::PanRight() {
  Pan(3);
  ShowStatusF(" Pan Right -");
}

// ---- display switches

namespace {
// Changes one bit and keeps the others: flags 1 with bit 2 on gives 3, and flags 5 with bit 4 off
// gives 1. In ArrowFlags, 1 stands for the arrows, 2 for their names and 4 for their values.
int WithBit(int flags, int bit, bool on) { return on ? flags | bit : flags & ~bit; }
}  // namespace

void SystemAbstract::ShowArrows(bool on) {
  ArrowFlags = WithBit(ArrowFlags, 1, on);
  UpdateArrowMenus();
  Redraw();
}

void SystemAbstract::ShowArrowNames(bool on) {
  ArrowFlags = WithBit(ArrowFlags, 2, on);
  UpdateArrowMenus();
  Redraw();
}

void SystemAbstract::ShowArrowValues(bool on) {
  ArrowFlags = WithBit(ArrowFlags, 4, on);
  UpdateArrowMenus();
  Redraw();
}

void SystemAbstract::EnsureArrowsShown() {
  // Arrows already on cause no menu update and no redraw.
  if ((ArrowFlags & 1) == 0) ShowArrows(true);
}

// Only the arrow bit decides the direction. Switching off clears names and values as well, but
// switching on does not bring them back: flags 7 go to 0, and the next toggle gives 1.
void SystemAbstract::ToggleArrows() {
  if ((ArrowFlags & 1) == 0) {
    ShowArrows(true);
    return;
  }
  ShowArrows(false);
  ShowArrowNames(false);
  ShowArrowValues(false);
}

void SystemAbstract::SetMarkerMode(bool on, bool quiet) {
  MarkerMode = on;
  // A quiet change sets just the flag; icons and screen keep their former state until something
  // else updates them.
  if (quiet) return;
  ShowIconList(on ? fArrangeMarkerIcon : fMainIcon);
  Redraw();
}

void SystemAbstract::ToggleMarkerMode() { SetMarkerMode(!MarkerMode, false); }

// ---- dialogs of drawing values

bool SystemAbstract::SetFabricWidth() {
  DrawingData* drawing = CurrentDrawing();
  const double shown = ToDisplayUnits(drawing->boltWidth, false);
  // The dialog writes into value, while shown keeps the number first displayed. LengthFromForm
  // needs both, together with the stored length.
  double value = shown;
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Set Fabric Width");
  dialog.AddNumberField("Fabric Width", &value);
  if (!dialog.ShowEntryDialog()) return false;
  drawing->boltWidth = LengthFromForm(drawing->boltWidth, shown, value, false);
  UpdateYardage();
  Redraw();
  return true;
}

bool SystemAbstract::DimensionSettings() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return false;
  const double shown[3] = {ToDisplayUnits(screen->dimTextSize, false), ToDisplayUnits(screen->dimLineOffset, false),
                           ToDisplayUnits(screen->dimArrowSize, false)};
  double size = shown[0], offset = shown[1], arrow = shown[2];
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Dimension line settings");
  dialog.AddNumberField("Text Size:", &size);
  dialog.AddNumberField("Line Offset:", &offset);
  dialog.AddNumberField("Arrow Size:", &arrow);
  if (!dialog.ShowEntryDialog()) return false;
  auto store = [this](double shownValue, double given, double& field) {
    const double value = LengthFromForm(field, shownValue, given, false);
    // Each field is judged by itself: a text size of 0 is ignored, while a valid offset from the
    // same form is still stored.
    if (value > 0) field = value;
  };
  store(shown[0], size, screen->dimTextSize);
  store(shown[1], offset, screen->dimLineOffset);
  store(shown[2], arrow, screen->dimArrowSize);
  // Prints the stored fields, so a refused entry shows the value that was kept.
  ShowPromptF("Text size %g Line Offset %g Arrow Size %g", screen->dimTextSize, screen->dimLineOffset,
              screen->dimArrowSize);
  return true;
}

int SystemAbstract::ChooseNotchType() {
  DialogAbs& dialog = DialogIfc();
  dialog.BeginList("Notch Type");
  for (const char* name : kNotchNames) dialog.AddListItem(name);
  // The answer counts from 1, "Notch", to 6, "None", and goes to the caller unchecked; nothing is
  // stored here.
  return dialog.ShowList();
}
