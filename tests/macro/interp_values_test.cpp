// Macro values: conversions, texts, comparisons and arithmetic of GenericVarType.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "macro/genericvar.h"

namespace {

// Values are built by the small helpers below and then put through conversion, assignment,
// copying, comparison and arithmetic directly, without a program. The left operand's type decides
// how an operation works, so swapping the operands can change the outcome, and many cases check
// both orders. Arithmetic changes the left operand in place, which is why operands are built anew
// for each case.
GenericVarPtr Num(double x) {
  GenericVarPtr v = NewValue(kTypeDouble);
  v->number = x;
  return v;
}

GenericVarPtr Text(const char* t) { return NewTextValue(t); }

GenericVarPtr Colour(int r, int g, int b, bool useLayer = false) {
  GenericVarPtr v = NewValue(kTypeColor);
  v->colour = ColorType(r, g, b, useLayer);
  return v;
}

TEST(InterpValues, NewValuesAreClearedWithTheirType) {
  for (int type : {kTypeColor, kTypeDouble, kTypeLine, kTypeObject, kTypePattern, kTypePoint, kTypeSelection,
                   kTypeString, kTypeVariant}) {
    GenericVarPtr v = NewValue(type);
    EXPECT_EQ(v->type, type);
    EXPECT_EQ(v->number, 0);
    EXPECT_TRUE(v->text.IsEmpty());
    EXPECT_EQ(v->pattern.name, "NONE");
    EXPECT_EQ(v->colour, ColorType(0, 0, 0, false));
    EXPECT_EQ(v->linetype, 0);
    EXPECT_EQ(v->object, nullptr);
  }
  // A released value comes back cleared.
  {
    GenericVarPtr v = NewValue(kTypeString);
    // Fields of several types are dirtied and the last reference is dropped at the end of the
    // block. The next value has another type, so clearing only the fields of its own type would be
    // noticed.
    v->text = "left over";
    v->pattern = PatternType("HATCH");
    v->number = 5;
  }
  GenericVarPtr w = NewValue(kTypeDouble);
  EXPECT_TRUE(w->text.IsEmpty());
  EXPECT_EQ(w->pattern.name, "NONE");
  EXPECT_EQ(w->number, 0);
}

// Texts carry at most six decimals: -2.0000005 rounds away from zero to -2.000001. A magnitude
// below 0.0001 becomes 0, so 0.00009 vanishes while -0.0001 stays. Twelve digits are written out
// in full, but 1e15 takes the exponent form.
TEST(InterpValues, NumberTexts) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {0.00009, "0"},          {-0.0001, "-0.0001"},   {0.00005, "0"},       {2.5, "2.5"},
      {3.25, "3.25"},          {1234567.25, "1234567.25"}, {1.0 / 3, "0.333333"}, {2.0 / 3, "0.666667"},
      {-2.0000005, "-2.000001"}, {300, "300"},        {-1, "-1"},            {0, "0"},
      {1e15, "1E15"},          {123456789012, "123456789012"},
  };
  for (const Case& c : cases) EXPECT_EQ(Num(c.x)->AsText(), c.text) << c.x;
}

TEST(InterpValues, TextsOfOtherTypes) {
  EXPECT_EQ(NewValue(kTypeColor)->AsText(), "USELAYERCOLOR");  // black is no palette colour
  EXPECT_EQ(Colour(1, 2, 3)->AsText(), "USELAYERCOLOR");
  EXPECT_EQ(Colour(0, 0, 255)->AsText(), "LIGHTBLUE");
  EXPECT_EQ(Colour(0, 0, 0, true)->AsText(), "USELAYERCOLOR");

  GenericVarPtr line = NewValue(kTypeLine);
  line->linetype = 3;
  EXPECT_EQ(line->AsText(), "DASHED_LINE");
  line->linetype = 7;
  // A line type without a name falls back to the solid line.
  EXPECT_EQ(line->AsText(), "SOLID_LINE");

  GenericVarPtr fill = NewValue(kTypePattern);
  fill->pattern = PatternType("my picture");
  EXPECT_EQ(fill->AsText(), "my picture");

  GenericVarPtr point = NewValue(kTypePoint);
  point->text = "label";
  EXPECT_EQ(point->AsText(), "label");
  EXPECT_EQ(Text("abc")->AsText(), "abc");
}

