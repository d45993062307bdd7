// Handlers of the basic module: the view commands (Pan, Zoom and its key choices, the fixed zoom
// steps, Refresh) and the display switches.
#include <cmath>
#include <cstdlib>

#include "commands/commandwork.h"
#include "commands/handlers.h"
#include "core/function.h"
#include "core/iconlist.h"
#include "foundation/mathcommon.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/systemabs.h"

namespace {

// The screen's current view swapped with its previous one, then redrawn.
void SwapWithPrevious() {
  // Being a swap, a second call brings back the view the first one left. ViewChanged comes before
  // Redraw so that the drawing is done with the new view.
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  screen->View().SwapWithPrevious();
  SystemIfc().ViewChanged();
  SystemIfc().Redraw();
}

// Rubber band: drawn in exclusive-or mode on the screen, when there is one.
void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// ---- Pan

void PanInputOne(TFunction*, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  // Centres the view on the point without changing its size. The origin is the point less half the
  // view: with x = 100 and a width of 40 it becomes 80, and the view runs from 80 to 120. Both
  // coordinates are set before the single ViewChanged.
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen) return;
  SystemAbstract& system = SystemIfc();
  const double width = screen->ViewWidth(), height = screen->ViewHeight();
  system.SetViewOriginX(x - width / 2);
  system.SetViewOriginY(y - height / 2);
  system.ViewChanged();
}

// ---- Zoom
// PointX[0], PointY[0]: the first corner; the window rectangle is the command's temporary
// object.

void ZoomStart(TFunction*, bool&) { SystemIfc().ShowIconList(fZoomIcon); }

// Stores the first corner, which SetWindow and ZoomInputTwo read back, and builds the rectangle
// they stretch.
void ZoomInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SystemIfc().ShowIconList(fRunIcon);
  CommandWork& w = WorkOf(sender);
  w.PointX[0] = x;
  w.PointY[0] = y;
  DrawingData* drawing = CurrentDrawing();
  // A rectangle left from an earlier first corner is unlinked before it is deleted, so the drawing
  // holds no pointer to it.
  if (sender->FTempObject) {
    drawing->UnlinkObject(sender->FTempObject);
    delete sender->FTempObject;
  }
  ObjectClass* band = drawing->NewPreviewObject("ZoomWindow");
  // All four points start on the first corner; SetWindow spreads them later and refuses a
  // rectangle with any other number of points.
  for (int i = 0; i < 4; ++i) band->AddPoint(x, y, PointLine);
  band->state |= ObjectTemporary;
  sender->FTempObject = band;
}

// Stretches the rectangle between the stored first corner and (x, y). The draw before the change
// takes off the rectangle shown by the previous call, the draw after it shows the new one.
void SetWindow(TFunction* sender, double x, double y) {
  ObjectClass* band = sender->FTempObject;
  if (band == nullptr || band->PointCount() != 4) return;
  const CommandWork& w = WorkOf(sender);
  XorDraw(band);
  // The corners are listed around the outline, so that neighbouring points share a side. With a
  // first corner (2, 3) and the cursor at (10, 8) they are (10, 3), (10, 8), (2, 8) and (2, 3).
  const double xs[4] = {x, x, w.PointX[0], w.PointX[0]};
  const double ys[4] = {w.PointY[0], y, y, w.PointY[0]};
  int i = 0;
  for (PointClass* p = band->firstPoint; p && i < 4; p = p->next, ++i) {
    p->x = xs[i];
    p->y = ys[i];
  }
  XorDraw(band);
}

void ZoomMovingTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  SetWindow(sender, x, y);
}

void ZoomInputTwo(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  const CommandWork& w = WorkOf(sender);
  // Whole units, truncated toward zero; kept as doubles, whose range holds any corner (a long
  // would overflow far from the origin).
  const double x1 = std::trunc(w.PointX[0]), y1 = std::trunc(w.PointY[0]);
  const double x2 = std::trunc(x), y2 = std::trunc(y);
  SetWindow(sender, x, y);
  AbstractGraphics* screen = AbstractGraphics::Screen();
  // Guards the divisions below. The test is on the truncated corners, so a window from 10.2 to
  // 10.9 has no width, both being 10, and does not zoom.
  if (screen && x1 != x2 && y1 != y2) {
    // The absolute value lets the corners be given in either order.
    const double fx = std::fabs(screen->ViewWidth() / (x2 - x1));
    const double fy = std::fabs(screen->ViewHeight() / (y2 - y1));
    // The smaller factor keeps the whole window in view. For a view of 200 by 100 and a window of
    // 50 by 50 the factors are 4 and 2; taking 4 would cut the window off at top and bottom.
    const double factor = std::min(fx, fy);
    // The centre halved first, so that the sum cannot overflow; truncated toward zero as the
    // integer halves were.
    if (factor > 0) SystemIfc().ZoomAt(factor, std::trunc(x1 / 2 + x2 / 2), std::trunc(y1 / 2 + y2 / 2));
  }
  // Set even if the window was too small to zoom; it is the same step that the A, F and P keys
  // set.
  sender->FStepIndex = 4;
}

