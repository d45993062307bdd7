// formshot FORM OUT.png [--drawing FILE] [--view X,Y,PPI] [--size WxH] [--black]
//          [--save-drawing PATH]
// formshot --glyph TEXT OUT.png [--font NAME] [--precision N]
//
// Starts the editor's services and core as the editor does, offscreen; runs the drawing (a
// macro or pattern file, as `sartcheck macro` runs it), shows the form, lets it paint and saves
// its picture. Forms: DrawFrame (the drawing canvas alone). --view sets the screen view's
// bottom-left world point and pixels per inch, --size the form's size, --black a black
// background; --save-drawing writes the drawing document at the end.
//
// --glyph draws the strokes of each character of TEXT side by side and prints for each
// "U+XXXX contours N strokes M advance A".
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

#include "builtins/builtins.h"
#include "commands/modulebuild.h"
#include "core/drive.h"
#include "core/macrocommands.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/yamldoc.h"
#include "shell/drawframe.h"
#include "shell/dxfform.h"
#include "shell/modelservices.h"
#include "shell/ttf2vector.h"
#include "verb_macro_host.h"

namespace {

struct Options {
  std::string form, out, drawing, saveDrawing, glyphText, font = "Arial";
  bool black = false;
  bool hasView = false;
  double viewX = 0, viewY = 0, viewScale = 0;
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
    if (a == "--black") {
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
    } else if (a == "--kind" || a == "--scale") {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, ',', n) || n.size() != 1) return Usage(a + " needs a number");
      if (a == "--kind") o.dxfKind = static_cast<int>(n[0]);
      else o.dxfScale = n[0];
    } else if (a == "--precision") {
      std::vector<double> n;
      if (!value(v) || !ParseNumbers(v, ',', n) || n.size() != 1) return Usage("--precision needs N");
      o.precision = static_cast<int>(n[0]);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Usage("unknown option " + a);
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
  if (o.form != "DrawFrame" && o.form != "TDxfForm") return Usage("unknown form " + o.form);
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
  // The built-in table, the core with the editor's command modules, the shell's services.
  InstallBuiltins();
  int result = 0;
  std::ostream discard(nullptr);  // what the run prints is not wanted here
  DriveRun run(discard);
  BuildCommandModules(run.Modules());
  AddMacroCommands(run.Modules().basic);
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
    frame.show();
    frame.Invalidate();
    QApplication::processEvents();
    const QPixmap shot = frame.grab();
    if (!shot.save(QString::fromStdString(o.out), "PNG")) {
      std::fprintf(stderr, "formshot: cannot write %s\n", o.out.c_str());
      result = 1;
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
  DriveRun run(discard);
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

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int code = Parse(argc, argv, options)) return code;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    if (options.form == "TDxfForm") return DxfFormShot(options);
    return options.form == "--glyph" ? Glyphs(options) : DrawFrameShot(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formshot: %s\n", e.what());
    return 1;
  }
}
