/*
 * Rewrites objects as scaled or mirrored images of a source about a centre, with the factors taken
 * from typed numbers, the pointer or a reset. They end up in FactorX and FactorY, which
 * RedrawTransformed and TransformPairs pass through Transform to ScaleObject. The objects of the
 * pairs are computed from their backup copies, so previews do not accumulate: factor 2 followed by
 * 3 gives 3, not 6. Centre has to be set before pairs are transformed. Moving objects to front or
 * back is separate and uses none of this state.
 */
#include "geometry/scaleobject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/mathcommon.h"
#include "geometry/drafting.h"
#include "macro/commandlog.h"
#include "model/dialogabs.h"
#include "model/systemabs.h"
#include "model/abstractroot.h"
#include "model/backup.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/select.h"

namespace {

// A coordinate equal to the centre's stays put. With c.x = 1, an x of 3 becomes 5 for fx = 2 and
// -3 for fx = -2.
void ScaleXY(const PointClass& from, PointClass& to, const PointClass& c, double fx, double fy) {
  const double x = (from.x - c.x) * fx + c.x;
  const double y = (from.y - c.y) * fy + c.y;
  to.x = x;
  to.y = y;
}

// The target arrow's offsets at its breaks from the source arrow's, each sign following its
// factor. The source offsets are read first, so target and source may be one arrow.
void MirrorArrow(ArrowPointClass& target, const ArrowPointClass& source, double fx, double fy) {
  std::vector<std::array<double, 3>> values;
  for (int i = 0; i < ArrowPointClass::SizeLayers; ++i) {
    // The target's breaks decide which layers are written; a break that only the source has is not
    // carried over.
    if (!target.HasBreak(i)) continue;
    values.push_back({static_cast<double>(i), source.GetX(i), source.GetY(i)});
  }
  for (const auto& v : values) {
    const int layer = static_cast<int>(v[0]);
    // Magnitudes are kept: with fx = -3 an x offset of 0.5 becomes -0.5, not -1.5.
    target.SetBreak(layer, fx < 0 ? -v[1] : v[1], fy < 0 ? -v[2] : v[2]);
  }
}

}  // namespace

void ScaleObject(FuncResizeData*, ObjectClass& T, const ObjectClass& S, const PointClass& centre,
                 double fx, double fy, int mode) {
  const bool mirrored = fx * fy < 0;
  // Factors 2 and 3 become 2 and 2, while 2 and -2 stay, being a uniform mirror.
  if (mode == 0 && fx != fy && -fy != fx) fy = fx;
  const PointClass c(centre.x, centre.y);  // centre may be one of the points moved below

  const std::size_t plaids = std::min(T.plaidPoints.size(), S.plaidPoints.size());
  for (std::size_t i = 0; i < plaids; ++i) ScaleXY(*S.plaidPoints[i], *T.plaidPoints[i], c, fx, fy);

  // The lists are stepped in parallel and end with the shorter one, so points pair up by position.
  for (PointClass *t = T.firstPoint, *s = S.firstPoint; t && s; t = t->next, s = s->next) {
    ScaleXY(*s, *t, c, fx, fy);
    if (t->HasArrow()) {
      if (s->HasArrow())
        MirrorArrow(*t->Arrow(), *s->Arrow(), fx, fy);
      else
        MirrorArrow(*t->Arrow(), ArrowPointClass(), fx, fy);
    }
    // Two negative factors make a half turn, whose product is positive, so the direction is kept.
    // With one negative factor, 0 becomes 1 and any other value 0.
    if (s->GetNotchType() != NotchNone) {
      const int dir = s->notchDir;
      t->notchDir = mirrored ? (dir ? 0 : 1) : dir;
    }
  }

  if (T.kind != ObjectInsertion && T.kind != ObjectText) return;
  const double size = S.size, width = S.width, angle = S.angle;
  // With fx = 2 and fy = 3, a width of 4 becomes 8 and a size of 1 becomes 3. T.angle is left as
  // it is.
  if (mode != 0) {
    T.size = fy * size;
    T.width = fx * width;
    return;
  }
  if (T.kind == ObjectText && mirrored && T.firstPoint) {
    const double w = FontSizeIfc().TextWidth(T.text, T.width, T.font);
    PolarFromPoint(*T.firstPoint, -w, T.angle, *T.firstPoint);
  }
  T.size = fy * size;
  T.width = fx * width;
  T.SetAngle(angle);
}

