// GenericVarType: one typed value of a running macro program.
#pragma once

#include <cstddef>
#include <stdexcept>

#include "foundation/ansistring.h"
#include "macro/refhandle.h"
#include "model/colors.h"

class SelectType;
class PointClass;
class ObjectClass;

// Type codes of macro values: the grammar-symbol ids of the type keywords, and Variant.
enum MacroValueType {
  kTypeColor = 35,
  kTypeDouble = 38,
  kTypeLine = 44,
  kTypeObject = 45,
  kTypePattern = 46,
  kTypePoint = 47,
  kTypeSelection = 49,
  kTypeString = 50,
  kTypeVariant = 82,
};

// Raised by an ordering comparison of values that cannot be ordered; what() is "Typing Error".
class MacroTypingError : public std::runtime_error {
 public:
  MacroTypingError() : std::runtime_error("Typing Error") {}
};

// Longest text a value may hold by default; a longer result raises MacroLimitError.
constexpr std::size_t kMaxTextLength = std::size_t{256} << 20;
// The limit in force, process-wide (a harness with little memory lowers it).
std::size_t MacroTextLimit();
void SetMacroTextLimit(std::size_t limit);

// Raised when a value would exceed a size limit of the interpreter.
class MacroLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number truncated toward zero to a 32-bit integer; NaN gives 0 and magnitudes beyond the
// integer range saturate.
int TruncToInt(double x);

class GenericVarType;
using GenericVarPtr = RefHandle<GenericVarType>;

class GenericVarType : public RefCounted {
 public:
  GenericVarType() = default;
  explicit GenericVarType(int typeCode) : type(typeCode) {}
  // A "string" value holding the text.
  explicit GenericVarType(const AnsiString& t) : text(t), type(kTypeString) {}
  GenericVarType(const GenericVarType&) = default;
  GenericVarType& operator=(const GenericVarType&) = default;
  virtual ~GenericVarType() = default;

  virtual bool Differs(const GenericVarType& other) const;
  virtual ObjectClass* GetObject() const { return object; }
  virtual void SetObjectPointer(ObjectClass* o) { object = o; }
  virtual void SetObject(ObjectClass* o) {
    object = o;
    type = kTypeObject;
  }
  virtual bool SameType(const GenericVarType& other) const { return type == other.type; }

  void SetDouble(double x) {
    number = x;
    type = kTypeDouble;
  }
  bool SetString(const AnsiString& t) {
    text = t;
    type = kTypeString;
    return true;
  }
  void SetColor(const ColorType& c) {
    colour = c;
    type = kTypeColor;
  }
  void SetPattern(const PatternType& p) {
    pattern = p;
    type = kTypePattern;
  }
  void SetPoint(PointClass* p) {
    point = p;
    type = kTypePoint;
  }
  void SetSelection(SelectType* s) {
    selection = s;
    type = kTypeSelection;
  }
  void SetLineType(int style) {
    linetype = style;
    type = kTypeLine;
  }

  // Every field to its default; the type stays.
  void Clear();
  // Takes the source's type and that type's field; the other fields stay.
  void Copy(const GenericVarType& source);
  GenericVarPtr Clone() const;

  double AsDouble() const;  // may throw EConvertError (a text that is no number)
  AnsiString AsText() const;
  ColorType AsColor() const;
  PatternType AsPattern() const;

  void AssignDouble(double x);
  bool AssignText(const AnsiString& t);  // may throw EConvertError (into a double)

  bool IsTrue() const {
    return type == kTypeDouble ? !(number < 1e-13 && number > -1e-13) : IsTrueOther();
  }

  bool Equals(const GenericVarType& other) const;
  // The ordering comparisons throw MacroTypingError for values that cannot be ordered.
  bool Greater(const GenericVarType& other) const;
  bool GreaterEq(const GenericVarType& other) const;
  bool Less(const GenericVarType& other) const;
  bool LessEq(const GenericVarType& other) const;

  void Not();
  void Negate();
  void Add(const GenericVarType& other);
  void Subtract(const GenericVarType& other);
  void Multiply(const GenericVarType& other);
  void Divide(const GenericVarType& other);
  void Modulo(const GenericVarType& other);
  bool Or(const GenericVarType& other) const;
  bool And(const GenericVarType& other) const;

  SelectType* selection = nullptr;
  PointClass* point = nullptr;
  ObjectClass* object = nullptr;
  double number = 0;
  AnsiString text;
  ColorType colour;
  int linetype = 0;
  PatternType pattern;
  int type = kTypeVariant;

 private:
  bool IsTrueOther() const;
};

// Appends the tail to a value's text, within MacroTextLimit().
void AppendText(AnsiString& text, const AnsiString& tail);

// A fresh value of the type code with cleared contents.
GenericVarPtr NewValue(int typeCode);
// A fresh "string" value holding the text.
GenericVarPtr NewTextValue(const AnsiString& text);
void RefRelease(GenericVarType* v);

// The text of a number in the form macro values show it: "0" below 0.0001 in magnitude, else
// rounded half away from zero to 6 decimals in the general number format.
AnsiString MacroNumberText(double x);
// A text read as a number (StrToFloat), where the 15-digit text of a finite number that lies
// just past the largest double reads as that largest double. Throws EConvertError for a text
// that is no number.
double MacroTextToNumber(const AnsiString& text);
