/*
 * Turns an operation name and a list of doubles into one method call on a SystemImp. A single
 * table maps each name to the count of numbers it takes and a callable that converts them, makes
 * the call and wraps what comes back as an optional double. CallSystemOperation looks the name up,
 * checks the count and only then runs the callable; SystemOperationNames lists the same table, so
 * a new entry shows up in both. The table is the only state kept here and does not change once
 * built; the system object is passed in on each call.
 */
#include "core/drivecalls.h"

#include <functional>
#include <map>

#include "core/systemimp.h"

namespace {

using Args = const std::vector<double>&;
using Result = std::optional<double>;

// One table entry. The callables index their numbers without a check of their own, so arity must
// cover the highest index used: ZoomAt reads a[0] to a[2] and therefore states 3.
struct Operation {
  std::size_t arity;
  std::function<Result(SystemImp&, Args)> run;
};

// Gives the empty result its full optional type, so that a lambda ending in it has Result as its
// deduced return type.
Result None() { return std::nullopt; }
Result Truth(bool b) { return b ? 1.0 : 0.0; }
// Any number other than zero counts as true, so 0.5 and -1 switch on just as 1 does.
bool Flag(double v) { return v != 0; }
// Drops the fraction toward zero instead of rounding: 2.9 becomes 2 and -0.9 becomes 0.
int Whole(double v) { return static_cast<int>(v); }

// An operation without arguments or result.
template <typename F>
Operation Plain(F f) {
  // The method pointer is captured by value, as the entry outlives this call. A pointer carries no
  // default arguments, so a method with parameters needs a lambda of its own, as ShowObjectInfo
  // has for its two null pointers.
  return {0, [f](SystemImp& s, Args) {
            (s.*f)();
            // Whatever the method might return is dropped; an operation whose value matters needs
            // its own entry with Result or Truth.
            return None();
          }};
}

// Names are matched exactly, case included. A name entered twice raises no error: the map keeps
// just one of the entries.
const std::map<std::string, Operation>& Operations() {
  // Built on the first call and then shared, so the references and iterators callers take from it
  // stay valid between calls.
  static const std::map<std::string, Operation> table = {
      // snap modes
      {"SnapOff", Plain(&SystemImp::SnapOff)},
      {"SnapToGrid", Plain(&SystemImp::SnapToGrid)},
      {"SnapToEndPoint", Plain(&SystemImp::SnapToEndPoint)},
      {"SnapToNearest", Plain(&SystemImp::SnapToNearest)},
      {"SnapToOrtho", Plain(&SystemImp::SnapToOrtho)},
      {"SnapToMidPoint", Plain(&SystemImp::SnapToMidPoint)},
      {"SnapToIntersection", Plain(&SystemImp::SnapToIntersection)},
      {"SnapToOffset", Plain(&SystemImp::SnapToOffset)},
      {"SnapToMeasuredDistance", Plain(&SystemImp::SnapToMeasuredDistance)},
      {"SnapModeDialog", Plain(&SystemImp::SnapModeDialog)},
      {"SelectSnapMode", Plain(&SystemImp::SelectSnapMode)},
      // units
      {"GetUnits", {0, [](SystemImp& s, Args) { return Result(s.GetUnits()); }}},
      {"UnitsAreMetric", {0, [](SystemImp& s, Args) { return Truth(s.UnitsAreMetric()); }}},
      {"IsMetric", {0, [](SystemImp& s, Args) { return Truth(s.IsMetric()); }}},
      {"ToDisplayUnits", {2, [](SystemImp& s, Args a) { return Result(s.ToDisplayUnits(a[0], Whole(a[1]))); }}},
      {"ToInternalUnits", {2, [](SystemImp& s, Args a) { return Result(s.ToInternalUnits(a[0], Whole(a[1]))); }}},
      {"ChooseUnits", {0, [](SystemImp& s, Args) { return Truth(s.ChooseUnits()); }}},
      // zoom and pan
      {"Zoom", {1, [](SystemImp& s, Args a) { s.Zoom(a[0]); return None(); }}},
      {"ZoomIn", Plain(&SystemImp::ZoomIn)},
      {"ZoomOut", Plain(&SystemImp::ZoomOut)},
      {"ZoomAtCursor", {1, [](SystemImp& s, Args a) { s.ZoomAtCursor(a[0]); return None(); }}},
      {"ZoomAt", {3, [](SystemImp& s, Args a) { s.ZoomAt(a[0], a[1], a[2]); return None(); }}},
      {"SetZoomFactor", {1, [](SystemImp& s, Args a) { s.SetZoomFactor(a[0]); return None(); }}},
      {"ZoomToAll", Plain(&SystemImp::ZoomToAll)},
      {"Pan", {1, [](SystemImp& s, Args a) { s.Pan(Whole(a[0])); return None(); }}},
      {"PanDown", Plain(&SystemImp::PanDown)},
      {"PanUp", Plain(&SystemImp::PanUp)},
      {"PanLeft", Plain(&SystemImp::PanLeft)},
      {"PanRight", Plain(&SystemImp::PanRight)},
      {"RefreshMouse", Plain(&SystemImp::RefreshMouse)},
      {"ViewChanged", Plain(&SystemImp::ViewChanged)},
      // display switches and value dialogs
      {"ShowArrows", {1, [](SystemImp& s, Args a) { s.ShowArrows(Flag(a[0])); return None(); }}},
      {"ShowArrowNames", {1, [](SystemImp& s, Args a) { s.ShowArrowNames(Flag(a[0])); return None(); }}},
      {"ShowArrowValues", {1, [](SystemImp& s, Args a) { s.ShowArrowValues(Flag(a[0])); return None(); }}},
      {"EnsureArrowsShown", Plain(&SystemImp::EnsureArrowsShown)},
      {"ToggleArrows", Plain(&SystemImp::ToggleArrows)},
      {"SetMarkerMode",
       {2, [](SystemImp& s, Args a) { s.SetMarkerMode(Flag(a[0]), Flag(a[1])); return None(); }}},
      {"ToggleMarkerMode", Plain(&SystemImp::ToggleMarkerMode)},
      {"SetFabricWidth", {0, [](SystemImp& s, Args) { return Truth(s.SetFabricWidth()); }}},
      {"DimensionSettings", {0, [](SystemImp& s, Args) { return Truth(s.DimensionSettings()); }}},
      {"ChooseNotchType", {0, [](SystemImp& s, Args) { return Result(s.ChooseNotchType()); }}},
      // window services
      {"DeletePromptChar", Plain(&SystemImp::DeletePromptChar)},
      {"RefreshPromptPanes", Plain(&SystemImp::RefreshPromptPanes)},
      {"HighlightCommandLine", Plain(&SystemImp::HighlightCommandLine)},
      {"SetBusyCursor", Plain(&SystemImp::SetBusyCursor)},
      {"SetNormalCursor", Plain(&SystemImp::SetNormalCursor)},
      {"Redraw", Plain(&SystemImp::Redraw)},
      {"Beep", Plain(&SystemImp::Beep)},
      {"FillFontList", Plain(&SystemImp::FillFontList)},
      {"SetWhiteBackground", {1, [](SystemImp& s, Args a) { s.SetWhiteBackground(Flag(a[0])); return None(); }}},
      {"IsDigitizerPresent", {0, [](SystemImp& s, Args) { return Truth(s.IsDigitizerPresent()); }}},
      {"IsDigitizerMode", {0, [](SystemImp& s, Args) { return Truth(s.IsDigitizerMode()); }}},
      {"ToggleDigitizerMode", Plain(&SystemImp::ToggleDigitizerMode)},
      {"GetViewOriginX", {0, [](SystemImp& s, Args) { return Result(s.GetViewOriginX()); }}},
      {"GetViewOriginY", {0, [](SystemImp& s, Args) { return Result(s.GetViewOriginY()); }}},
      {"GetViewScale", {0, [](SystemImp& s, Args) { return Result(s.GetViewScale()); }}},
      {"SetViewOriginX", {1, [](SystemImp& s, Args a) { s.SetViewOriginX(a[0]); return None(); }}},
      {"SetViewOriginY", {1, [](SystemImp& s, Args a) { s.SetViewOriginY(a[0]); return None(); }}},
      {"SetViewScale", {1, [](SystemImp& s, Args a) { s.SetViewScale(a[0]); return None(); }}},
      {"HasPrinter", {0, [](SystemImp& s, Args) { return Truth(s.HasPrinter()); }}},
      {"GetToday", {0, [](SystemImp& s, Args) { return Result(s.GetToday()); }}},
      // status bar and object panel
      {"UpdateStatusBar", {1, [](SystemImp& s, Args a) { s.UpdateStatusBar(Flag(a[0])); return None(); }}},
      {"UpdateYardage", Plain(&SystemImp::UpdateYardage)},
      {"ShowObjectInfo", {0, [](SystemImp& s, Args) { s.ShowObjectInfo(nullptr, nullptr); return None(); }}},
      {"ShowObjectPanel", {1, [](SystemImp& s, Args a) { s.ShowObjectPanel(Flag(a[0])); return None(); }}},
      {"ToggleObjectPanel", Plain(&SystemImp::ToggleObjectPanel)},
  };
  return table;
}

}  // namespace