// ---- FuncResizeData

FuncResizeData::FuncResizeData() = default;
FuncResizeData::~FuncResizeData() = default;

void FuncResizeData::Transform(ObjectClass& target, const ObjectClass& source,
                               const PointClass& centre, double fx, double fy) {
  ScaleObject(this, target, source, centre, fx, fy, SingleFactor ? 0 : 1);
}

// Erasing means drawing again in the same colour, so the object borrows the layer colour for the
// call and gets its own back afterwards.
void FuncResizeData::DrawInLayerColour(ObjectClass* object) {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen || !object) return;
  static const ColorType layerColour("USELAYERCOLOR");
  const ColorType own = object->color;
  object->color = layerColour;
  screen->DrawObject(*object);
  object->color = own;
}

void FuncResizeData::RedrawTransformed() {
  AbstractGraphics* screen = AbstractGraphics::Screen();
  if (BoxPreview && BoxOriginal) {
    // This draw erases the old shape, so it must come before Transform moves the points.
    if (screen) screen->DrawObject(*BoxPreview);
    Transform(*BoxPreview, *BoxOriginal, *Centre, FactorX, FactorY);
    if (screen) screen->DrawObject(*BoxPreview);
  }
  TransformPairs(true);
}

void FuncResizeData::TransformPairs(bool draw) {
  if (!Backup) return;
  int counter = 0;
  ObjectClass *copy = nullptr, *object = nullptr;
  while (Backup->NextObjectPair(copy, object, counter)) {
    if (!copy || !object) continue;  // a pair whose object was destroyed
    PairObject = object;
    PairCopy = copy;
    if (draw) DrawInLayerColour(PairObject);
    Transform(*PairObject, *PairCopy, *Centre, FactorX, FactorY);
    if (draw) DrawInLayerColour(PairObject);
  }
  PairObject = PairCopy = nullptr;
}

// Scale takes the redrawing path, Resize rewrites the pairs without drawing. The zero tests come
// before the transform because a factor of 0 would put every coordinate of its axis on the centre.
bool FuncResizeData::Apply() {
  if (!Centre) return false;
  if (SingleFactor) {
    FactorX = FactorY = Factor1;
    if (Factor1 == 0) return false;
    RedrawTransformed();
  } else {
    FactorX = Factor1;
    FactorY = Factor2;
    if (Factor1 == 0 || Factor2 == 0) return false;
    TransformPairs(false);
  }
  if (CommandLog* log = TheCommandLog()) log->LogResizeData(FactorX, FactorY, Centre->x, Centre->y);
  return true;
}

bool FuncResizeData::AskFactors() {
  DialogAbs& dialog = DialogIfc();
  if (SingleFactor) {
    DraftingIfc().ShowPrompt("Enter the factor to expand by :");
    dialog.BeginEntryDialog("Enter Scaling Factor ");
    dialog.AddNumberField("Factor", &Factor1);
    if (!dialog.ShowEntryDialog()) return false;
    if (Factor1 == 0) {
      dialog.ShowMessage("Scaling factor can not be equal to 0", "Sartova");
      // With 1 in place of 0, Apply below goes ahead and gives the objects the geometry of their
      // copies.
      Factor1 = 1.0;
    }
  } else {
    DraftingIfc().ShowPrompt("Enter the factors to expand by in X and Y directions :");
    dialog.BeginEntryDialog("Scaling Factors");
    dialog.AddNumberField("X Factor", &Factor1);
    dialog.AddNumberField("Y Factor", &Factor2);
    if (!dialog.ShowEntryDialog()) return false;
    if (Factor1 == 0 || Factor2 == 0) {
      dialog.ShowMessage("Scaling factors can not be equal to 0", "Sartova");
      // One zero resets both factors: 0 and 2 become 1 and 1.
      Factor1 = Factor2 = 1.0;
    }
  }
  // Set before Apply, so the step stays 2 even when Apply returns false.
  if (ResizeCommand) ResizeCommand->SetStepIndex(2);
  return Apply();
}

