/*
 * Copies settings between the editor's live state and an options record, in both directions.
 * GetOptions takes a snapshot from the system object, the current drawing, the screen and the undo
 * data, turning some flags into 0 or 1. SetOptions writes a record back in numbered steps, several
 * of which also notify the drawing interface or the object panel. Both dereference the current
 * drawing untested, so one must exist, while a missing screen is tolerated. Handing a snapshot to
 * SetOptions restores the earlier settings.
 */
#include "core/options.h"

#include "foundation/curves.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "model/systemabs.h"
#include "model/undo.h"

namespace {

double Flag(bool on) { return on ? 1 : 0; }

// Truncated toward zero; a value beyond the int range is held at its end.
int Trunc(double v) {
  // The negated test catches NaN as well as values that are too low, since NaN fails any ordering
  // comparison; NaN then gives 0 and -3e9 gives the lowest int. Both ends must be handled before
  // the cast, which is undefined for a value outside the int range. Within it, 2.9 gives 2 and
  // -2.9 gives -2.
  if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

}  // namespace

void SystemAbstract::GetOptions(OptionsType& o) {
  DrawingData& d = *CurrentDrawing();
  // May be null. The values used in its place below equal the defaults in OptionsType.
  AbstractGraphics* screen = AbstractGraphics::Screen();
  o.DxfScale = DxfScale;
  o.DxfMode = DxfMode;
  o.ShowDxfOnLoad = ShowDxfOnLoad;
  o.SnapDistance = snapDistance;
  o.QuickMenu = QuickMenu;
  o.XarcPieces = CurveSteps();
  o.DefaultDesigner = DefaultDesigner;
  o.DefaultCollection = DefaultCollection;
  o.ShowStartForm = ShowStartForm;
  o.StartFormOption = StartFormOption;
  o.OffsetLines = Flag(d.GetOffsetLines());
  o.DimFontName = DimFontName;
  o.DefaultFontName = DefaultFontName;
  o.DotWidth = screen ? screen->dotWidth : 0.1;
  o.DefaultLayer = d.currentLayer;
  o.MarkerHeight = d.markerArea.height;
  o.MarkerStepX = d.markerArea.stepX;
  o.MarkerStepY = d.markerArea.stepY;
  o.MarkerBaseX = d.markerArea.baseX;
  o.MarkerBaseY = d.markerArea.baseY;
  o.ShowAdvanceConfiguration = ShowAdvanceConfiguration;
  o.ShowIconPane = ShowIconPane;
  o.ShowPromptPane = ShowPromptPane;
  o.ShowStatusPane = ShowStatusPane;
  o.Units = Units;
  o.GridOn = d.GetGrid();
  o.ShowAddArrowForm = ShowAddArrowForm;
  o.WhiteBackground = screen ? screen->whiteBackground : true;
  o.BoltWidth = d.boltWidth;
  o.SnapId = Snap ? Snap->Id() : 1;
  o.MarkerStyleName = d.markerArea.styleName;
  o.MarkerFabric = d.markerArea.fabricName;
  o.MarkerNote0 = d.markerArea.notes[0];
  o.MarkerNote1 = d.markerArea.notes[1];
  o.MarkerNote2 = d.markerArea.notes[2];
  // The same state as GridOn, held a second time as a number. Code that edits the record has to
  // change both, because SetOptions applies this one last.
  o.Grid = Flag(d.GetGrid());
  o.CurrentLineWidth = d.currentLineWidth;
  o.GridScale = d.gridScale;
  o.NotchScale = d.notchScale;
  o.DisplayMarker = Flag(MarkerMode);
  o.DisplayMarkerArea = d.GetMarkerArea();
  o.BackgroundBitmapName = d.backgroundName;
  o.DisplayIdObjectPanel = Flag(DisplayIdObjectPanel);
  o.MaxFileHistory = MaxFileHistory;
  o.MaxUndoHistory = UndoData().UndoLimit;
  o.DimSize = screen ? screen->dimTextSize : 0.5;
  o.DimArrowSize = screen ? screen->dimArrowSize : 0.7;
  o.DimAway = screen ? screen->dimLineOffset : 0.5;
  o.PatternStyle = d.currentPattern.Index();
  o.LineStyle = static_cast<int>(d.currentLineStyle);
  o.CurrentColor = d.currentColor.ToInt();
  o.ShowFileGlobalTab = Flag(ShowFileGlobalTab);
  o.ShowFilePath = Flag(ShowFilePath);
  o.UseWindowsBrowser = Flag(UseWindowsBrowser);
}

void SystemAbstract::SetOptions(const OptionsType& o) {
  DrawingData& d = *CurrentDrawing();
  AbstractGraphics* screen = AbstractGraphics::Screen();
  ShowIconPane = o.ShowIconPane;  // 1
  ShowPromptPane = o.ShowPromptPane;
  ShowStatusPane = o.ShowStatusPane;
  ShowStartForm = o.ShowStartForm;
  SetCurveSteps(CurveStepsFromSetting(o.XarcPieces));  // 2
  InitCurveSteps();
  ShowAddArrowForm = o.ShowAddArrowForm;  // 3
  snapDistance = o.SnapDistance;
  DxfScale = o.DxfScale;
  DxfMode = o.DxfMode;
  ShowDxfOnLoad = o.ShowDxfOnLoad;
  Units = o.Units;
  QuickMenu = o.QuickMenu;
  d.showGrid = o.GridOn;  // 4
  if (screen) screen->SetWhiteBackground(o.WhiteBackground);  // 5
  d.boltWidth = o.BoltWidth;  // 6
  // 7: always a new mode object; an id that names no mode installs Off.
  SnapType* mode = CreateSnapType(o.SnapId, false);
  SetSnap(mode ? mode : CreateSnapType(1, false));
  StartFormOption = o.StartFormOption;  // 8
  DefaultDesigner = o.DefaultDesigner;
  DefaultCollection = o.DefaultCollection;
  ShowAdvanceConfiguration = o.ShowAdvanceConfiguration;
  d.offsetLines = o.OffsetLines != 0;  // 9
  // The stored flag is read back through its getter, so the interface is told the drawing's state
  // after the assignment above.
  DrawingIfc().OffsetLines(d.GetOffsetLines());
  DimFontName = o.DimFontName;  // 10
  DefaultFontName = o.DefaultFontName;
  if (screen) screen->dotWidth = o.DotWidth;  // 11
  d.currentLayer = Trunc(o.DefaultLayer);  // 12
  MarkerAreaClass& area = d.markerArea;  // 13
  area.height = o.MarkerHeight;
  area.stepX = o.MarkerStepX;
  area.stepY = o.MarkerStepY;
  area.baseX = o.MarkerBaseX;
  area.baseY = o.MarkerBaseY;
  area.styleName = o.MarkerStyleName;
  area.fabricName = o.MarkerFabric;
  area.notes[0] = o.MarkerNote0;
  area.notes[1] = o.MarkerNote1;
  area.notes[2] = o.MarkerNote2;
  // Overrides step 4: a record with GridOn true and Grid 0 ends with the grid off. Comparing with
  // zero makes 0.5 count as on, where truncation would have made it off.
  d.showGrid = o.Grid != 0;  // 14
  DrawingIfc().Grid(d.GetGrid());
  d.currentLineWidth = Trunc(o.CurrentLineWidth);  // 15
  d.notchScale = o.NotchScale;  // 16
  d.gridScale = o.GridScale;
  MarkerMode = o.DisplayMarker != 0;  // 17
  d.showMarkerArea = o.DisplayMarkerArea;  // 18
  d.backgroundName = o.BackgroundBitmapName;
  DisplayIdObjectPanel = o.DisplayIdObjectPanel != 0;  // 19
  // Called after the flag is stored, so the panel and the setting agree.
  ShowObjectPanel(DisplayIdObjectPanel);
  MaxFileHistory = Trunc(o.MaxFileHistory);  // 20
  UndoData().UndoLimit = Trunc(o.MaxUndoHistory);
  if (screen) {  // 21
    screen->dimTextSize = o.DimSize;
    screen->dimArrowSize = o.DimArrowSize;
    screen->dimLineOffset = o.DimAway;
  }
  d.SetPattern(PatternType(Trunc(o.PatternStyle)));  // 22
  d.currentLineStyle = LineType(Trunc(o.LineStyle));  // 23
  d.currentLineWidth = Trunc(o.CurrentLineWidth);  // 24
  // A double holds any 32-bit int exactly, so a packed colour taken by GetOptions comes back
  // unchanged, negative ones included: -1.0 truncates to -1.
  d.currentColor.FromInt(Trunc(o.CurrentColor));  // 25
  ShowFileGlobalTab = o.ShowFileGlobalTab != 0;  // 26
  ShowFilePath = o.ShowFilePath != 0;
  UseWindowsBrowser = o.UseWindowsBrowser != 0;
}
