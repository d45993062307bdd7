/*
 * Implements the value type of the macro interpreter: one object with a type code and a separate
 * field for each kind of content. The code decides which field counts in conversions, comparisons
 * and arithmetic. Assigning a number or text keeps the target's type and converts the input,
 * except that a Variant becomes a Double or a String; Copy takes over the source's type instead.
 * In comparisons the left operand's type leads, and a Variant on the left passes the question to a
 * typed right operand. Values are recycled through an object pool, so contents left from earlier
 * use must be cleared or overwritten before a value is handed out.
 */
#include "macro/genericvar.h"

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace {

// A number that counts as zero in a truth test or as a divisor (magnitude below 1e-13).
inline bool NearZero(double x) { return std::fabs(x) < 1e-13; }

// Fractions are cut off, numbers beyond the int range are clamped and NaN counts as 0 before the
// number is unpacked.
ColorType ColorFromNumber(double x) {
  int n = TruncToInt(x);
  if (n == INT_MIN) n = -INT_MAX;  // keeps the negation inside the unpacking defined
  return ColorType::FromPacked(n);
}

// Folds the letters A to Z only, independent of the locale; other bytes come back unchanged.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Texts in dictionary order: letters compared without case first, then, at the first
// difference of case only, the small letter before the capital one.
int CollateTexts(const AnsiString& a, const AnsiString& b) {
  const std::string& x = a.str();
  const std::string& y = b.str();
  std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char p = FoldCase(static_cast<unsigned char>(x[i]));
    unsigned char q = FoldCase(static_cast<unsigned char>(y[i]));
    if (p != q) return p < q ? -1 : 1;
  }
  // Length decides before case does, so "AB" comes before "abc".
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    // The texts differ only in case here. Small letters have the higher codes, so the greater byte
    // goes first: "a" (97) before "A" (65).
    if (x[i] != y[i]) return static_cast<unsigned char>(x[i]) > static_cast<unsigned char>(y[i]) ? -1 : 1;
  }
  return 0;
}

// Ordering of two values by this value's type: -1, 0, 1; the mirrored relation for a Variant
// against a typed value is taken care of by the callers.
int OrderOf(const GenericVarType& a, const GenericVarType& b) {
  switch (a.type) {
    case kTypeDouble:
      // The 2 means unordered, when one side is NaN. The callers test for exact results, so less,
      // greater and both "or equal" relations are then false.
      return a.number < b.number ? -1 : a.number > b.number ? 1 : (a.number == b.number ? 0 : 2);
    case kTypeString:
      return CollateTexts(a.text, b.text);
    default:
      // Colours, line types, patterns, objects, points and selections have no order.
      throw MacroTypingError();
  }
}

}  // namespace

// Converting a double outside the int range is undefined in C++, so the limits and NaN are handled
// before the cast: 3.9 gives 3, -3.9 gives -3, and 1e12 gives INT_MAX.
int TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}

AnsiString MacroNumberText(double x) {
  if (std::fabs(x) < 0.0001) return AnsiString("0");
  // Beyond this the scaled value overflows; such a number has no decimals to round.
  if (std::fabs(x) >= DBL_MAX / 1e7) return AnsiString(FloatToStrGeneral(x));
  // Rounds to six decimals, halves away from zero. For 1.2345678 the scaled value 12345678 plus 5,
  // times 0.1, is cut to 1234568, and the next line turns that into 1.234568.
  double n = x >= 0 ? std::trunc((x * 1e7 + 5) * 0.1) : std::trunc((x * 1e7 - 5) * 0.1);
  return AnsiString(FloatToStrGeneral(n * 10 / 1e7));
}

