// Handlers of the home module: the current attributes, changing objects' attributes, and texts
// (SetColor, Pattern, SetLine, Font, ChangeObject, ChangeGroup, ChangeFont, Text, ChangeText,
// IdObject).
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "commands/handlers.h"
#include "commands/homeshared.h"
#include "core/function.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/select.h"
#include "model/systemabs.h"

namespace {

constexpr double kPi = std::numbers::pi;

void XorDraw(ObjectClass* object) {
  if (object == nullptr) return;
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) screen->DrawObject(*object);
}

// The picked objects of a selection, each once, in walk order.
std::vector<ObjectClass*> PickedObjects(SelBackup& sel) {
  std::vector<ObjectClass*> objects;
  if (sel.Selection == nullptr) return objects;
  ObjectClass* o = nullptr;
  PointClass* p = nullptr;
  // Null o and p start the walk and NextEntry moves them on. Only neighbouring repeats are
  // dropped, as A, A, B gives A, B, so an object's entries have to follow one another.
  while (sel.Selection->NextEntry(o, p, true))
    if (o != nullptr && (objects.empty() || objects.back() != o)) objects.push_back(o);
  return objects;
}

// The kind of the last point decides. An object without points counts as closed.
bool IsOpen(const ObjectClass* o) { return o->lastPoint != nullptr && o->lastPoint->kind == PointOpen; }

// A whole integer of the text (blanks around allowed); false for anything else.
bool ParseInteger(const AnsiString& text, int& value) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtol reports overflow through errno but never resets it, so an old ERANGE must be cleared
  // first.
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // The whole text has to be used up: "12 " gives 12, while "12.5" stops at the point and is
  // refused with value untouched.
  if (*end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// ---- the current attributes

void SetColorStart(TFunction*, bool&) {
  DrawingData* d = CurrentDrawing();
  d->currentColor = DialogIfc().AskColor(d->currentColor, true);
  SystemIfc().UpdateStatusBar(true);
}

void PatternStart(TFunction*, bool&) {
  DrawingData* d = CurrentDrawing();
  d->SetPattern(PatternType(DialogIfc().AskFillPattern(d->currentColor, d->currentPattern.Name())));
  SystemIfc().UpdateStatusBar(true);
}

void SetLineStart(TFunction*, bool&) {
  DrawingData* d = CurrentDrawing();
  d->currentLineStyle = LineType(DialogIfc().AskLineStyle(d->currentColor, d->currentLineStyle));
  SystemIfc().UpdateStatusBar(true);
}

void FontStart(TFunction*, bool& error) {
  const AnsiString font = DialogIfc().AskFont(CurrentDrawing()->textFont.name);
  if (font.IsEmpty()) {
    error = true;
    return;
  }
  SystemIfc().SelectFont(font);
}

// ---- ChangeObject, ChangeGroup

void ChangeObjectSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  // Applies one attribute, chosen from a list, to the picked objects. The drawing's current
  // attributes serve only as proposals and aren't changed.
  DialogAbs& dialog = DialogIfc();
  SystemAbstract& system = SystemIfc();
  DrawingData* d = CurrentDrawing();
  const std::vector<ObjectClass*> picked = PickedObjects(selOne);
  dialog.BeginList("Change");
  for (const char* entry : {"Color", "Pattern", "Layer", "Line Type", "Line Width"})
    dialog.AddListItem(entry);
  dialog.SetListSelection(0);
  const int choice = dialog.ShowList();
  // ShowList counts from 1, so the cases must follow the order of the entries above: Pattern is
  // second and comes back as 2. Anything outside 1 to 5 lands in default and ends in error.
  switch (choice) {
    case 1: {
      const ColorType colour = dialog.AskColor(d->currentColor, true);
      for (ObjectClass* o : picked) o->color = colour;
      break;
    }
    case 2: {
      std::vector<ObjectClass*> closed;
      bool anyOpen = false;
      for (ObjectClass* o : picked) {
        if (IsOpen(o))
          anyOpen = true;
        else
          closed.push_back(o);
      }
      // With three picked objects of which one is open, the message appears and the other two get
      // the pattern. If all are open, the message is shown and the command ends without error.
      if (anyOpen)
        dialog.ShowMessage(closed.empty() ? "Can not change the fill style of an open object"
                                          : "Ignoring the open object(s)",
                           "Sartova");
      if (closed.empty()) break;
      const PatternType fill(dialog.AskFillPattern(d->currentColor, d->currentPattern.Name()));
      system.ShowFunctionPromptF(sender, "%s selected ", fill.Name().c_str());
      for (ObjectClass* o : closed) o->SetPattern(fill);
      break;
    }
    case 3: {
      dialog.BeginList("Layer");
      for (int n = 0; n < LayerCount; ++n) dialog.AddListItem(d->Layer(n).name);
      const int layer = dialog.ShowList();
      // The answer counts from 1 and layers from 0: entry 3 sets layer 2. The range test also
      // refuses an answer of 0, before any object changes.
      if (layer < 1 || layer > LayerCount) {
        error = true;
        break;
      }
      for (ObjectClass* o : picked) o->layer = layer - 1;
      break;
    }
    case 4: {
      const LineType style(dialog.AskLineStyle(d->currentColor, d->currentLineStyle));
      system.ShowFunctionPromptF(sender, "%s selected ", style.Name().c_str());
      for (ObjectClass* o : picked) o->SetLineStyle(style);
      break;
    }
    case 5: {
      AnsiString width;
      if (picked.size() < 2 && !picked.empty())
        width = AnsiString(std::to_string(picked.front()->GetLineWidth()));
      dialog.BeginEntryDialog("Line Width");
      dialog.AddTextField("Line Width", &width);
      if (!dialog.ShowEntryDialog()) break;  // no change, the command ends as done
      int value = 0;
      // Parsed before the loop, so a bad entry leaves the widths alone. An empty field is refused
      // too.
      if (!ParseInteger(width, value)) {
        error = true;
        break;
      }
      for (ObjectClass* o : picked) o->SetLineWidth(value);
      system.ShowFunctionPromptF(sender, "Line width set to %d", value);
      break;
    }
    default:
      error = true;
  }
}

