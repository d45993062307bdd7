// formshot TPrintForm: the print preview on the PDF printer, set up from the options, its
// picture saved; "Print" or "Print By Layer" pressed with --print-to.
#include "printshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "shell/canvas.h"
#include "shell/printform.h"

namespace {

// Reads exactly count numbers separated by commas: "1,2.5" with count 2 gives 1 and 2.5, while
// "1,,2" and "1,2x" fail. out is cleared first and may be partly filled on failure, so use it only
// after true.
bool Numbers(const std::string& text, std::size_t count, std::vector<double>& out) {
  std::stringstream ss(text);
  std::string part;
  out.clear();
  while (std::getline(ss, part, ',')) {
    char* end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    if (part.empty() || *end != '\0') return false;
    out.push_back(v);
  }
  return out.size() == count;
}

// Accepts just "0" and "1"; on is unchanged when false is returned.
bool Flag(const std::string& v, bool& on) {
  if (v != "0" && v != "1") return false;
  on = v == "1";
  return true;
}

}  // namespace

// Tells a caller whether the option is known and whether a value follows. An option added to
// PrintFormShot must be listed here too, since PrintFormShot passes over unknown names without an
// error.
bool IsPrintShotOption(const std::string& option, bool& takesValue) {
  static const char* const valued[] = {"--mode", "--rect",   "--scale",  "--order",  "--labels",
                                       "--marks", "--filename", "--offset", "--toggle", "--print-to"};
  takesValue = true;
  for (const char* v : valued)
    if (option == v) return true;
  takesValue = false;
  return option == "--by-layer";
}

// Checks every option before the printer and form are touched. Returns 2 for bad options, 1 if the
// picture cannot be written and 0 otherwise.
int PrintFormShot(const std::vector<std::pair<std::string, std::string>>& options,
                  const std::string& out) {
  int mode = 0;
  std::vector<double> rect{0, 0, 0, 0}, n;
  std::string scaleChoice = "100", printTo;
  bool byLayer = false;
  std::vector<std::pair<int, int>> toggles;
  // The has flags separate an option given as 0 from one not given, which leaves the form's own
  // setting alone.
  bool hasOrder = false, columns = false, hasLabels = false, labels = false, hasMarks = false,
       marks = false, hasName = false, name = false, hasOffset = false;
  double offsetH = 0, offsetV = 0;
  auto bad = [](const std::string& option) {
    std::fprintf(stderr, "formshot: bad value of %s\n", option.c_str());
    return 2;
  };
  for (const auto& [option, value] : options) {
    if (option == "--mode") {
      if (value != "0" && value != "1" && value != "2") return bad(option);
      // The test above leaves one digit, so "2" gives 2.
      mode = value[0] - '0';
    } else if (option == "--rect") {
      if (!Numbers(value, 4, rect)) return bad(option);
    } else if (option == "--scale") {
      // Not checked here: a value other than 100, 50, 25 or fit goes into the form's scale field
      // as it stands.
      scaleChoice = value;
    } else if (option == "--order") {
      if (value != "rows" && value != "columns") return bad(option);
      hasOrder = true;
      columns = value == "columns";
    } else if (option == "--labels") {
      if (!Flag(value, labels)) return bad(option);
      hasLabels = true;
    } else if (option == "--marks") {
      if (!Flag(value, marks)) return bad(option);
      hasMarks = true;
    } else if (option == "--filename") {
      if (!Flag(value, name)) return bad(option);
      hasName = true;
    } else if (option == "--offset") {
      if (!Numbers(value, 2, n)) return bad(option);
      hasOffset = true;
      offsetH = n[0];
      offsetV = n[1];
    } else if (option == "--toggle") {
      // Pages count from 1, and a fraction is cut off below, so 2.7 becomes 2. The grid is not
      // known yet, so there is no upper limit here.
      if (!Numbers(value, 2, n) || n[0] < 1 || n[1] < 1) return bad(option);
      toggles.emplace_back(static_cast<int>(n[0]), static_cast<int>(n[1]));
    } else if (option == "--print-to") {
      printTo = value;
    } else if (option == "--by-layer") {
      byLayer = true;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (byLayer && printTo.empty()) {
    std::fprintf(stderr, "formshot: --by-layer needs --print-to\n");
    return 2;
  }

  // Always the PDF printer; its file is the one to print to (or one nobody reads).
  UsePdfPrinter(QString::fromStdString(printTo.empty() ? out + ".pdf" : printTo));
  TPrintForm form(nullptr, mode, rect[0], rect[1], rect[2], rect[3]);
  form.resize(900, 600);
  form.show();
  QApplication::processEvents();

  if (hasLabels) form.pageLabels->setChecked(labels);
  if (hasMarks) form.alignmentMarks->setChecked(marks);
  if (hasName) form.fileName->setChecked(name);
  if (hasOrder) (columns ? form.columnsFirst : form.rowsFirst)->setChecked(true);
  // setChecked does not emit clicked, so each branch calls the click handler itself. Without
  // --scale the 100 branch still runs.
  if (scaleChoice == "100") {
    form.radio100->setChecked(true);
    form.Radio100Click();
  } else if (scaleChoice == "50") {
    form.radio50->setChecked(true);
    form.Radio50Click();
  } else if (scaleChoice == "25") {
    form.radio25->setChecked(true);
    form.Radio25Click();
  } else if (scaleChoice == "fit") {
    form.radioFit->setChecked(true);
    form.RadioFitClick();
  } else {
    form.radioScale->setChecked(true);
    // The text is set before the handler runs, so the handler finds the new value.
    form.scale->setText(QString::fromStdString(scaleChoice));
    form.RadioScaleClick();
  }
  if (hasOffset) {
    // Twelve significant digits keep 1234.5678 whole; the default six would give 1234.57.
    form.horzOffset->setText(QString::number(offsetH, 'g', 12));
    form.vertOffset->setText(QString::number(offsetV, 'g', 12));
  }
  const PageGrid& g = form.Grid();
  std::printf("grid %d %d factor %g shift %g %g\n", g.columns, g.rows, form.PageFactor(), g.shiftX,
              g.shiftY);
  for (const auto& [c, r] : toggles) {
    // The option counts from 1 and its rows run opposite to the grid's. With 3 rows, row 1 becomes
    // index 2 and row 3 becomes index 0.
    form.PointAtPage(c - 1, g.rows - r);
    // The click takes no position, so PointAtPage has to choose the page first.
    form.PaintBoxClick();
  }
  QApplication::processEvents();
  int result = 0;
  const QPixmap shot = form.grab();
  if (!shot.save(QString::fromStdString(out), "PNG")) {
    std::fprintf(stderr, "formshot: cannot write %s\n", out.c_str());
    // A failed save sets the exit code but does not stop the printing below.
    result = 1;
  }
  if (!printTo.empty()) {
    const int rows = g.rows;
    // Set before the button handlers run, so it is there for the first page. rows is copied into
    // the callback.
    form.onPagePrinted = [rows](int layer, int number, const PrintedPage& page) {
      if (layer >= 0) std::printf("layer %d ", layer);
      // Turns the indexes back into the numbering of --toggle: with 3 rows, ri 2 prints as row 1.
      std::printf("page %d column %d row %d\n", number, page.ci + 1, rows - page.ri);
    };
    if (byLayer) form.PrintLayersButtonClick();
    else form.PrintButtonClick();
  }
  std::fflush(stdout);
  return result;
}
