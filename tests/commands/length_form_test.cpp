// The forms that show a length (or a text's angle) rounded, driven through the headless editor
// core: the value shown untouched keeps the exact one behind it; a value typed is taken as typed,
// however near the exact one it lies.
#include <cmath>
#include <functional>
#include <string>

#include "commands/driven.h"
#include "model/graphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LengthFormTest : public DraftingTest {
 protected:
  // The length of an outline's segments, all of them straight.
  static double Length(const ObjectClass* o) {
    double length = 0;
    for (const PointClass* p = o->firstPoint; p && p->next; p = p->next) length += p->DistanceTo(*p->next);
    return length;
  }
  ObjectClass* Text(double size, double angle) {
    ObjectClass* o = CurrentDrawing()->NewObject(ObjectText);
    o->AddPoint(0, 0, PointLine);
    o->SetText("T");
    o->size = o->width = size;
    o->SetAngle(angle);
    return o;
  }
};

// Each form shows 4.4721 (the text's angle 26.5651 degrees) as "4.47" ("26.57"); typed 4.4725
// (26.57), within a thousandth of the exact value, it is what the command takes; "-" leaves the
// field as shown.
TEST_F(LengthFormTest, AValueTypedIsTakenAsTypedInEveryForm) {
  const double exact = std::sqrt(20.0);
  const double angle = std::atan(0.5);  // 26.5651 degrees
  const std::string typed = "4.4725";
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string script;  // {} stands for the value typed, or "-"
    std::function<double()> value;
    double shown;  // the value behind the form, what "-" keeps
    double taken;  // the value typed
  } cases[] = {
      {"Dist", [&] { Poly({{0, 0}, {1, 2}, {3, 3}}, true); },
       "answer entry {}\ncmd Dist\nclick 0 0\nrclick 50 50\nclick 3 3\nrclick 50 50",
       [&] { return Length(Object(0)); }, exact, 4.4725},
      {"Offset",
       [&] {
         Poly({{0, 0}, {4, 0}}, true);
         CurrentDrawing()->offsetDistance = exact;
       },
       "answer entry {}\ncmd Offset\nclick 2 0\nrclick 50 50", [] { return CurrentDrawing()->offsetDistance; },
       exact, 4.4725},
      {"Text", [&] { run.System().TextSize = exact; }, "answer entry Hem {} 0\ncmd Text\nclick 2 3",
       [&] { return Object(0)->size; }, exact, 4.4725},
      {"ChangeText size", [&] { Text(exact, angle); },
       "answer entry - {} -\ncmd ChangeText\nclick 0 0\nrclick 50 50", [&] { return Object(0)->size; }, exact,
       4.4725},
      {"ChangeText angle", [&] { Text(1, angle); },
       "answer entry - - {}\ncmd ChangeText\nclick 0 0\nrclick 50 50",
       [&] { return Object(0)->angle * 180 / kPi; }, angle * 180 / kPi, 26.57},
      {"SetMarkerArea", [&] { CurrentDrawing()->markerArea.height = exact; },
       "answer entry {} - - - -\ncmd SetMarkerArea", [] { return CurrentDrawing()->markerArea.height; }, exact,
       4.4725},
      {"SetYardage", [&] { CurrentDrawing()->boltWidth = exact; }, "answer entry {}\ncmd SetYardage",
       [] { return CurrentDrawing()->boltWidth; }, exact, 4.4725},
      {"DimSettings", [&] { AbstractGraphics::Screen()->dimLineOffset = exact; },
       "answer entry - {} -\ncmd DimSettings", [] { return AbstractGraphics::Screen()->dimLineOffset; }, exact,
       4.4725},
      {"Pleat",
       [&] {
         Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
         Drafting().memory.pleatDepth = exact;
         Drafting().memory.pleatDepthSet = true;
       },
       "answer entry {}\nanswer yes\ncmd Pleat\nclick 3 3\nrclick 50 50\nclick 3 3\nclick 3 0",
       [] { return Drafting().memory.pleatDepth; }, exact, 4.4725},
      {"HalfPleat",
       [&] {
         Poly({{0, 0}, {6, 0}, {6, 3}, {0, 3}}, false);
         Drafting().memory.halfPleatWidth = exact;
       },
       "answer entry {}\ncmd HalfPleat\nclick 0 1.5\nrclick 50 50", [] { return Drafting().memory.halfPleatWidth; },
       exact, 4.4725},
      {"ButtonLine", [&] { Script("answer entry 2 4.4721359549995796\ncmd ButtonLine\nclick 20 20"); },
       "answer entry 2 {}\ncmd ButtonLine\nclick 1 5", [&] { return Length(Objects().back()); }, exact, 4.4725},
  };
  for (const Case& c : cases)
    for (const bool typing : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (typing ? " typed" : " as shown"));
      CurrentDrawing()->DeleteAllObjects();
      UndoData().ClearHistory();
      out.str("");
      c.setUp();
      std::string script = c.script;
      const std::string value = c.name == std::string("ChangeText angle") ? "26.57" : typed;
      script.replace(script.find("{}"), 2, typing ? value : "-");
      Script(script);
      EXPECT_EQ(run.System().CurrentCommand(), nullptr) << out.str();
      // Kept as it was, to the last digits; stretched to the length typed, as near as Dist's search comes.
      EXPECT_NEAR(c.value(), typing ? c.taken : c.shown, typing ? 1e-8 : 1e-12) << out.str();
    }
}

}  // namespace