TEST(InterpValues, AsDoubleByType) {
  // 16777216 is 256 cubed, one more than the largest plain colour number, so use-layer black
  // cannot be mistaken for a plain colour. The use-layer colour with red 1 gives -1 instead.
  EXPECT_EQ(Colour(0, 0, 0, true)->AsDouble(), 16777216);
  EXPECT_EQ(Colour(1, 0, 0, true)->AsDouble(), -1);
  // Red is the lowest byte: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(Colour(1, 2, 3)->AsDouble(), 1 + 2 * 256 + 3 * 65536);
  GenericVarPtr fill = NewValue(kTypePattern);
  fill->pattern = PatternType("PICTURE");
  EXPECT_EQ(fill->AsDouble(), 8);
  fill->pattern = PatternType("picture");
  // Pattern names are matched with their case; a name that is not recognised counts as 0.
  EXPECT_EQ(fill->AsDouble(), 0);
  GenericVarPtr point = NewValue(kTypePoint);
  EXPECT_EQ(point->AsDouble(), 0);
  // Any address that is not null will do, as the conversion only asks whether a point is set. The
  // pointer must not be followed.
  point->point = reinterpret_cast<PointClass*>(&point);
  EXPECT_EQ(point->AsDouble(), 1);
  EXPECT_EQ(Text("7.5")->AsDouble(), 7.5);
  EXPECT_THROW(Text("abc")->AsDouble(), EConvertError);
}

TEST(InterpValues, AssignKeepsTheType) {
  GenericVarPtr d = NewValue(kTypeDouble);
  EXPECT_TRUE(d->AssignText("7.5"));
  EXPECT_EQ(d->number, 7.5);
  EXPECT_EQ(d->type, kTypeDouble);
  EXPECT_THROW(d->AssignText("seven"), EConvertError);

  GenericVarPtr s = NewValue(kTypeString);
  s->AssignDouble(7.25);
  EXPECT_EQ(s->text, "7.25");
  s->AssignDouble(1.0 / 3);  // not rounded
  // Assignment keeps fifteen digits, whereas AsText would give 0.333333 for the same number.
  EXPECT_EQ(s->text, "0.333333333333333");

  GenericVarPtr line = NewValue(kTypeLine);
  line->AssignDouble(7.25);
  EXPECT_EQ(line->linetype, 7);
  line->AssignText("DASHED_LINE");
  EXPECT_EQ(line->linetype, 3);
  // A name must match in full; an unknown one sets line type 0 without an error.
  line->AssignText("DASH");
  EXPECT_EQ(line->linetype, 0);

  GenericVarPtr colour = NewValue(kTypeColor);
  colour->AssignText("RED");
  EXPECT_EQ(colour->colour, ColorType(192, 0, 0));
  colour->AssignDouble(-1);
  // The reverse of AsDouble, which gives -1 for this colour.
  EXPECT_EQ(colour->colour, ColorType(1, 0, 0, true));
  colour->AssignDouble(1e12);  // beyond the integer range: no trap
  // Only the type is checked; the resulting colour is left open.
  EXPECT_EQ(colour->type, kTypeColor);

  GenericVarPtr fill = NewValue(kTypePattern);
  fill->AssignDouble(9);
  EXPECT_EQ(fill->pattern.name, "USER_FILL");
  fill->AssignText("anything");
  EXPECT_EQ(fill->pattern.name, "anything");

  GenericVarPtr variant = NewValue(kTypeVariant);
  // A variant takes on the type of the first value assigned to it, unlike the other types above.
  variant->AssignDouble(4);
  EXPECT_EQ(variant->type, kTypeDouble);
  GenericVarPtr variant2 = NewValue(kTypeVariant);
  variant2->AssignText("x");
  EXPECT_EQ(variant2->type, kTypeString);

  GenericVarPtr point = NewValue(kTypePoint);
  point->point = reinterpret_cast<PointClass*>(&point);
  point->text = "p";
  point->AssignDouble(3);
  // A number leaves the point alone, while a text clears both the pointer and the label and
  // reports false.
  EXPECT_NE(point->point, nullptr);
  EXPECT_FALSE(point->AssignText("x"));
  EXPECT_EQ(point->point, nullptr);
  EXPECT_TRUE(point->text.IsEmpty());
  EXPECT_EQ(point->type, kTypePoint);
}

