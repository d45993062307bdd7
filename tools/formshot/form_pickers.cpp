// formshot TColorForm [--colour NAME|R,G,B] [--no-layer-colour]: the colour picker opened as
// DialogAbs::AskColor opens it (default "USELAYERCOLOR", "Use Layer Color" allowed); after it
// closes prints "answer: colour R,G,B uselayer 0|1", the colour AskColor answers.
// formshot TPatternForm [--colour C] [--fill NAME]: prints "answer: fill NAME".
// formshot TLineForms [--colour C] [--style N]: prints "answer: style N".
// The colour C of the samples defaults to "BLACK"; the fill to "NONE", the style to 0.
#include <cstdlib>

#include "formshot.h"
#include "model/colors.h"
#include "shell/colorform.h"
#include "shell/lineform.h"
#include "shell/patternform.h"

namespace {

// A palette name ("BLACK", "USELAYERCOLOR", "BLUE" .. "WHITE") or R,G,B with each part 0 .. 255.
bool ParseColour(const std::string& text, ColorType& colour) {
  if (text == "BLACK" || text == "USELAYERCOLOR") {
    colour = ColorType(AnsiString(text));
    return true;
  }
  for (int i = 1; i < ColorType::PaletteSize; ++i)
    if (ColorType::PaletteName(i) == text) {
      colour = ColorType::FromPalette(i);
      return true;
    }
  int parts[3];
  const char* p = text.c_str();
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (end == p || v < 0 || v > 255 || *end != (i < 2 ? ',' : '\0')) return false;
    parts[i] = static_cast<int>(v);
    p = end + 1;
  }
  colour = ColorType(parts[0], parts[1], parts[2]);
  return true;
}

// Takes "--NAME VALUE" options out of options; false (error set) for a missing value or an
// option of none of the names.
bool TakeOptions(std::vector<std::string>& options, const std::vector<std::string>& valued,
                 const std::vector<std::string>& flags, std::vector<std::pair<std::string, std::string>>& taken,
                 std::string& error) {
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& o = options[i];
    bool isFlag = false, isValued = false;
    for (const std::string& f : flags) isFlag = isFlag || f == o;
    for (const std::string& v : valued) isValued = isValued || v == o;
    if (isFlag) {
      taken.emplace_back(o, "");
    } else if (isValued) {
      if (i + 1 >= options.size()) {
        error = o + " needs a value";
        return false;
      }
      taken.emplace_back(o, options[++i]);
    } else {
      error = "unknown option " + o;
      return false;
    }
  }
  options.clear();
  return true;
}

bool ColourOption(const std::string& value, ColorType& colour, std::string& error) {
  if (ParseColour(value, colour)) return true;
  error = "--colour needs a colour name or R,G,B: " + value;
  return false;
}

std::unique_ptr<QWidget> MakeColorForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> taken;
  if (!TakeOptions(options, {"--colour"}, {"--no-layer-colour"}, taken, error)) return nullptr;
  ColorType colour("USELAYERCOLOR");
  bool allowLayer = true;
  for (const auto& [o, v] : taken) {
    if (o == "--no-layer-colour") allowLayer = false;
    else if (!ColourOption(v, colour, error)) return nullptr;
  }
  host.Core();  // the drawing whose current layer a use-layer colour shows
  auto form = std::make_unique<TColorForm>(nullptr);
  form->Open(colour, allowLayer);
  return form;
}

void ColorFormAnswers(QWidget& widget, int result, std::ostream& out) {
  auto& form = static_cast<TColorForm&>(widget);
  const ColorType c = ColorFormAnswer(form, result, &form);
  out << "answer: colour " << c.red << "," << c.green << "," << c.blue << " uselayer " << (c.uselayer ? 1 : 0)
      << "\n";
}

std::unique_ptr<QWidget> MakePatternForm(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> taken;
  if (!TakeOptions(options, {"--colour", "--fill"}, {}, taken, error)) return nullptr;
  ColorType colour("BLACK");
  std::string fill = "NONE";
  for (const auto& [o, v] : taken) {
    if (o == "--fill") fill = v;
    else if (!ColourOption(v, colour, error)) return nullptr;
  }
  host.Core();
  auto form = std::make_unique<TPatternForm>(nullptr);
  form->Open(colour, AnsiString(fill));
  return form;
}

void PatternFormAnswers(QWidget& widget, int result, std::ostream& out) {
  out << "answer: fill " << PatternFormAnswer(static_cast<TPatternForm&>(widget), result).str() << "\n";
}

std::unique_ptr<QWidget> MakeLineForms(formshot::Host& host, std::vector<std::string>& options, std::string& error) {
  std::vector<std::pair<std::string, std::string>> taken;
  if (!TakeOptions(options, {"--colour", "--style"}, {}, taken, error)) return nullptr;
  ColorType colour("BLACK");
  int style = 0;
  for (const auto& [o, v] : taken) {
    if (o == "--style") {
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 0 || n > 4) {
        error = "--style needs a line style 0 .. 4: " + v;
        return nullptr;
      }
      style = static_cast<int>(n);
    } else if (!ColourOption(v, colour, error)) {
      return nullptr;
    }
  }
  host.Core();
  auto form = std::make_unique<TLineForms>(nullptr);
  form->Open(colour, style);
  return form;
}

void LineFormAnswers(QWidget& widget, int result, std::ostream& out) {
  out << "answer: style " << LineFormAnswer(static_cast<TLineForms&>(widget), result) << "\n";
}

}  // namespace

FORMSHOT_FORM("TColorForm", (formshot::Form{MakeColorForm, ColorFormAnswers}));
FORMSHOT_FORM("TPatternForm", (formshot::Form{MakePatternForm, PatternFormAnswers}));
FORMSHOT_FORM("TLineForms", (formshot::Form{MakeLineForms, LineFormAnswers}));
