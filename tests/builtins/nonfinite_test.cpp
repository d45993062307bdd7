// Numbers that are not finite (a square root of a negative measure, a product beyond every
// number) never reach the drawing, the view or the settings: the call that would keep one ends
// the run with the argument named, and the drawing keeps what it had.
#include <string>

#include "builtins_util.h"
#include "model/object.h"
#include "model/finite.h"
#include "model/point.h"

namespace {

// Runs one macro per case on a fresh drawing with the same setup, and hands a NaN or an infinity
// to a call that stores numbers. The run must end with an error that quotes the call and the
// argument, before the debug call that follows it. The drawing is then checked as well, since the
// error text alone would not show that the value was kept out. A last run covers what must still
// pass: huge finite numbers, and a NaN given as a layer.
class NonFinite : public bt::BuiltinsTest {};

TEST_F(NonFinite, EveryCallThatKeepsANumberRefusesOne) {
  // n is the root of 25 - 36 = -11, so NaN; i overflows the range of a double and becomes
  // infinity. The text is created after the piece, so addpoint without an object goes to the text,
  // while o stays the first object with its single point at (1, 1).
  const char* const setup =
      "object o; object t; point p; selection s; double n; double i; "
      "n = sqrt(5 * 5 - 6 * 6); i = 1e300 * 1e300; "
      "o = newobject(\"poly\"); p = addpoint(1, 1, \"line\"); addarrow(p, o, 1, 1, \"A\"); "
      "t = newobject(\"text\", \"label\", 0, 0.3, 0.5); ";
  struct Case {
    const char* body;
    // Holds just the refused call, without spaces after the commas and with variables by name. In
    // the symbol case the two calls before it succeed and are not quoted.
    const char* call;  // as the error quotes it
    const char* message;
  };
  // Arguments count from 1 and include the object or point, so set_x(p, n) fails on argument 2.
  const Case cases[] = {
      {"addpoint(n, 1, \"line\");", "addpoint(n,1,\"line\")", "Argument 1 is not a finite number: nan"},
      {"addpoint(1, i, \"line\", o);", "addpoint(1,i,\"line\",o)", "Argument 2 is not a finite number: inf"},
      {"addpoint(1, -i, \"line\");", "addpoint(1,-i,\"line\")", "Argument 2 is not a finite number: -inf"},
      {"set_x(p, n);", "set_x(p,n)", "Argument 2 is not a finite number: nan"},
      {"set_y(p, i);", "set_y(p,i)", "Argument 2 is not a finite number: inf"},
      {"addarrow(p, o, n, 0);", "addarrow(p,o,n,0)", "Argument 3 is not a finite number: nan"},
      {"arrow_break(p, 3, 0, i);", "arrow_break(p,3,0,i)", "Argument 4 is not a finite number: inf"},
      {"plaid_point(o, n, 1, 1);", "plaid_point(o,n,1,1)", "Argument 2 is not a finite number: nan"},
      {"plaid_point(o, 1, i);", "plaid_point(o,1,i)", "Argument 3 is not a finite number: inf"},
      {"newobject(\"text\", \"x\", n);", "newobject(\"text\",\"x\",n)", "Argument 3 is not a finite number: nan"},
      {"newobject(\"symbol\", \"B\", 0, 1, i);", "newobject(\"symbol\",\"B\",0,1,i)",
       "Argument 5 is not a finite number: inf"},
      {"set_angle(t, n);", "set_angle(t,n)", "Argument 2 is not a finite number: nan"},
      {"set_height(t, i);", "set_height(t,i)", "Argument 2 is not a finite number: inf"},
      {"set_width(t, n);", "set_width(t,n)", "Argument 2 is not a finite number: nan"},
      {"fill_picture(o, \"pic\", 1, 0, 0, n, 0);", "fill_picture(o,\"pic\",1,0,0,n,0)",
       "Argument 6 is not a finite number: nan"},
      {"s = newselection(\"OBJECT\"); select(s, o); symbol(s, \"B\", n, 0);", "symbol(s,\"B\",n,0)",
       "Argument 3 is not a finite number: nan"},
      {"origin(0, n);", "origin(0,n)", "Argument 2 is not a finite number: nan"},
      {"scale(i);", "scale(i)", "Argument 1 is not a finite number: inf"},
      {"marker_width(n);", "marker_width(n)", "Argument 1 is not a finite number: nan"},
      {"printer_origin(i, 0);", "printer_origin(i,0)", "Argument 1 is not a finite number: inf"},
      {"var_push(1, n);", "var_push(1,n)", "Argument 2 is not a finite number: nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    FreshDrawing();
    const bt::Outcome out = Run(std::string("main() { ") + setup + c.body + " debug(\"after\"); }");
    EXPECT_EQ(out.errorText, bt::ErrorOn(c.call, c.message));
    // The debug call comes right after the tested one, so any output would mean that the run went
    // on past the error.
    EXPECT_EQ(out.Lines(), "");
    // Takes the whole drawing, because several cases aim at the text, which the checks on the
    // first object would not notice.
    EXPECT_TRUE(NumbersFinite(*drawing));
    ASSERT_NE(drawing->firstObject, nullptr);
    EXPECT_EQ(drawing->firstObject->PointCount(), 1);
    EXPECT_EQ(drawing->firstObject->firstPoint->x, 1);
  }
  // Finite numbers, however large, and numbers the calls do not keep pass as before.
  FreshDrawing();
  const bt::Outcome out = Run(std::string("main() { ") + setup +
                              "p = addpoint(1e300, -1e300, \"line\"); set_x(p, 2); layer(o, n); debug(\"after\"); }");
  EXPECT_EQ(out.errorText, "");
  EXPECT_EQ(out.Lines(), "after = after");
  // set_x replaced this point's x with 2, so y is where the huge value can still be seen.
  EXPECT_EQ(drawing->lastObject->lastPoint->y, -1e300);
}

}  // namespace