TEST(InterpValues, CopyTakesTypeAndThatFieldOnly) {
  GenericVarPtr target = NewValue(kTypeDouble);
  target->number = 9;
  target->text = "old";
  GenericVarPtr source = Text("new");
  // Sets a field that does not belong to the source's type, to tell Copy and Clone apart: Copy
  // leaves the target's 9 in place, Clone carries the 4 over.
  source->number = 4;
  target->Copy(*source);
  EXPECT_EQ(target->type, kTypeString);
  EXPECT_EQ(target->text, "new");
  EXPECT_EQ(target->number, 9);

  GenericVarPtr variant = NewValue(kTypeVariant);
  variant->number = 3;
  target->Copy(*variant);
  EXPECT_EQ(target->type, kTypeVariant);
  // A variant has no field of its own to copy, so only the type changes and the old text remains.
  EXPECT_EQ(target->text, "new");

  GenericVarPtr clone = source->Clone();
  EXPECT_NE(clone.get(), source.get());
  EXPECT_EQ(clone->text, "new");
  EXPECT_EQ(clone->number, 4);
}

TEST(InterpValues, Equality) {
  EXPECT_TRUE(Text("3")->Equals(*Num(3)));
  // A text on the left compares as text with the number written out, and 3.0 is not 3. With the
  // number on the left the text is converted instead, so 3.0 matches and x throws.
  EXPECT_FALSE(Text("3.0")->Equals(*Num(3)));
  EXPECT_TRUE(Num(3)->Equals(*Text("3.0")));
  EXPECT_THROW(Num(3)->Equals(*Text("x")), EConvertError);

  GenericVarPtr useLayer = Colour(0, 0, 0, true);
  EXPECT_TRUE(useLayer->Equals(*Text("BLACK")));
  EXPECT_FALSE(useLayer->Differs(*Text("BLACK")));
  EXPECT_TRUE(Colour(192, 0, 0)->Equals(*Num(192)));

  GenericVarPtr line = NewValue(kTypeLine);
  line->linetype = 2;
  EXPECT_TRUE(line->Equals(*Text("CENTER_LINE")));
  // The number is truncated to 2 before it is compared with the line type.
  EXPECT_TRUE(line->Equals(*Num(2.7)));

  GenericVarPtr fill = NewValue(kTypePattern);
  fill->pattern = PatternType("HATCH");
  EXPECT_TRUE(fill->Equals(*Num(7)));
  EXPECT_TRUE(fill->Equals(*Text("HATCH")));

  // A Variant compares the other way round, two Variants as numbers; they differ by point.
  GenericVarPtr a = NewValue(kTypeVariant);
  GenericVarPtr b = NewValue(kTypeVariant);
  a->number = b->number = 1;
  EXPECT_TRUE(a->Equals(*b));
  EXPECT_FALSE(a->Differs(*b));
  b->point = reinterpret_cast<PointClass*>(&b);
  EXPECT_TRUE(a->Equals(*b));
  // Differs is not simply the opposite of Equals: for two variants both can be true at once.
  EXPECT_TRUE(a->Differs(*b));
  EXPECT_TRUE(a->Equals(*Num(1)) == Num(1)->Equals(*a));
}

TEST(InterpValues, Ordering) {
  EXPECT_TRUE(Num(3)->Greater(*Num(2)));
  EXPECT_FALSE(Num(2)->GreaterEq(*Num(3)));
  EXPECT_TRUE(Num(2)->LessEq(*Num(2)));
  // The other operand's number field, not a conversion: 0 for a value made from a text.
  EXPECT_TRUE(Num(1)->Greater(*Text("5")));
  EXPECT_TRUE(Text("5")->Greater(*Num(1)));  // against the number's (empty) text field
  EXPECT_TRUE(Text("apple")->Less(*Text("banana")));
  // Case is ignored at first; a plain byte comparison would put Banana before apple. Only when the
  // letters are otherwise equal does the lower case come first, as the next check shows.
  EXPECT_TRUE(Text("apple")->Less(*Text("Banana")));
  EXPECT_TRUE(Text("a")->Less(*Text("A")));
  EXPECT_TRUE(Text("ab")->Greater(*Text("a")));
  GenericVarPtr variant = NewValue(kTypeVariant);
  variant->number = 5;
  EXPECT_TRUE(variant->Greater(*Num(3)));  // computed as 3 < variant
  EXPECT_FALSE(variant->Less(*Num(3)));

  GenericVarPtr point = NewValue(kTypePoint);
  // The types that have no order. Double, string and variant are left out because they can be
  // compared.
  for (int type : {kTypeColor, kTypeLine, kTypeObject, kTypePattern, kTypePoint, kTypeSelection}) {
    GenericVarPtr v = NewValue(type);
    try {
      v->Greater(*Num(1));
      // Reached only if Greater returned instead of throwing.
      ADD_FAILURE() << "no error for type " << type;
    } catch (const MacroTypingError& e) {
      EXPECT_STREQ(e.what(), "Typing Error");
    }
  }
  EXPECT_TRUE(Num(1)->Greater(*point));  // a number orders by the other's number field
}