// ---- ChangeFont

void ChangeFontSelOne(TFunction* sender, SelBackup& selOne, bool& error) {
  const std::vector<ObjectClass*> picked = PickedObjects(selOne);
  const AnsiString offered = picked.empty() ? AnsiString() : picked.back()->font.name;
  const AnsiString font = DialogIfc().AskFont(offered);
  if (font.IsEmpty()) {
    error = true;
    return;
  }
  SystemIfc().ShowFunctionPromptF(sender, "Assigning new font %s ", font.c_str());
  for (ObjectClass* o : picked)
    if (o->kind == ObjectText) o->SetFont(font);
}

// ---- Text, ChangeText

// Asks text, size (display units) and angle (degrees); false when cancelled.
bool AskTextInfo(AnsiString& text, double& size, double& angle) {
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog("Enter Text Info");
  // The fields are tied to the caller's variables, so callers pass working copies and apply them
  // only after true comes back.
  dialog.AddTextField("Text", &text);
  dialog.AddNumberField("Size", &size);
  dialog.AddNumberField("Angle", &angle);
  return dialog.ShowEntryDialog();
}

// Inches; a size of zero or less (or none at all) is refused with a message.
bool SizeAccepted(double size) {
  // NaN fails this comparison as well and is refused.
  if (size > 0) return true;
  DialogIfc().ShowMessage("Text object must have a size greater than zero", "Sartova");
  return false;
}

void TextInputOne(TFunction* sender, double& x, double& y, SelBackup&, SelBackup&, SelBackup&,
                  bool& error) {
  SystemAbstract& system = SystemIfc();
  // The text object exists before the form opens, so both refusals below return with it already
  // created and holding "-".
  ObjectClass* o = AddResultPoints(sender, 1, ObjectText, x, y);
  // LengthFromForm gets both the value shown and the value returned, so an unchanged size can keep
  // the exact TextSize instead of one rounded by the unit conversion.
  const double shownSize = system.ToDisplayUnits(system.TextSize, 0);
  double size = shownSize;
  // Radians to whole degrees, rounded to the nearest: 1 radian is 57.296 degrees, and adding 0.5
  // and cutting down gives 57.
  double angle = std::floor(system.TextAngle * 180 / kPi + 0.5);
  o->SetFont(CurrentDrawing()->textFont.name);
  o->SetText("-");
  AnsiString text;
  if (!AskTextInfo(text, size, angle)) {
    error = true;
    return;
  }
  size = system.LengthFromForm(system.TextSize, shownSize, size);
  if (!SizeAccepted(size)) {
    error = true;
    return;
  }
  o->size = o->width = size;
  o->SetAngle(angle * kPi / 180);
  o->SetText(text);
  // Reached only with an accepted form, so a cancelled text doesn't change the proposals for the
  // next one. The angle is read back from the object after SetAngle has run.
  system.TextSize = o->width;
  system.TextAngle = o->angle;
  XorDraw(o);
}

void ChangeTextSelOne(TFunction*, SelBackup& selOne, bool& error) {
  const std::vector<ObjectClass*> picked = PickedObjects(selOne);
  if (picked.empty()) {
    error = true;
    return;
  }
  // Only the first picked object is changed; further picks are ignored.
  ObjectClass* o = picked.front();
  SystemAbstract& system = SystemIfc();
  AnsiString text = o->text;
  // Size and angle given back as shown keep the text's own, exactly.
  const double shownSize = system.ToDisplayUnits(o->size, 0);
  // Not rounded, unlike the angle in TextInputOne: the test for a change below compares with this
  // exact value.
  const double shownAngle = o->angle * 180 / kPi;
  double size = shownSize;
  double angle = shownAngle;
  if (!AskTextInfo(text, size, angle)) {
    error = true;
    return;
  }
  size = system.LengthFromForm(o->size, shownSize, size);
  // The same check as a new text: a size of zero or less would make the text vanish.
  if (!SizeAccepted(size)) {
    error = true;
    return;
  }
  o->SetText(text);
  // An unchanged size leaves width alone too, even where it differs from size.
  if (size != o->size) o->size = o->width = size;
  // Converted only when edited, since a trip through degrees could alter the last digits. An entry
  // of 90 becomes about 1.5708 radians.
  if (angle != shownAngle) o->SetAngle(angle * kPi / 180);
}

void IdObjectStart(TFunction*, bool&) { SystemIfc().ToggleObjectPanel(); }

}  // namespace

void AddTextHandlers(HandlerTable& h) {
  h["SetColorStart"] = TMyNoInput(SetColorStart);
  h["PatternStart"] = TMyNoInput(PatternStart);
  h["SetLineStart"] = TMyNoInput(SetLineStart);
  h["FontStart"] = TMyNoInput(FontStart);
  h["ChangeObjectSelOne"] = TSelOneEvent(ChangeObjectSelOne);
  h["ChangeFontSelOne"] = TSelOneEvent(ChangeFontSelOne);
  // Text has no start handler of its own and uses RectStart; the object is made in TextInputOne.
  h["TextStart"] = TMyNoInput(RectStart);
  h["TextInputOne"] = TMyMouseEvent(TextInputOne);
  h["ChangeTextSelOne"] = TSelOneEvent(ChangeTextSelOne);
  h["IdObjectStart"] = TMyNoInput(IdObjectStart);
}
