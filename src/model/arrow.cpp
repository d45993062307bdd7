/*
 * Stores a point's grading offsets as a step function over size layers and answers what applies at
 * a given layer. Reads go through BreakAt, which relies on ascending layers; writes go through
 * SetBreak, which keeps that order and one break per layer. Copying and comparing are built on the
 * same getters and setters.
 */
#include "model/arrow.h"

#include <algorithm>
#include <memory>

pYamlStringList ArrowBreakPoint::ToYaml() const {
  auto list = std::make_shared<YamlStringList>();
  list->AddKeyValue("Layer", AnsiString(layer));
  list->AddKeyValue("X", FloatToStr(x));
  list->AddKeyValue("Y", FloatToStr(y));
  return list;
}

namespace {

// The break that applies at the layer: the last one whose layer is not above it.
const ArrowBreakPoint* BreakAt(const ArrowBreakList& breaks, int layer) {
  if (layer == -1) layer = 0;
  const ArrowBreakPoint* found = nullptr;
  for (const ArrowBreakPoint& b : breaks) {
    // Stopping early needs the sorted list. With breaks at 0 and 5, layer 4 takes the first and
    // layer 7 the second.
    if (b.layer > layer) break;
    found = &b;
  }
  return found;
}

}  // namespace

double ArrowPointClass::GetX(int layer) const {
  const ArrowBreakPoint* b = BreakAt(breaks, layer);
  return b ? b->x : 0.0;
}

double ArrowPointClass::GetY(int layer) const {
  const ArrowBreakPoint* b = BreakAt(breaks, layer);
  return b ? b->y : 0.0;
}

bool ArrowPointClass::HasBreak(int layer) const {
  // True even when the list is empty, where the getters give 0. Layer -1 is not mapped to 0 here.
  if (layer == 0) return true;
  return std::any_of(breaks.begin(), breaks.end(),
                     [layer](const ArrowBreakPoint& b) { return b.layer == layer; });
}

void ArrowPointClass::SetBreak(int layer, double x, double y) {
  for (ArrowBreakPoint& b : breaks) {
    if (b.layer == layer) {
      b.x = x;
      b.y = y;
      return;
    }
  }
  breaks.emplace_back(layer, x, y);
  std::stable_sort(breaks.begin(), breaks.end(),
                   [](const ArrowBreakPoint& a, const ArrowBreakPoint& b) { return a.layer < b.layer; });
}

void ArrowPointClass::SetBreakAt(double x, double y, int layer) {
  if (layer == -1) return;
  SetBreak(layer, x, y);
}

// On a layer without a break this creates one with the inherited y: from a base of (1, 2), SetX(3,
// 5) stores (3, 2) at layer 5.
void ArrowPointClass::SetX(double x, int layer) {
  if (layer == -1) layer = 0;
  SetBreak(layer, x, GetY(layer));
}

void ArrowPointClass::SetY(double y, int layer) {
  if (layer == -1) layer = 0;
  SetBreak(layer, GetX(layer), y);
}

// The layer then takes its offset from the nearest lower break, or (0, 0) if there is none.
void ArrowPointClass::RemoveBreak(int layer) {
  breaks.erase(std::remove_if(breaks.begin(), breaks.end(),
                              [layer](const ArrowBreakPoint& b) { return b.layer == layer; }),
               breaks.end());
}

void ArrowPointClass::CopyBreaksFrom(const ArrowPointClass& other) {
  SetX(other.GetX(-1), -1);
  SetY(other.GetY(-1), -1);
  SetName(other.GetName());
  for (int layer = 1; layer < SizeLayers; ++layer) {
    // Copying inherited values too would turn each layer into a break of its own.
    if (!other.HasBreak(layer)) continue;
    // SetX may add a break with this arrow's own y; SetY then replaces that, so the pair ends up
    // as the other's.
    SetX(other.GetX(layer), layer);
    SetY(other.GetY(layer), layer);
  }
}

bool ArrowPointClass::Equals(const ArrowPointClass& other) const {
  if (GetX(-1) != other.GetX(-1) || GetY(-1) != other.GetY(-1)) return false;
  if (name != other.name) return false;
  for (int layer = 1; layer < SizeLayers; ++layer) {
    if (!other.HasBreak(layer)) continue;
    // Needed because the getters would return an inherited value that may happen to match.
    if (!HasBreak(layer)) return false;
    if (GetX(layer) != other.GetX(layer) || GetY(layer) != other.GetY(layer)) return false;
  }
  return true;
}

pYamlStringList ArrowPointClass::ToYaml() const {
  auto list = std::make_shared<YamlStringList>();
  for (const ArrowBreakPoint& b : breaks) list->AddListItem(b.ToYaml());
  return list;
}