// On failure only error is written and the system is not touched; on success only result is
// written, so a caller must not read the other one for news of this call.
bool CallSystemOperation(SystemImp& system, const std::string& op, const std::vector<double>& numbers,
                         std::optional<double>& result, std::string& error) {
  const auto& table = Operations();
  auto it = table.find(op);
  if (it == table.end()) {
    error = "unknown operation " + op;
    return false;
  }
  // The count must match exactly, as extra numbers are refused too. This has to come before the
  // run, which indexes the numbers unchecked. ZoomAt with two numbers gives "ZoomAt takes 3
  // numbers", Zoom with none gives "Zoom takes 1 number".
  if (numbers.size() != it->second.arity) {
    error = op + " takes " + std::to_string(it->second.arity) + (it->second.arity == 1 ? " number" : " numbers");
    return false;
  }
  // An operation without a result overwrites an older value in result with none. True means that
  // the operation ran, not that it achieved something: when ChooseUnits returns false, this still
  // returns true, with 0 in result.
  result = it->second.run(system, numbers);
  return true;
}

std::vector<std::string> SystemOperationNames() {
  std::vector<std::string> names;
  // The order comes from the map's string keys, compared character by character, so Zoom precedes
  // ZoomAt and no sort is needed.
  for (const auto& entry : Operations()) names.push_back(entry.first);
  return names;
}