bool FuncResizeData::AskMeasurement(double x, double y) {
  const bool horizontal = MeasureAxis == 'X';
  const double distance = horizontal ? std::fabs(MeasureX - x) : std::fabs(MeasureY - y);
  SystemAbstract& sys = SystemIfc();
  // Measurement is both the preset and the result of the field: it is shown in display units and
  // converted back once the dialog is accepted. From MeasureX = 10 to x = 4 the distance is 6
  // before conversion.
  Measurement = sys.ToDisplayUnits(distance, 0);
  DraftingIfc().ShowPrompt(horizontal ? "Enter new horizontal distance :"
                                      : "Enter new vertical distance :");
  const char* format = "Original measurement is %f";
  const AnsiString caption = FormatTranslated(sys.TranslateText(format), format, Measurement);
  DialogAbs& dialog = DialogIfc();
  dialog.BeginEntryDialog(caption);
  dialog.AddNumberField("New measurement :", &Measurement);
  if (!dialog.ShowEntryDialog()) return false;
  Measurement = sys.ToInternalUnits(Measurement, 0);
  return true;
}

void FuncResizeData::Preview(bool final) {
  if (!Centre) return;
  const double cx = Centre->x, cy = Centre->y;
  // The pointer's distance from the centre is divided by that of the right edge, or of the left
  // edge when the centre lies on the right one. Centre 0, Right 10 and pointer 15 give 1.5;
  // pointer -5 gives -0.5, a mirror.
  if (NearlyEqual(SizeX, 0))
    FactorX = 1.0;
  else
    FactorX = (PointerX - cx) / (NearlyEqual(Right, cx) ? Left - cx : Right - cx);
  if (NearlyEqual(SizeY, 0))
    FactorY = 1.0;
  else
    FactorY = (PointerY - cy) / (NearlyEqual(Top, cy) ? Bottom - cy : Top - cy);
  // Comes before the journal entry, so the logged factors are the ones the redraw uses.
  MakeUniform();
  if (CommandLog* log = TheCommandLog(); final && log) log->LogResizeData(FactorX, FactorY, cx, cy);
  RedrawTransformed();
}

void FuncResizeData::ResetPreview() {
  if (!Centre) return;
  FactorX = FactorY = 1.0;
  RedrawTransformed();
}

// A factor of 0 counts as positive. -1.5 and 0.5 become -1.5 and 1.5; with equal magnitudes, mode
// 0 of ScaleObject leaves fy alone instead of replacing it with fx.
void FuncResizeData::MakeUniform() {
  if (!SingleFactor) return;
  AbsX = FactorX < 0 ? -FactorX : FactorX;
  AbsY = FactorY < 0 ? -FactorY : FactorY;
  Largest = AbsY > AbsX ? AbsY : AbsX;
  SignX = FactorX < 0 ? -1.0 : 1.0;
  SignY = FactorY < 0 ? -1.0 : 1.0;
  FactorX = Largest * SignX;
  FactorY = Largest * SignY;
}

void FuncResizeData::MoveToFrontOrBack(SelectType& selection, bool toBack) {
  DrawingData* drawing = CurrentDrawing();
  std::vector<ObjectClass*> chain;
  ObjectClass* object = nullptr;
  PointClass* point = nullptr;
  while (selection.NextEntry(object, point, true)) {
    if (!object || !drawing->HasObject(object)) continue;
    // An object the selection yields again keeps its first place.
    if (std::find(chain.begin(), chain.end(), object) != chain.end()) continue;
    chain.push_back(object);
  }
  if (chain.empty()) return;
  // All are unlinked before head is read, so head cannot be one of the objects being moved.
  // Inserting each before the same head keeps their order: C and A sent to the back of A B C D
  // give C A B D.
  for (ObjectClass* o : chain) drawing->UnlinkObject(o);
  ObjectClass* head = drawing->firstObject;
  for (ObjectClass* o : chain) drawing->InsertObjectBefore(o, toBack ? head : nullptr);
}
