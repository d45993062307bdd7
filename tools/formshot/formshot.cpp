// formshot FORM OUT.png [--drawing FILE] [--view X,Y,PPI] [--size WxH] [--black]
//          [--save-drawing PATH]
// formshot FORM OUT.png [--lang FILE] [--tree] [--size WxH] [ACTION...] [FORM OPTIONS]
// formshot --glyph TEXT OUT.png [--font NAME] [--precision N]
//
// A registered form (formshot.h; "TForm1", the main window) is made with the program's
// services, --lang FILE read into the core first; then the actions in order: --click NAME,
// --double-click NAME, --text NAME=TEXT (typed; the focus leaves), --select NAME=INDEX,
// --key NAME=KEY, NAME an object name or "=" and a caption. Message boxes close by their
// default button and print "message: ", "error: " or "question: " and their text. When the form
// closes it prints "result: N" and its "answer: " lines, and no more actions run. --tree prints
// every named widget or action and every menu action, depth first, two blanks a level:
// NAME KIND X,Y,W,H STATE "TEXT" (see PrintTree). Options FORM OPTIONS are the form's own; one
// the form does not know exits 2.
//
// Starts the editor's services and core as the editor does, offscreen; runs the drawing (a
// macro or pattern file, as `sartcheck macro` runs it), shows the form, lets it paint and saves
// its picture. Forms: DrawFrame (the drawing canvas alone), TPrintForm (the print preview; its
// options in printshot.h), TResizeMacroForm [--mif FILE] (the project editor on the drawing,
// with the project FILE loaded as "Load MIF..." does). --view sets the screen view's
// bottom-left world point and pixels per inch, --size the form's size, --black a black
// background; --save-drawing writes the drawing document at the end.
//
// --glyph draws the strokes of each character of TEXT side by side and prints for each
// "U+XXXX contours N strokes M advance A".
//
// A registered form gets --drawing FILE and --view X,Y,PPI among its own options.
//
// formshot TDxfForm OUT.png [--kind N] [--scale S] shows the DXF units form opened with that
// units kind and scale, presses its OK and prints "answer: kind N scale S ask 0|1".
//
// Exit 0; 2 for an unknown form or option; 1 for a failure (on stderr).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/drive.h"
#include "core/systemimp.h"
#include "files/editorstart.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "shell/canvas.h"
#include "shell/drawframe.h"
#include "shell/dxfform.h"
#include "shell/modelservices.h"
#include "shell/resizemacroform.h"
#include "shell/ttf2vector.h"
#include "formshot.h"
#include "formshot_run.h"
#include "printshot.h"
#include "verb_macro_host.h"

namespace {

struct Options {
  std::string form, out, drawing, saveDrawing, glyphText, font = "Arial", lang, mif;
  std::vector<std::pair<std::string, std::string>> printOptions;  // TPrintForm's, in order
  bool tree = false;
  bool sized = false;
  std::vector<std::pair<std::string, std::string>> actions;  // in order
  std::vector<std::string> formOptions;                      // the form's own
  bool black = false;
  bool hasView = false;
  double viewX = 0, viewY = 0, viewScale = 0;
  std::string viewText;  // --view as given, for the registered forms
  int width = 640, height = 480;
  int precision = 8;
  int dxfKind = 0;
  double dxfScale = 1;
};

int Usage(const std::string& reason) {
  std::fprintf(stderr, "formshot: %s\n", reason.c_str());
  std::fprintf(stderr,
               "usage: formshot FORM OUT.png [--drawing FILE] [--view X,Y,PPI] [--size WxH] "
               "[--black] [--save-drawing PATH]\n"
               "       formshot --glyph TEXT OUT.png [--font NAME] [--precision N]\n");
  return 2;
}

bool ParseNumbers(const std::string& text, char separator, std::vector<double>& out) {
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, separator)) {
    char* end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0') return false;
    out.push_back(v);
  }
  return true;
}

// The forms shown over the drawing frame that runs --drawing.
bool DrawnOnFrame(const std::string& form) {
  return form == "DrawFrame" || form == "TPrintForm" || form == "TResizeMacroForm";
}

