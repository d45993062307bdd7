// Object attribute built-ins: getter and setter pairs of line style, colour, fill, font, text,
// symbol name, angle, height and width.
#include "builtins/families.h"
#include "builtins/runstate.h"
#include "model/object.h"

// The expression is pasted into the body of the built-in, so it can use o, r and result by name.
// It must be a single statement, since it hangs on the if without braces; when argument 0 gives no
// object it is skipped and result stays as it was.
#define ATTRIBUTE_GETTER(name, expr)                          \
  SART_BUILTIN(name) {                                        \
    if (ObjectClass* o = ObjectArg(p, node, r, 0)) expr;      \
  }
// The expression stores argument 1 in the object and gives the script nothing back; the cast to
// void keeps the unused result parameter from drawing a warning. Numbers go through NUMBER_SETTER
// below, which calls FiniteArgs on the value before storing it.
#define ATTRIBUTE_SETTER(name, expr)                          \
  SART_BUILTIN(name) {                                        \
    (void)result;                                             \
    if (ObjectClass* o = ObjectArg(p, node, r, 0)) expr;      \
  }

// Line styles cross to scripts as text: LineType turns the name into a style here, and
// LineType::Name turns the style back into a name in the getter.
ATTRIBUTE_SETTER(bi_set_obj_line, o->SetLineStyle(LineType(TextArg(r, 1))))
ATTRIBUTE_GETTER(bi_get_obj_line, result->AssignText(LineType::Name(o->GetLineStyle())))
ATTRIBUTE_SETTER(bi_set_obj_color, o->color = r->values[1]->AsColor())
ATTRIBUTE_GETTER(bi_get_obj_color, result->SetColor(o->color))
ATTRIBUTE_SETTER(bi_set_obj_pattern, o->SetPattern(r->values[1]->AsPattern()))
ATTRIBUTE_GETTER(bi_get_obj_pattern, result->SetPattern(o->pattern))
ATTRIBUTE_SETTER(bi_set_font, o->SetFont(TextArg(r, 1)))
ATTRIBUTE_GETTER(bi_get_font, result->AssignText(o->font.name))
ATTRIBUTE_SETTER(bi_set_text, o->SetText(TextArg(r, 1)))
ATTRIBUTE_GETTER(bi_get_text, result->AssignText(o->text))
ATTRIBUTE_SETTER(bi_set_symbol_name, o->SetSymbolName(TextArg(r, 1)))
ATTRIBUTE_GETTER(bi_get_symbol_name, result->AssignText(o->symbolName))
#define NUMBER_SETTER(name, expr)                                                  \
  SART_BUILTIN(name) {                                                             \
    (void)result;                                                                  \
    ObjectClass* o = ObjectArg(p, node, r, 0);                                     \
    if (o && FiniteArgs(p, node, r, {1})) expr;                                    \
  }

NUMBER_SETTER(bi_set_angle, o->SetAngle(NumberArg(r, 1)))
ATTRIBUTE_GETTER(bi_get_angle, result->SetDouble(o->angle))
NUMBER_SETTER(bi_set_height, o->size = NumberArg(r, 1))
ATTRIBUTE_GETTER(bi_get_height, result->SetDouble(o->size))
NUMBER_SETTER(bi_set_width, o->width = NumberArg(r, 1))
ATTRIBUTE_GETTER(bi_get_width, result->SetDouble(o->width))