namespace {

// The magnitude a 15-digit text of a finite number reaches at most: the largest double rounded
// up to 15 significant digits.
constexpr long double kLargestRounded = 1.79769313486232e308L;

// Whether the text (blanks around it allowed) is a plain decimal number: a sign, digits with an
// optional fraction, an optional exponent; its value in x.
bool PlainDecimal(const std::string& s, long double& x) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  std::size_t i = b;
  if (i < e && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < e && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < e && s[i] == '.') {
    ++i;
    while (i < e && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while a lone "."
  // or "inf" fails.
  if (digits == 0) return false;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < e && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // The whole text must have been used up, which turns away "1x", "12 3" and hexadecimal forms
  // such as "0x1F".
  if (i != e) return false;
  const std::string plain = s.substr(b, e - b);
  // The fixed C locale makes the point the decimal sign whatever the user's locale is. The handle
  // is made once and kept for the life of the program.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  x = strtold_l(plain.c_str(), nullptr, c);
  return true;
}

}  // namespace

double MacroTextToNumber(const AnsiString& text) {
  double v = 0;
  if (TryStrToFloat(text.str(), v)) return v;
  long double x = 0;
  // The largest double, written with 15 digits, is 1.79769313486232E308, slightly more than a
  // double can hold. Such a text reads back as the largest double with its sign, while "1e400" is
  // still an error.
  if (PlainDecimal(text.str(), x) && std::isfinite(x) &&
      std::fabs(x) <= kLargestRounded && std::fabs(x) > DBL_MAX)
    return x < 0 ? -DBL_MAX : DBL_MAX;
  throw EConvertError("'" + text.str() + "' is not a valid floating point value");
}

// ---------------------------------------------------------------------------------------------
// Pool of values.

void RefRelease(GenericVarType* v) { ObjectPool<GenericVarType>::Give(v); }

// Reuses a value from the pool when there is one and allocates otherwise.
GenericVarPtr NewValue(int typeCode) {
  GenericVarType* v = ObjectPool<GenericVarType>::Take();
  if (v) {
    // A recycled value still has its old contents. Clear leaves the type code alone, so the code
    // is set separately.
    v->Clear();
    v->type = typeCode;
    return GenericVarPtr(v);
  }
  return GenericVarPtr(new GenericVarType(typeCode));
}

// Starts as a Variant because AssignText then stores the text unconverted and makes the value a
// String.
GenericVarPtr NewTextValue(const AnsiString& text) {
  GenericVarPtr v = NewValue(kTypeVariant);
  v->AssignText(text);
  return v;
}

GenericVarPtr GenericVarType::Clone() const {
  // A recycled value needs no Clear here, since the assignment below replaces its contents.
  GenericVarType* v = ObjectPool<GenericVarType>::Take();
  if (v) {
    *v = *this;
    return GenericVarPtr(v);
  }
  return GenericVarPtr(new GenericVarType(*this));
}

// ---------------------------------------------------------------------------------------------

void GenericVarType::Clear() {
  selection = nullptr;
  point = nullptr;
  object = nullptr;
  number = 0;
  if (!text.IsEmpty()) {
    // A long text gives its buffer back, so that pooled values do not hold on to large blocks; a
    // short one is only emptied so the buffer can be used again.
    if (text.Length() > 256)
      text = AnsiString();
    else
      text.str().clear();
  }
  colour = ColorType();
  linetype = 0;
  std::string& p = pattern.name.str();
  // The pattern name is rewritten only when it is not already the default, which saves work each
  // time a value is recycled.
  if (p.size() != 4 || p.compare(0, 4, "NONE") != 0) {
    if (p.size() > 256) p = std::string();
    p.assign("NONE", 4);
  }
}

// Takes over the source's type and only the field that belongs to it; the other fields keep their
// former contents. A Variant source passes on nothing but its type.
void GenericVarType::Copy(const GenericVarType& source) {
  switch (source.type) {
    case kTypeColor: colour = source.colour; break;
    case kTypeDouble: number = source.AsDouble(); break;
    case kTypeLine: linetype = source.linetype; break;
    case kTypeObject: object = source.GetObject(); break;
    case kTypePattern: pattern = source.pattern; break;
    case kTypePoint: point = source.point; break;
    case kTypeSelection: selection = source.selection; break;
    case kTypeString:
      if (this != &source) text = source.text;
      break;
    default: break;
  }
  type = source.type;
}

// Objects, points and selections count as 1 when present and 0 when null. A text is parsed, and
// one that is no number raises EConvertError.
double GenericVarType::AsDouble() const {
  switch (type) {
    case kTypeColor: return colour.ToInt();
    case kTypeLine: return linetype;
    case kTypeObject: return object ? 1 : 0;
    case kTypePoint: return point ? 1 : 0;
    case kTypeSelection: return selection ? 1 : 0;
    case kTypePattern: return pattern.Index();
    case kTypeString: return MacroTextToNumber(text);
    default: return number;
  }
}

AnsiString GenericVarType::AsText() const {
  switch (type) {
    case kTypeColor: return colour.Name("USELAYERCOLOR");
    case kTypeDouble: return MacroNumberText(number);
    case kTypeLine: return LineType::Name(linetype);
    case kTypePattern: return pattern.name;
    // Besides String, this serves the types without a text form, which hand back whatever their
    // text field holds.
    default: return text;
  }
}

ColorType GenericVarType::AsColor() const {
  switch (type) {
    case kTypeDouble: return ColorFromNumber(number);
    case kTypeString: return ColorType(text);
    default: return colour;
  }
}

PatternType GenericVarType::AsPattern() const {
  switch (type) {
    // The number is cut to an integer first, so 2.7 selects the same pattern as 2.
    case kTypeDouble: return PatternType(TruncToInt(number));
    case kTypeString: return PatternType(text);
    default: return pattern;
  }
}

// Converts the number to the type the value already has. Objects, points and selections ignore it.
void GenericVarType::AssignDouble(double x) {
  switch (type) {
    case kTypeColor: colour = ColorFromNumber(x); break;
    case kTypeLine: linetype = TruncToInt(x); break;
    case kTypePattern: pattern = PatternType(TruncToInt(x)); break;
    // Written without the rounding of MacroNumberText, so a small number such as 0.00005 does not
    // become "0".
    case kTypeString: text = AnsiString(FloatToStrGeneral(x)); break;
    case kTypeVariant:
      type = kTypeDouble;
      number = x;
      break;
    case kTypeDouble: number = x; break;
    default: break;
  }
}

// Returns false only for objects, points and selections, which cannot hold a text; they are
// emptied but keep their type.
bool GenericVarType::AssignText(const AnsiString& t) {
  switch (type) {
    case kTypeColor: colour = ColorType(t); break;
    // If the text is no number, the conversion throws before the assignment and the old number
    // stays.
    case kTypeDouble: number = MacroTextToNumber(t); break;
    case kTypeLine: linetype = LineType(t).style; break;
    case kTypePattern: pattern = PatternType(t); break;
    case kTypeVariant:
      type = kTypeString;
      text = t;
      break;
    case kTypeString: text = t; break;
    case kTypeObject:
    case kTypePoint:
    case kTypeSelection: Clear(); return false;
    default: break;
  }
  return true;
}

// A number below 1e-13 in magnitude is false. A text is true when it is not empty, so "0" is true
// as well. Colours, line types, patterns and Variants are false here.
bool GenericVarType::IsTrueOther() const {
  switch (type) {
    case kTypeDouble: return !NearZero(number);
    case kTypeObject: return object != nullptr;
    case kTypePoint: return point != nullptr;
    case kTypeSelection: return selection != nullptr;
    case kTypeString: return !text.IsEmpty();
    default: return false;
  }
}

// The right operand is converted to the type of the left one, so the order of the operands decides
// how they are compared.
bool GenericVarType::Equals(const GenericVarType& other) const {
  switch (type) {
    case kTypeColor: {
      ColorType c = other.type == kTypeDouble ? ColorFromNumber(other.number)
                    : other.type == kTypeString ? ColorType(other.text)
                                                : other.colour;
      return c.red == colour.red && c.green == colour.green && c.blue == colour.blue;
    }
    case kTypeLine: {
      int s = other.type == kTypeDouble ? TruncToInt(other.number)
              : other.type == kTypeString ? LineType(other.text).style
                                          : other.linetype;
      return s == linetype;
    }
    case kTypeObject: return object == other.object;
    case kTypePoint: return point == other.point;
    case kTypeSelection: return selection == other.selection;
    case kTypePattern: {
      if (other.type == kTypeDouble) return PatternType(TruncToInt(other.number)).name == pattern.name;
      if (other.type == kTypeString) return other.text == pattern.name;
      return other.pattern.name == pattern.name;
    }
    // A number on the right is compared in its rounded text form, so the text "0" equals 0.00001.
    case kTypeString: return text == other.AsText();
    case kTypeVariant:
      // The typed side takes the lead. This cannot go back and forth, because the other value is
      // not a Variant.
      if (other.type != kTypeVariant) return other.Equals(*this);
      return number == other.number;
    // Here a text on the right is parsed, and one that is no number raises EConvertError instead
    // of counting as unequal.
    case kTypeDouble: return other.AsDouble() == number;
    default: return false;
  }
}

bool GenericVarType::Differs(const GenericVarType& other) const {
  if (type == kTypeVariant && other.type == kTypeVariant) return point != other.point;
  return !Equals(other);
}

bool GenericVarType::Greater(const GenericVarType& other) const {
  // The relation is mirrored with the operands: a > b is asked as b < a. The typed value then
  // answers by its own type.
  if (type == kTypeVariant && other.type != kTypeVariant) return other.Less(*this);
  if (type == kTypeVariant) return number > other.number;
  return OrderOf(*this, other) == 1;
}

bool GenericVarType::GreaterEq(const GenericVarType& other) const {
  if (type == kTypeVariant && other.type != kTypeVariant) return other.LessEq(*this);
  if (type == kTypeVariant) return number >= other.number;
  int o = OrderOf(*this, other);
  // Tested by the two wanted results and not as "not less", because the unordered result 2 must
  // give false.
  return o == 1 || o == 0;
}

bool GenericVarType::Less(const GenericVarType& other) const {
  if (type == kTypeVariant && other.type != kTypeVariant) return other.Greater(*this);
  if (type == kTypeVariant) return number < other.number;
  return OrderOf(*this, other) == -1;
}

bool GenericVarType::LessEq(const GenericVarType& other) const {
  if (type == kTypeVariant && other.type != kTypeVariant) return other.GreaterEq(*this);
  if (type == kTypeVariant) return number <= other.number;
  int o = OrderOf(*this, other);
  return o == -1 || o == 0;
}

void GenericVarType::Not() {
  // The truth test depends on the type, so it has to come before the type is changed. The result
  // is a Double, whatever the value was.
  number = IsTrue() ? 0 : 1;
  type = kTypeDouble;
}

// A colour becomes the one unpacked from -1, whatever it was before. Types other than numbers and
// colours stay unchanged.
void GenericVarType::Negate() {
  if (type == kTypeDouble)
    number = -number;
  else if (type == kTypeColor)
    colour = ColorType::FromPacked(-1);
}

// The left operand decides between sum and joining: the number 2 plus the text "3" gives 5, while
// the text "2" plus the number 3 gives "23". Other types on the left stay as they are.
void GenericVarType::Add(const GenericVarType& other) {
  if (type == kTypeDouble)
    number = AsDouble() + other.AsDouble();
  else if (type == kTypeString)
    AppendText(text, other.AsText());
}

namespace {
std::atomic<std::size_t> g_textLimit{kMaxTextLength};
}  // namespace

// Relaxed order is enough because the limit is a single number that guards no other data.
std::size_t MacroTextLimit() { return g_textLimit.load(std::memory_order_relaxed); }
void SetMacroTextLimit(std::size_t limit) { g_textLimit.store(limit, std::memory_order_relaxed); }

void AppendText(AnsiString& text, const AnsiString& tail) {
  const std::size_t limit = MacroTextLimit();
  // Checked before the text is touched, so it is unchanged when the error is raised. A result of
  // exactly the limit is allowed: with 10, lengths 6 and 4 pass, 6 and 5 do not.
  if (text.str().size() + tail.str().size() > limit)
    throw MacroLimitError("Text too long: more than " + std::to_string(limit) + " characters");
  text += tail;
}

// Both operands are read through AsDouble, so a text is parsed. The result goes into the number
// field and the type code is not changed.
void GenericVarType::Subtract(const GenericVarType& other) { number = AsDouble() - other.AsDouble(); }

void GenericVarType::Multiply(const GenericVarType& other) { number = AsDouble() * other.AsDouble(); }

void GenericVarType::Divide(const GenericVarType& other) {
  // A divisor this close to zero gives 0 instead of an infinite or huge result: 5 divided by 1e-14
  // is 0.
  if (NearZero(other.number))
    number = 0;
  else
    number = number / other.number;
}

void GenericVarType::Modulo(const GenericVarType& other) {
  // Remainder of the truncated operands with the sign of the dividend; a divisor that
  // truncates to 0 gives 0 like a division by zero. Computed on doubles so that no operand
  // (INT_MIN by -1, numbers beyond the integer range) can trap.
  double a = std::trunc(AsDouble());
  // Both operands lose their fraction first: 7.9 by 3.2 is taken as 7 by 3 and gives 1, and -7 by
  // 3 gives -1.
  double b = std::trunc(other.AsDouble());
  if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == 0) {
    number = 0;
    return;
  }
  double r = std::isinf(b) ? a : std::fmod(a, b);
  // A negative dividend can leave a remainder of minus zero, as -6 by 3 does; this makes it a
  // plain 0.
  number = r == 0 ? 0 : r;
}

// Both operands are converted before they are combined, so a text on the right that is no number
// raises an error even when the left side is true. The test is for exactly 0, without the
// tolerance of the truth test.
bool GenericVarType::Or(const GenericVarType& other) const {
  bool a = AsDouble() != 0;
  bool b = other.AsDouble() != 0;
  return a || b;
}

// Converts both sides first, as Or does, so a false left side does not spare the right one its
// conversion.
bool GenericVarType::And(const GenericVarType& other) const {
  bool a = AsDouble() != 0;
  bool b = other.AsDouble() != 0;
  return a && b;
}