TEST(InterpValues, TruthAndUnary) {
  // Numbers closer to zero than a small tolerance count as false; the limit lies between 1e-14 and
  // 1e-12.
  EXPECT_FALSE(Num(1e-14)->IsTrue());
  EXPECT_TRUE(Num(1e-12)->IsTrue());
  EXPECT_TRUE(Num(NAN)->IsTrue());
  EXPECT_TRUE(Text(" ")->IsTrue());
  EXPECT_FALSE(Text("")->IsTrue());
  // A colour is false even when it is white, so truth does not follow from its number.
  EXPECT_FALSE(Colour(255, 255, 255)->IsTrue());

  GenericVarPtr empty = Text("");
  empty->Not();
  // Not turns the value into a double whatever it was before: the empty text is false, so the
  // result is 1.
  EXPECT_EQ(empty->type, kTypeDouble);
  EXPECT_EQ(empty->number, 1);

  GenericVarPtr line = NewValue(kTypeLine);
  line->linetype = 3;
  line->Negate();
  EXPECT_EQ(line->linetype, 3);
  GenericVarPtr colour = Colour(5, 5, 5);
  colour->Negate();
  // Negating a colour gives the colour that stands for -1, not an inverted one. A line type is
  // left unchanged.
  EXPECT_EQ(colour->colour, ColorType(1, 0, 0, true));
  GenericVarPtr n = Num(2);
  n->Negate();
  EXPECT_EQ(n->number, -2);
}

TEST(InterpValues, Arithmetic) {
  GenericVarPtr s = Text("x=");
  s->Add(*Num(1.5));
  EXPECT_EQ(s->text, "x=1.5");
  GenericVarPtr three = Text("3");
  three->Multiply(*Num(2));
  // The product goes into the number field while type and text stay, so the value still reads as
  // 3. This is why s * 2 prints 3 in the program tests.
  EXPECT_EQ(three->text, "3");
  EXPECT_EQ(three->number, 6);
  EXPECT_EQ(three->type, kTypeString);

  GenericVarPtr d = Num(5);
  d->Divide(*Num(1e-14));
  // A divisor within the tolerance of zero gives 0 instead of a huge quotient or an error.
  EXPECT_EQ(d->number, 0);
  d = Num(5);
  d->Divide(*Num(2));
  EXPECT_EQ(d->number, 2.5);

  // Both operands are truncated first: 7.9 % 3 is 7 % 3 = 1, and 0.5 becomes 0, which gives 0. The
  // sign follows the dividend. INT_MIN % -1 overflows in int arithmetic and 1e10 does not fit an
  // int at all, so both need a wider calculation.
  struct Case {
    double a, b, r;
  } mods[] = {{7, 3, 1},    {-7, 3, -1}, {7.9, 3, 1},          {7, -3, 1},  {5, 0, 0},
              {5, 0.5, 0},  {INT_MIN, -1, 0}, {1e10, 3, 1},    {3, 1e12, 3}};
  for (const Case& c : mods) {
    GenericVarPtr v = Num(c.a);
    v->Modulo(*Num(c.b));
    EXPECT_EQ(v->number, c.r) << c.a << " % " << c.b;
    // A zero result must be positive: fmod of a negative dividend would give minus zero.
    EXPECT_FALSE(std::signbit(v->number) && v->number == 0);
  }
  GenericVarPtr inf = Num(INFINITY);
  inf->Modulo(*Num(3));
  EXPECT_EQ(inf->number, 0);

  EXPECT_TRUE(Num(0)->Or(*Num(2)));
  EXPECT_FALSE(Num(0)->And(*Num(2)));
  // A text joins in by its truth, that is by not being empty.
  EXPECT_TRUE(Text("1")->And(*Num(2)));
}

}  // namespace