// Exit code of the parse (0 when it went through).
int Parse(int argc, char** argv, Options& o) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    bool takesValue = false;
    // A registered form takes its own options, whatever their names.
    const bool ownOptions = !positional.empty() && formshot::Find(positional[0]);
    if (IsPrintShotOption(a, takesValue) && !ownOptions) {
      if (takesValue && !value(v)) return Usage(a + " needs a value");
      o.printOptions.emplace_back(a, v);
    } else if (a == "--mif") {
      if (!value(o.mif)) return Usage(a + " needs a value");
    } else if (a == "--tree") {
      o.tree = true;
    } else if (a == "--lang") {
      if (!value(o.lang)) return Usage(a + " needs a value");
    } else if (a == "--click" || a == "--double-click" || a == "--text" || a == "--select" || a == "--key") {
      if (!value(v)) return Usage(a + " needs a value");
      o.actions.emplace_back(a, v);
    } else if (a == "--black") {
      o.black = true;
    } else if (a == "--drawing" || a == "--save-drawing" || a == "--font" || a == "--glyph") {
      if (!value(v)) return Usage(a + " needs a value");
      if (a == "--drawing") o.drawing = v;
      if (a == "--save-drawing") o.saveDrawing = v;
      if (a == "--font") o.font = v;
      if (a == "--glyph") {
        o.form = "--glyph";
        o.glyphText = v;
      }
    } else if (a == "--view") {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, ',', n) || n.size() != 3 || n[2] <= 0)
        return Usage("--view needs X,Y,PPI");
      o.hasView = true;
      o.viewText = v;
      o.viewX = n[0];
      o.viewY = n[1];
      o.viewScale = n[2];
    } else if (a == "--size") {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, 'x', n) || n.size() != 2 || n[0] < 1 || n[1] < 1 ||
          n[0] > 10000 || n[1] > 10000)
        return Usage("--size needs WxH");
      o.width = static_cast<int>(n[0]);
      o.height = static_cast<int>(n[1]);
      o.sized = true;
    } else if (a == "--kind" && !ownOptions) {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, ',', n) || n.size() != 1) return Usage(a + " needs a number");
      o.dxfKind = static_cast<int>(n[0]);
    } else if (a == "--precision") {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, ',', n) || n.size() != 1) return Usage("--precision needs N");
      o.precision = static_cast<int>(n[0]);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // The form's own option, with its value when one follows.
      o.formOptions.push_back(a);
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0 && positional.size() >= 2)
        o.formOptions.push_back(args[++i]);
    } else {
      positional.push_back(a);
    }
  }
  if (o.form == "--glyph") {
    if (positional.size() != 1) return Usage("--glyph needs TEXT and OUT.png");
    o.out = positional[0];
    return 0;
  }
  if (positional.size() != 2) return Usage("FORM and OUT.png are needed");
  o.form = positional[0];
  o.out = positional[1];
  if (o.form == "TDxfForm") {
    // --scale is the units form's own number here, not the print preview's choice.
    for (const auto& [option, v] : o.printOptions) {
      std::vector<double> n;
      if (option != "--scale") return Usage("unknown option " + option);
      if (!ParseNumbers(v, ',', n) || n.size() != 1) return Usage("--scale needs a number");
      o.dxfScale = n[0];
    }
    o.printOptions.clear();
  } else if (o.dxfKind) {
    return Usage("--kind is an option of TDxfForm");
  }
  if (o.form == "TEditArrowForm") {
    // --mode is the arrow editor's own.
    for (const auto& [option, v] : o.printOptions) {
      o.formOptions.push_back(option);
      if (!v.empty()) o.formOptions.push_back(v);
    }
    o.printOptions.clear();
  }
  if (!DrawnOnFrame(o.form) && o.form != "TDxfForm" && !formshot::Find(o.form))
    return Usage("unknown form " + o.form);
  if ((DrawnOnFrame(o.form) || o.form == "TDxfForm") && !o.formOptions.empty())
    return Usage("unknown option " + o.formOptions.front());
  if (!o.printOptions.empty() && o.form != "TPrintForm")
    return Usage(o.printOptions.front().first + " is an option of TPrintForm");
  if (!o.mif.empty() && o.form != "TResizeMacroForm") return Usage("--mif is an option of TResizeMacroForm");
  return 0;
}

int Glyphs(const Options& o) {
  TTTFToVectorConverter converter;
  converter.SetFont(QFont(QString::fromStdString(o.font)));
  converter.SetPrecision(o.precision);
  const std::u32string text = QString::fromUtf8(o.glyphText.c_str()).toStdU32String();
  constexpr int cell = 128;
  QImage image(std::max<int>(1, static_cast<int>(text.size())) * cell, cell, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  const double scale = 96.0 / TTTFToVectorConverter::OutlineSize;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int code = static_cast<int>(text[k]);
    const std::unique_ptr<TStrokeCollection> strokes = converter.GetCharacterGlyphs(code);
    const int contours = strokes ? strokes->NumGlyphs() : 0;
    const int count = strokes ? strokes->Count() : 0;
    std::printf("U+%04X contours %d strokes %d advance %g\n", static_cast<unsigned>(code), contours,
                count, converter.Metrics().cellIncX);
    const double ox = static_cast<double>(k) * cell + 16, oy = cell - 24;
    for (int i = 0; i < count; ++i) {
      const TFontStroke& s = strokes->Stroke(i);
      painter.drawLine(QPointF(ox + s.Pt1.x() * scale, oy - s.Pt1.y() * scale),
                       QPointF(ox + s.Pt2.x() * scale, oy - s.Pt2.y() * scale));
    }
  }
  painter.end();
  if (!image.save(QString::fromStdString(o.out), "PNG")) {
    std::fprintf(stderr, "formshot: cannot write %s\n", o.out.c_str());
    return 1;
  }
  return 0;
}