void ZoomAccelOne(TFunction* sender, char& key, bool& processed, bool& error) {
  SystemAbstract& system = SystemIfc();
  // Small letters are folded to capitals, so 'f' and 'F' reach the same case; other characters
  // pass unchanged.
  switch (key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key) {
    case 'A':
      system.ZoomToAll();
      sender->FStepIndex = 4;
      processed = true;
      return;
    case 'F': {
      double factor = system.GetViewScale() * 0.069930069930069926594;
      DialogAbs& dialog = DialogIfc();
      dialog.BeginEntryDialog("Scale Factor");
      // The dialog gets the address of factor: it is shown as the starting value and read again
      // once the dialog closes.
      dialog.AddNumberField("Factor", &factor);
      // Set before the dialog opens, so the key counts as handled on all three ways out:
      // cancelled, refused or accepted.
      processed = true;
      if (!dialog.ShowEntryDialog()) {
        // Cancelling goes back to step 0, as the W key does, and leaves the scale alone.
        sender->FStepIndex = 0;
        return;
      }
      // A scale of zero, or one too close to it, is refused before it reaches SetZoomFactor; the
      // step stays as it was.
      if (NearlyEqual(factor, 0)) {
        error = true;
        return;
      }
      system.ShowFunctionPromptF(sender, "Zooming to scale=%lf ", factor);
      system.SetZoomFactor(factor);
      sender->FStepIndex = 4;
      return;
    }
    case 'N':
      system.ShowIconList(fRunIcon);
      sender->FStepIndex = 3;
      processed = true;
      return;
    case 'P':
      SwapWithPrevious();
      sender->FStepIndex = 4;
      processed = true;
      return;
    case 'W':
      sender->FStepIndex = 0;
      system.ShowIconList(fRunIcon);
      processed = true;
      return;
    default:
      // Other keys leave processed and the step untouched, so the caller can see that the key was
      // not used here.
      system.ShowIconList(fRunIcon);
      return;
  }
}

void ZoomInputFour(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&, bool&) {
  // The scale stays (factor 1); the view is centred on the point.
  SystemIfc().ZoomAt(1, x, y);
  SystemIfc().ShowFunctionPrompt(sender, "Zooming ");
}

// ---- fixed steps

void ZoomAllStart(TFunction*, bool&) { SystemIfc().ZoomToAll(); }

// Same swap as the P key of Zoom, but as a command of its own it sets no step.
void ZoomPreviousStart(TFunction*, bool&) { SwapWithPrevious(); }

void ZoomInStart(TFunction*, bool&) { SystemIfc().ZoomIn(); }

void ZoomOutStart(TFunction*, bool&) { SystemIfc().ZoomOut(); }

void ZoomCenterStart(TFunction* sender, bool&) {
  SystemIfc().ShowFunctionPrompt(sender, "Zooming in on mouse ");
  SystemIfc().ZoomAtCursor(2.0);
}

void RefreshStart(TFunction*, bool&) { SystemIfc().Redraw(); }

// ---- display switches

void ToggleGridStart(TFunction*, bool&) { CurrentDrawing()->ToggleGrid(); }
void ShowVertexStart(TFunction*, bool&) { CurrentDrawing()->ToggleShowVertices(); }
void ShowPointNameStart(TFunction*, bool&) { CurrentDrawing()->TogglePointNames(); }
void OffsetLinesStart(TFunction*, bool&) { CurrentDrawing()->ToggleOffsetLines(); }
void ToggleYardageStart(TFunction*, bool&) { CurrentDrawing()->ToggleYardage(); }

// Reads the current flag from the screen and sets its opposite; without a screen there is no flag
// to turn and nothing happens.
void ToggleBackgroundStart(TFunction*, bool&) {
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->SetWhiteBackground(!screen->whiteBackground);
}

void TogglePrintAreaStart(TFunction*, bool&) {
  DrawingData* drawing = CurrentDrawing();
  // Any value other than 0 counts as on and turns to 0, so the flag is 0 or 1 afterwards. The
  // drawing's flag is changed first and then passed on, which keeps the two in step.
  drawing->showPrintArea = drawing->showPrintArea ? 0 : 1;
  DrawingIfc().PrintArea(drawing->showPrintArea != 0);
}

}  // namespace

// Zoom is the one command here with handlers for several steps. The fixed zooms, Refresh and the
// switches do all their work in the Start handler and take no input.
void AddViewHandlers(HandlerTable& h) {
  h["PanInputOne"] = TMyMouseEvent(PanInputOne);
  h["ZoomStart"] = TMyNoInput(ZoomStart);
  h["ZoomInputOne"] = TMyMouseEvent(ZoomInputOne);
  h["ZoomAccelOne"] = TMyAccel(ZoomAccelOne);
  h["ZoomMovingTwo"] = TMyMouseEvent(ZoomMovingTwo);
  h["ZoomInputTwo"] = TMyMouseEvent(ZoomInputTwo);
  h["ZoomInputFour"] = TMyMouseEvent(ZoomInputFour);
  h["ZoomAllStart"] = TMyNoInput(ZoomAllStart);
  h["ZoomPreviousStart"] = TMyNoInput(ZoomPreviousStart);
  h["ZoomInStart"] = TMyNoInput(ZoomInStart);
  h["ZoomOutStart"] = TMyNoInput(ZoomOutStart);
  h["ZoomCenterStart"] = TMyNoInput(ZoomCenterStart);
  h["RefreshStart"] = TMyNoInput(RefreshStart);
  h["ToggleGridStart"] = TMyNoInput(ToggleGridStart);
  h["ShowVertexStart"] = TMyNoInput(ShowVertexStart);
  h["ShowPointNameStart"] = TMyNoInput(ShowPointNameStart);
  h["OffsetLinesStart"] = TMyNoInput(OffsetLinesStart);
  h["ToggleBackgroundStart"] = TMyNoInput(ToggleBackgroundStart);
  h["ToggleYardageStart"] = TMyNoInput(ToggleYardageStart);
  h["TogglePrintAreaStart"] = TMyNoInput(TogglePrintAreaStart);
}
