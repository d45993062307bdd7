// The status bar and the object panel of the main window, filled from the current drawing and
// the system object.
#include "core/statusbar.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/function.h"
#include "core/systemimp.h"
#include "core/windowmodel.h"
#include "foundation/lengths.h"
#include "model/drawing.h"
#include "model/extents.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/snap.h"

namespace {

// The order of the items matters: UpdateStatusBar and ShowSnapMode select by index, not by text.
WindowControl Combo(const char* name, std::vector<std::string> items) {
  WindowControl c(name, "TComboBox");
  c.items = std::move(items);
  return c;
}

// Expects each channel in 0..255, since a larger value would spill into the next one. Red 128,
// green 0, blue 128 gives 128 + 128 * 65536 = 8388736.
int Pack(const ColorType& c) { return c.red + c.green * 256 + c.blue * 65536; }

// Compares the three channels only, so a difference in anything else a colour carries does not
// count.
bool SameRgb(const ColorType& a, const ColorType& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Text colours of the command line, packed as Pack does it: green while a command runs, purple
// when none does.
constexpr int kGreen = 128 * 256;
constexpr int kPurple = 128 + 128 * 65536;

// The brush of a fill preview.
const char* BrushOf(const PatternType& fill) {
  // Index 0 and any index above 7 fall through to "clear", so an unknown pattern draws no brush.
  switch (fill.Index()) {
    case 1: return "solid";
    case 2: return "bdiagonal";
    case 3: return "cross";
    case 4: return "diagcross";
    case 5: return "fdiagonal";
    case 6: return "horizontal";
    case 7: return "vertical";
    default: return "clear";
  }
}

// Gives the English text; ShowObjectInfo translates it before showing it.
const char* PointKindName(int kind) {
  switch (kind) {
    case PointOpen: return "Open";
    case PointLine: return "Closed";
    case PointXarc: return "Arc Start";
    case PointCorner: return "Arc Corner";
    case 'I': return "Insertion";
    default: return "No type";
  }
}

// Declared apart from the definition because GCC does not accept a trailing attribute on a
// definition. The numbers count parameters from 1: the format is the second, its values start at
// the third.
AnsiString FormatText(SystemAbstract& system, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The English format is also the key of the translation, so changing its wording in a caller loses
// the translated text. The result is kept in a local because va_end has to run before the return.
AnsiString FormatText(SystemAbstract& system, const char* format, ...) {
  va_list args;
  va_start(args, format);
  AnsiString text = FormatTranslatedV(format, system.TranslateText(format), args);
  va_end(args);
  return text;
}

// Passes the format as its own translation, so no text is looked up; meant for plain numbers such
// as coordinates.
AnsiString Untranslated(const char* format, double value) {
  return FormatTranslated(AnsiString(format), format, value);
}

}  // namespace

// Each list must keep the order of the values behind it: "Marker" and "Digitizer" are picked as
// index 1, and line width 3 as index 2. The layer and font boxes start empty.
StatusBarModel::StatusBarModel()
    : modeCombo(Combo("ModeCombo", {"Draw", "Marker"})),
      fillCombo(Combo("FillCombo", {"EMPTY_FILL", "SOLID_FILL", "LINE_FILL", "LTSLASH_FILL", "SLASH_FILL",
                                    "BKSLASH_FILL", "LTBKSLASH_FILL", "HATCH_FILL", "PICTURE"})),
      lineCombo(Combo("LineCombo", {"1", "2", "3", "4", "5"})),
      layerCombo(Combo("LayerCombo", {})),
      widthCombo(Combo("WidthCombo", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})),
      snapCombo(Combo("SnapCombo", {"SNAP OFF", "GRID", "END-POINT", "NEAREST", "ORTHO", "MID-POINT",
                                    "INTERSECTION", "OFFSET", "MEASURED DISTANCE"})),
      digitCombo(Combo("DigitCombo", {"Mouse", "Digitizer"})),
      fontCombo(Combo("FontCombo", {})),
      colorPanel("ColorPanel", "TPanel"),
      commandEdit("CommandEdit", "TLabel"),
      mouseText("MouseText", "TLabel"),
      yardText("YardText", "TLabel") {}

ObjectPanelModel::ObjectPanelModel()
    : panel("ObjectPanel", "TPageControl"),
      objectPage("ObjectPage", "TTabSheet", "Object"),
      pointPage("PointPage", "TTabSheet", "Point"),
      textPage("TextPage", "TTabSheet", "Text"),
      objectName("ObjectName", "TEdit"),
      objectPoints("InspectorObjPointsLabel", "TLabel"),
      objectColor("ObjectColor", "TPanel"),
      objectLayer("ObjectLayer", "TEdit"),
      objectGroup("ObjectGroup", "TEdit"),
      fillPreview("ObjectIdFillStyleCanvas", "TPaintBox"),
      linePreview("ObjectIdLineStyleCanvas", "TPaintBox"),
      lineWidth("LineWidthEdit", "TEdit"),
      pointPosition("InspectorPntPositionLabel", "TLabel"),
      pointName("PointEdit", "TEdit"),
      pointType("PointTypeEdit", "TEdit"),
      pointX("PointX", "TEdit"),
      pointY("PointY", "TEdit"),
      text("TextEdit", "TEdit"),
      font("FontEdit", "TEdit"),
      size("SizeEdit", "TEdit"),
      angle("AngleEdit", "TEdit") {
  // ShowObjectPanel reveals the panel, and ShowObjectInfo the two previews once an object that has
  // them is shown.
  panel.visible = false;
  fillPreview.visible = false;
  linePreview.visible = false;
}

// The pointers lead into this model, so they hold only while it lives and stays where it is. A
// control added to either model must be listed here as well, or callers that walk this list will
// miss it.
std::vector<WindowControl*> WindowModel::Controls() {
  StatusBarModel& s = status;
  ObjectPanelModel& o = objectPanel;
  std::vector<WindowControl*> out{&s.modeCombo,     &s.fillCombo,    &s.lineCombo,   &s.layerCombo,
                                  &s.widthCombo,    &s.snapCombo,    &s.digitCombo,  &s.fontCombo,
                                  &s.colorPanel,    &s.commandEdit,  &s.mouseText,   &s.yardText,
                                  &o.panel,         &o.objectPage,   &o.pointPage,   &o.textPage,
                                  &o.objectName,    &o.objectPoints, &o.objectColor, &o.objectLayer,
                                  &o.objectGroup,   &o.fillPreview,  &o.linePreview, &o.lineWidth,
                                  &o.pointPosition, &o.pointName,    &o.pointType,   &o.pointX,
                                  &o.pointY,        &o.text,         &o.font,        &o.size,
                                  &o.angle};
  out.insert(out.end(), extraControls.begin(), extraControls.end());
  return out;
}

// ---- background picture

void BackgroundPicture::Release() {
  // Drops only this object's share: whoever copied the pointer from Image() keeps the picture
  // alive. With the path cleared, the next non-empty name is sure to be loaded.
  image_.reset();
  path_.clear();
  modified_ = -1;
}

// ShowObjectInfo calls this on every refresh, so an unchanged file must return early without being
// read.
void BackgroundPicture::Follow(const std::string& path) {
  if (path.empty()) {
    Release();
    return;
  }
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  // -2 marks a time that could not be read, apart from the -1 of the empty state.
  const long long modified = error ? -2 : static_cast<long long>(time.time_since_epoch().count());
  // A file without a readable time never counts as unchanged. A missing picture is therefore tried
  // again on each call and appears once the file exists.
  if (path == path_ && modified == modified_ && modified != -2) return;
  path_ = path;
  modified_ = modified;
  // Dropped before the attempt, so a failed load leaves no picture of the former file behind. The
  // counter below rises for failed attempts too.
  image_.reset();
  ++loads;
  if (loader) {
    image_ = loader(path);
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The shared pointer remembers how to destroy the string, so holding it as const void is enough
  // to free it properly.
  if (!in.bad()) image_ = std::move(bytes);
}

// ---- the operations of the system object

void SystemImp::UpdateStatusBar(bool clearFirst) {
  StatusBarModel& s = window_.status;
  DrawingData* drawing = CurrentDrawing();
  if (clearFirst) {
    s.fillCombo.itemIndex = -1;
    s.lineCombo.itemIndex = -1;
    s.layerCombo.itemIndex = -1;
  }
  ShowSnapMode();
  // Widths count from 1 and items from 0: width 1 selects item 0, width 10 the last one, item 9.
  s.widthCombo.itemIndex = drawing->currentLineWidth - 1;
  ColorType c = drawing->currentColor;
  if (c.UseLayer()) {
    c = drawing->Layer(drawing->currentLayer).color;
    AbstractGraphics* screen = AbstractGraphics::Screen();
    // A layer's pure white or black is shown as the screen's foreground colour, so the panel
    // matches what is drawn. A colour set directly, not through the layer, is shown as it is.
    if (screen && (SameRgb(c, ColorType("WHITE")) || SameRgb(c, ColorType("BLACK")))) c = screen->ForegroundColour();
  }
  s.colorPanel.colour = Pack(c);
  s.colorPanel.fontColour = Pack(c);
  s.fillCombo.itemIndex = drawing->currentPattern.Index();
  s.lineCombo.itemIndex = drawing->currentLineStyle;
  s.layerCombo.itemIndex = drawing->currentLayer;
  s.modeCombo.itemIndex = MarkerMode ? 1 : 0;
  s.digitCombo.itemIndex = IsDigitizerMode() ? 1 : 0;
  std::string text;
  // A running command shows its command line text. Otherwise the name of the last command stands
  // there in italics, or nothing when LastCommand finds no command.
  if (CurrentCommand()) {
    s.commandEdit.fontColour = kGreen;
    s.commandEdit.bold = true;
    s.commandEdit.italic = false;
    text = CommandLine.str();
  } else {
    s.commandEdit.fontColour = kPurple;
    s.commandEdit.bold = true;
    s.commandEdit.italic = true;
    if (TFunction* last = FindCommand(LastCommand)) text = last->DisplayName().str();
  }
  s.commandEdit.caption = text;
  // The window model keeps its own copy of the text and the highlight, so both places must be set
  // together.
  window_.commandLineText = text;
  window_.commandLineHighlighted = CurrentCommand() != nullptr;
}

// Snap ids count from 1, so id 2 selects item 1, "GRID". No snap at all selects item 0, "SNAP
// OFF".
void SystemImp::ShowSnapMode() { window_.status.snapCombo.itemIndex = Snap ? Snap->Id() - 1 : 0; }

void SystemImp::UpdateYardage() {
  DrawingData* drawing = CurrentDrawing();
  double length = 0;
  double bolts = 0;
  // An empty drawing has no extents to measure, so it skips them and shows 0.00.
  if (drawing->firstObject) {
    const DrawingExtent e = Extents(*drawing);
    bolts = e.bolts;
    length = ToDisplayUnits(e.top - e.bottom, false);
  }
  const bool metric = IsMetric();
  // Turns centimetres into metres or inches into yards. Two bolts of 150 cm give 2 * 150 * 0.01 =
  // 3.00 meters; two bolts of 90 inches give 2 * 90 / 36 = 5.00 yards.
  const double value = metric ? bolts * length * 0.01 : bolts * length / 36;
  const char* format = metric ? "%3.2f meters" : "%3.2f yards";
  window_.status.yardText.caption = FormatText(*this, format, value).str();
}

// Either pointer may be null: without an object the object and text fields are emptied, and the
// point fields are filled only when both are given.
void SystemImp::ShowObjectInfo(ObjectClass* object, PointClass* point) {
  ObjectPanelModel& o = window_.objectPanel;
  DrawingData* drawing = CurrentDrawing();
  // Done on each call, before anything else, so a changed picture name or file is noticed even
  // when nothing is selected.
  window_.background.Follow(drawing->backgroundName.str());
  AbstractGraphics* screen = AbstractGraphics::Screen();
  auto visibleOnBackground = [&](const ColorType& c) { return Pack(screen ? screen->DisplayColour(c) : c); };

  if (!object) {
    for (WindowControl* c : {&o.objectName, &o.objectPoints, &o.objectLayer, &o.objectGroup, &o.lineWidth, &o.text,
                             &o.size, &o.angle, &o.font})
      c->caption.clear();
    // Takes the background of the neighbouring field, so the colour box looks empty rather than
    // showing the last object's colour.
    o.objectColor.colour = o.objectGroup.colour;
    o.fillPreview.visible = false;
    o.linePreview.visible = false;
  } else {
    // Places count from 1 in list order, so the second of three objects reads "Object 2 of 3". An
    // object not in the drawing's list would show place 0.
    int place = 0, count = 0;
    for (ObjectClass* each = drawing->firstObject; each; each = each->next) {
      ++count;
      if (each == object) place = count;
    }
    o.objectPoints.caption = FormatText(*this, "Object %d of %d", place, count).str();
    // An object that takes its colour from the layer shows the layer's current one. The colour box
    // gets it unchanged, while the previews adapt it to the screen's background.
    const ColorType shown = object->color.UseLayer() ? drawing->Layer(object->layer).color : object->color;
    o.objectColor.colour = Pack(shown);
    o.objectLayer.caption = object->layer == -1 ? std::string() : drawing->Layer(object->layer).name.str();
    o.objectGroup.caption = drawing->GroupName(object->groupId).str();
    o.fillPreview.visible = true;
    o.fillBrush = BrushOf(object->pattern);
    o.fillColour = visibleOnBackground(shown);
    o.linePreview.visible = true;
    o.lineStyle = object->lineStyle;
    o.lineColour = visibleOnBackground(shown);
    o.lineWidth.caption = std::to_string(object->lineWidth);
    // Only poly lines and markers keep the previews and the line width; for other kinds the values
    // set just above are hidden or cleared again.
    if (object->kind != ObjectPoly && object->kind != ObjectMarker) {
      o.fillPreview.visible = false;
      o.linePreview.visible = false;
      o.lineWidth.caption.clear();
    }
    if (object->kind == ObjectText) {
      o.text.caption = object->text.str();
      o.font.caption = object->font.name.str();
    } else {
      o.text.caption.clear();
      o.font.caption.clear();
    }
    if (object->kind == ObjectText || object->kind == ObjectInsertion) {
      // Rounded to the display units' digits (a size typed in centimetres shows as typed).
      o.size.caption = FormatDecimals(ToDisplayUnits(object->size, false), DisplayLengthDigits(IsMetric())).str();
      // The angle is stored in radians and shown in degrees: pi / 2 becomes 90.
      o.angle.caption = AnsiString(object->angle * 180 / M_PI).str();
    } else {
      o.size.caption.clear();
      o.angle.caption.clear();
    }
  }
  if (!object || !point) {
    // Empties the fields of the point shown before, so they cannot be taken for the new
    // selection's.
    for (WindowControl* c : {&o.pointPosition, &o.pointName, &o.pointType, &o.pointX, &o.pointY}) c->caption.clear();
    return;
  }
  o.objectName.caption = object->GetName().str();
  int place = 0, count = 0;
  for (PointClass* each = object->firstPoint; each; each = each->next) {
    ++count;
    if (each == point) place = count;
  }
  o.pointPosition.caption = FormatText(*this, "Point %d of %d", place, count).str();
  o.pointName.caption = point->GetName().str();
  o.pointType.caption = TranslateText(PointKindName(point->kind)).str();
  // Converted to the display units first, then cut to two decimals by the format: 3.14159 shows as
  // 3.14.
  o.pointX.caption = Untranslated("%3.2lf", ToDisplayUnits(point->x, false)).str();
  o.pointY.caption = Untranslated("%3.2lf", ToDisplayUnits(point->y, false)).str();
}

void SystemImp::ShowObjectPanel(bool show) {
  // Clears the fields whether the panel is being shown or hidden, so it opens without values from
  // an earlier selection.
  ShowObjectInfo(nullptr, nullptr);
  window_.objectPanel.panel.visible = show;
}

// Goes through ShowObjectPanel, so toggling clears the fields as well.
void SystemImp::ToggleObjectPanel() { ShowObjectPanel(!window_.objectPanel.panel.visible); }