int DrawFrameShot(const Options& o) {
  // The editor's core with its services, then the shell's services.
  int result = 0;
  std::ostream discard(nullptr);  // what the run prints is not wanted here
  EditorRun editor(discard);
  DriveRun& run = editor.Run();
  std::string error;
  if (!run.Start(DriveOptions(), error)) {
    std::fprintf(stderr, "formshot: %s\n", error.c_str());
    return 1;
  }
  ShellServices services;
  services.fonts.FillFromSystem();
  services.Install();
  {
    DrawFrame frame;
    frame.resize(o.width, o.height);
    frame.Graphics().SetWhiteBackground(!o.black);
    frame.InstallAsScreen();
    run.Session().Window().frame = &frame;
    DrawingIfc().InitLayers(*CurrentDrawing());
    if (!o.drawing.empty()) {
      bool failed = false;
      if (!RunMacroThroughCore(run, o.drawing, failed)) {
        std::fprintf(stderr, "formshot: the drawing %s did not run\n", o.drawing.c_str());
        result = 1;
      } else if (failed) {
        std::fprintf(stderr, "formshot: the drawing %s failed\n", o.drawing.c_str());
        result = 1;
      }
    }
    if (o.hasView) {
      GraphicsTabData& view = frame.Graphics().View();
      view.originX = o.viewX;
      view.originY = o.viewY;
      view.scale = o.viewScale;
    }
    if (o.form == "TResizeMacroForm") {
      TResizeMacroForm form;
      if (!o.mif.empty() && !form.Editor().Load(AnsiString(o.mif))) result = 1;
      form.ShowState();
      form.show();
      QApplication::processEvents();
      if (!form.grab().save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(stderr, "formshot: cannot write %s\n", o.out.c_str());
        result = 1;
      }
    } else {
      frame.show();
      frame.Invalidate();
      QApplication::processEvents();
      if (o.form == "TPrintForm") {
        if (result == 0) result = PrintFormShot(o.printOptions, o.out);
      } else if (!frame.grab().save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(stderr, "formshot: cannot write %s\n", o.out.c_str());
        result = 1;
      }
    }
    run.Session().Window().frame = nullptr;
  }
  services.Uninstall();
  if (!o.saveDrawing.empty()) {
    try {
      if (!WriteTextFile(AnsiString(o.saveDrawing), DrawingToYaml(*CurrentDrawing(), false)->ToText())) {
        std::fprintf(stderr, "formshot: cannot write %s\n", o.saveDrawing.c_str());
        result = 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "formshot: cannot write %s: %s\n", o.saveDrawing.c_str(), e.what());
      result = 1;
    }
  }
  return result;
}

int DxfFormShot(const Options& o) {
  std::ostream discard(nullptr);
  EditorRun run(discard);
  std::string error;
  if (!run.Start(DriveOptions(), error)) {
    std::fprintf(stderr, "formshot: %s\n", error.c_str());
    return 1;
  }
  TDxfForm form(nullptr, o.dxfScale, o.dxfKind);
  form.show();
  QApplication::processEvents();
  int result = 0;
  if (!form.grab().save(QString::fromStdString(o.out), "PNG")) {
    std::fprintf(stderr, "formshot: cannot write %s\n", o.out.c_str());
    result = 1;
  }
  if (form.OkButtonClick())
    std::printf("answer: kind %d scale %s ask %d\n", form.Kind(), FloatToStrGeneral(form.Scale()).c_str(),
                form.AskAgain() ? 1 : 0);
  return result;
}

int Show(const Options& options) {
  if (options.form == "--glyph") return Glyphs(options);
  if (DrawnOnFrame(options.form)) return DrawFrameShot(options);
  if (options.form == "TDxfForm") return DxfFormShot(options);
  formshot::RunOptions run;
  run.form = options.form;
  run.out = options.out;
  run.lang = options.lang;
  run.tree = options.tree;
  run.sized = options.sized;
  run.width = options.width;
  run.height = options.height;
  run.actions = options.actions;
  run.formOptions = options.formOptions;
  if (!options.drawing.empty()) {
    run.formOptions.push_back("--drawing");
    run.formOptions.push_back(options.drawing);
  }
  if (options.hasView) {
    run.formOptions.push_back("--view");
    run.formOptions.push_back(options.viewText);
  }
  if (!options.saveDrawing.empty()) {
    run.formOptions.push_back("--save-drawing");
    run.formOptions.push_back(options.saveDrawing);
  }
  return formshot::RunForm(run);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int code = Parse(argc, argv, options)) return code;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The arguments are formshot's own: Qt must not take a form option such as "--style N".
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int result = 1;
  try {
    result = Show(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formshot: %s\n", e.what());
  }
  ReleaseShellPrinter();  // before the application object goes
  return result;
}
