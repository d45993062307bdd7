// The print preview on a headless core and the PDF printer: scale choices, page selection,
// offsets, printing in order and by layer, the drawing left as it was on every path, and the
// printed PDF read back with poppler (pdfinfo, pdftoppm).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/yamldoc.h"
#include "qt_environment.h"
#include "shell/canvas.h"
#include "shell/dialogimp.h"
#include "shell/modelservices.h"
#include "shell/printform.h"

namespace {

// Runs a command line with a time limit; its stdout in out, its exit code returned.
int RunCommand(const std::string& command, std::string& out) {
  const std::string file = ShellTestFolder() + "/run.out";
  const int status = std::system(("timeout 120 " + command + " > " + file + " 2>/dev/null").c_str());
  std::ifstream in(file);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int PdfPages(const std::string& pdf) {
  std::string out;
  if (RunCommand("pdfinfo " + pdf, out) != 0) return -1;
  const std::size_t at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

class PrintFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    services.Install();
    drawing = CurrentDrawing();
    DrawingIfc().InitLayers(*drawing);
    pdf = ShellTestFolder() + "/form.pdf";
    std::remove(pdf.c_str());
    UsePdfPrinter(QString::fromStdString(pdf));
  }
  void TearDown() override {
    services.Uninstall();
    session.Uninstall();
  }

  ObjectClass* Rectangle(double l, double b, double r, double t, int layer = 0) {
    ObjectClass* o = drawing->NewObject(ObjectPoly);
    o->AddPoint(l, b, PointLine);
    o->AddPoint(r, b, PointLine);
    o->AddPoint(r, t, PointLine);
    o->AddPoint(l, t, PointLine);
    o->layer = layer;
    return o;
  }

  std::string Document() { return DrawingToYaml(*drawing, false)->ToText().str(); }

  HeadlessSession session;
  ShellServices services;
  DrawingData* drawing = nullptr;
  std::string pdf;
};

// The printer page of the tests is 8 x 10.5 inches (Letter less 0.25-inch margins).
TEST_F(PrintFormTest, ScaleChoices) {
  TPrintForm form(nullptr, 2, 0, 10, 5, 0);
  // The rectangle given is centred on its pages.
  EXPECT_EQ(form.Grid().columns, 2);
  EXPECT_EQ(form.Grid().rows, 1);
  EXPECT_DOUBLE_EQ(form.Grid().shiftX, 3);
  EXPECT_DOUBLE_EQ(form.Grid().shiftY, 2.75);

  form.radio50->setChecked(true);
  form.Radio50Click();
  EXPECT_EQ(form.PageFactor(), 2);
  EXPECT_EQ(form.Grid().Count(), 1);
  form.PaintBoxPaint();
  EXPECT_EQ(form.PageCount(), 1);

  form.radioFit->setChecked(true);
  form.RadioFitClick();
  EXPECT_DOUBLE_EQ(form.PageFactor(), 1.1 * 10 / 8);

  // "Scale:": 0, empty and above 100000 % leave the factor; 25 % gives 4.
  form.radioScale->setChecked(true);
  form.scale->setText("100");
  form.RadioScaleClick();
  EXPECT_TRUE(form.scale->isEnabled());
  EXPECT_EQ(form.PageFactor(), 1);
  for (const char* ignored : {"0", "", "200000"}) {
    form.scale->setText(ignored);
    form.ScaleExit();
    EXPECT_EQ(form.PageFactor(), 1) << ignored;
  }
  form.scale->setText("25");
  form.ScaleExit();
  EXPECT_EQ(form.PageFactor(), 4);
  // The edit takes digits only.
  form.scale->clear();
  form.scale->insert("1x5");
  EXPECT_EQ(form.scale->text().toStdString(), "");
}

TEST_F(PrintFormTest, WholeDrawingAtFullScaleIsNotShifted) {
  Rectangle(0, 0, 10, 5);
  TPrintForm form(nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(form.Grid().columns, 2);
  EXPECT_EQ(form.Grid().rows, 1);
  EXPECT_EQ(form.Grid().shiftX, 0);
  EXPECT_EQ(form.Grid().shiftY, 0);
  form.PaintBoxPaint();
  EXPECT_EQ(form.PageCount(), 2);
}

// Nothing to print (an empty drawing, or Print Marker without a marker piece): an empty preview,
// "No. of pages: 0", and Print and Print By Layer tell the user and print nothing.
TEST_F(PrintFormTest, NothingToPrintGivesAnEmptyPreviewAndNoPage) {
  class Messages : public DialogAbs {
   public:
    void ShowMessage(const AnsiString& text, const AnsiString& caption) override {
      said.push_back(caption.str() + ": " + text.str());
    }
    std::vector<std::string> said;
  } messages;
  DialogAbs* kept = TheDialog;
  TheDialog = &messages;
  drawing->DeleteAllObjects();
  Rectangle(0, 0, 3, 3, 2);  // a piece, but no marker piece
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    if (mode == 0) drawing->Layer(2).on = 0;  // nothing shown
    TPrintForm form(nullptr, mode, 0, 0, 0, 0);
    form.show();
    form.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(form.Grid().Count(), 0);
    form.PaintBoxPaint();
    EXPECT_EQ(form.PageCount(), 0);
    EXPECT_EQ(form.countLabel->text(), "0");
    const QImage& preview = form.PaintBox()->Image();
    int ink = 0;
    for (int y = 0; y < preview.height(); ++y)
      for (int x = 0; x < preview.width(); ++x) ink += preview.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(ink, 0) << "an empty preview";
    messages.said.clear();
    form.PrintButtonClick();
    form.PrintLayersButtonClick();
    EXPECT_EQ(messages.said, (std::vector<std::string>(2, "Print Preview: There is nothing to print")));
    EXPECT_NE(form.result(), QDialog::Accepted);
    drawing->Layer(2).on = 1;
  }
  EXPECT_FALSE(std::ifstream(pdf).good()) << "no document printed";
  TheDialog = kept;
}

TEST_F(PrintFormTest, ClickingAPageTwiceSelectsItAgain) {
  Rectangle(0, 0, 12, 15);
  TPrintForm form(nullptr, 0, 0, 0, 0, 0);
  form.resize(800, 600);
  form.show();
  QApplication::processEvents();
  ASSERT_GT(form.PaintBox()->width(), 100);
  form.PaintBoxPaint();
  const QImage before = form.PaintBox()->Image().copy();
  form.PointAtPage(1, 0);
  form.PaintBoxClick();
  EXPECT_FALSE(form.PageSelected(1, 0));
  EXPECT_TRUE(form.PageSelected(0, 0));
  form.PaintBoxPaint();
  EXPECT_NE(form.PaintBox()->Image(), before);  // hatched
  EXPECT_EQ(form.PageCount(), 3);
  form.PaintBoxClick();
  EXPECT_TRUE(form.PageSelected(1, 0));
  form.PaintBoxPaint();
  EXPECT_EQ(form.PaintBox()->Image(), before);

  // Outside the grid nothing changes; "Unselect All" and "Select All" swap.
  form.PaintBoxMouseMove(0, 0);
  form.PaintBoxClick();
  EXPECT_EQ(form.Selection(), std::vector<bool>(4, true));
  form.SelectNoneButtonClick();
  EXPECT_EQ(form.Selection(), std::vector<bool>(4, false));
  EXPECT_TRUE(form.selectAll->isVisibleTo(&form));
  EXPECT_FALSE(form.selectNone->isVisibleTo(&form));
  form.SelectAllButtonClick();
  EXPECT_EQ(form.Selection(), std::vector<bool>(4, true));
}

// Return in an edit of the shown form presses no button: the page selection stays (the scale
// edit reads its scale, which lays the pages out again) and the form neither prints nor closes.
TEST_F(PrintFormTest, ReturnInAnEditPressesNoButton) {
  Rectangle(0, 0, 12, 15);
  TPrintForm form(nullptr, 0, 0, 0, 0, 0);
  form.resize(1024, 768);
  form.show();
  QApplication::processEvents();
  form.radioScale->click();
  form.PointAtPage(1, 0);
  form.PaintBoxClick();
  const std::vector<bool> selection = form.Selection();
  ASSERT_FALSE(form.PageSelected(1, 0));
  for (QLineEdit* edit : {form.increment, form.horzOffset, form.vertOffset, form.scale}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setFocus();
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(edit, &press);
      QApplication::processEvents();
      if (edit != form.scale) {
        EXPECT_EQ(form.Selection(), selection);
      }
      EXPECT_TRUE(form.isVisible());
      EXPECT_EQ(form.result(), 0);
    }
  }
  EXPECT_EQ(PdfPages(pdf), -1);  // nothing printed
}

TEST_F(PrintFormTest, OffsetsFromTheUpDownButtons) {
  Rectangle(0, 0, 12, 15);
  TPrintForm form(nullptr, 0, 0, 0, 0, 0);
  form.PointAtPage(0, 0);
  form.PaintBoxClick();
  ASSERT_FALSE(form.PageSelected(0, 0));
  form.UpDown1Click(true);
  form.UpDown1Click(true);
  form.UpDown2Click(false);
  EXPECT_EQ(form.horzOffset->text().toStdString(), "0.5");
  EXPECT_EQ(form.vertOffset->text().toStdString(), "-0.25");
  EXPECT_DOUBLE_EQ(form.OffsetX(), 0.5);
  EXPECT_DOUBLE_EQ(form.OffsetY(), -0.25);
  // A changed offset computes the pages again, every page selected.
  EXPECT_TRUE(form.PageSelected(0, 0));
  form.increment->setText("1.5");
  form.UpDown2Click(true);
  EXPECT_EQ(form.vertOffset->text().toStdString(), "1.25");
  // The offset edits refuse what is no number.
  form.horzOffset->setText("2");
  form.horzOffset->end(false);
  form.horzOffset->insert("x");
  EXPECT_EQ(form.horzOffset->text().toStdString(), "2");
}

TEST_F(PrintFormTest, PrintsColumnsFirstOnTheSelectedPages) {
  Rectangle(0, 0, 12, 15);
  const std::string doc = Document();
  std::vector<std::pair<int, int>> printed;
  {
    TPrintForm form(nullptr, 0, 0, 0, 0, 0);
    form.columnsFirst->setChecked(true);
    form.onPagePrinted = [&](int layer, int number, const PrintedPage& page) {
      EXPECT_EQ(layer, -1);
      EXPECT_EQ(number, static_cast<int>(printed.size()) + 1);
      printed.emplace_back(page.ci, page.ri);
    };
    form.PointAtPage(1, 1);
    form.PaintBoxClick();
    form.PrintButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {1, 0}}));
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_EQ(Document(), doc);
  // The order is kept in the core for the next opening.
  EXPECT_TRUE(TheSystem->PrintRowsFirst);
  TPrintForm again(nullptr, 0, 0, 0, 0, 0);
  EXPECT_TRUE(again.columnsFirst->isChecked());
}

TEST_F(PrintFormTest, PrintByLayerStartsEachLayerOnANewPage) {
  Rectangle(0, 0, 12, 15, 0);
  Rectangle(1, 1, 2, 2, 2);
  Rectangle(3, 3, 4, 4, 5);
  drawing->Layer(5).on = 0;  // a layer that is off prints nothing
  const std::string doc = Document();
  std::vector<int> layers;
  {
    TPrintForm form(nullptr, 0, 0, 0, 0, 0);
    form.onPagePrinted = [&](int layer, int, const PrintedPage&) { layers.push_back(layer); };
    form.PrintLayersButtonClick();
  }
  EXPECT_EQ(layers, (std::vector<int>{0, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(PdfPages(pdf), 8);  // no blank page between the layers or at the end
  EXPECT_EQ(Document(), doc);
  EXPECT_EQ(drawing->Layer(5).on, 0);
}

// Opening, rescaling, offsets, page clicks, printing, Cancel and an exception while printing:
// the drawing is the same afterwards, the vertex display is back.
TEST_F(PrintFormTest, DrawingUnchangedOnEveryPath) {
  Rectangle(0.3, 0.7, 12.1, 15.9);
  Rectangle(2, 2, 5, 3, 3);
  drawing->showVertices = 1;
  const std::string doc = Document();
  auto check = [&](const char* path) {
    EXPECT_EQ(Document(), doc) << path;
    EXPECT_EQ(drawing->showVertices, 1) << path;
  };
  {
    TPrintForm form(nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(drawing->showVertices, 0);
    for (auto* radio : {form.radio50, form.radio25, form.radioFit, form.radio100}) {
      radio->setChecked(true);
      radio->click();
      form.PaintBoxPaint();
    }
    form.UpDown1Click(true);
    form.UpDown2Click(true);
    form.yardage->setChecked(true);
    form.PaintBoxPaint();
    form.PointAtPage(0, 0);
    form.PaintBoxClick();
    form.ZoomInClick();
    form.ZoomOutClick();
    form.reject();
  }
  check("cancel");
  {
    TPrintForm form(nullptr, 1, 0, 0, 0, 0);
    form.radio50->click();
    form.PrintButtonClick();
  }
  check("marker, print");
  {
    TPrintForm form(nullptr, 2, -1, 30, 20, -2);
    form.horzOffset->setText("3");
    form.onPagePrinted = [](int, int number, const PrintedPage&) {
      if (number == 2) throw std::runtime_error("stop");
    };
    EXPECT_THROW(form.PrintButtonClick(), std::runtime_error);
  }
  check("exception");
  EXPECT_EQ(PdfPages(pdf), 2);  // the document was ended
}

// The dialog service opens the form modally; "Print" prints and closes it.
TEST_F(PrintFormTest, OpenedByTheDialogService) {
  Rectangle(0, 0, 12, 15);
  DialogImp dialogs;
  bool shown = false;
  SetModalHook([&](QDialog& dialog) {
    auto* form = dynamic_cast<TPrintForm*>(&dialog);
    ASSERT_NE(form, nullptr);
    shown = true;
    EXPECT_EQ(form->Grid().Count(), 4);
    form->PrintButtonClick();
  });
  dialogs.ShowPrintPreview(2, 0, 12, 15, 0);
  SetModalHook(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_EQ(PdfPages(pdf), 4);
}

// Without a PDF file set up, each print asks for its file, proposing the drawing's name with
// ".pdf": a second print goes where the user says and leaves the first; a name typed without
// ".pdf" gets it (the drawing's own file is never written over); replacing a file asks first, and
// No asks for a name again; a cancelled question prints nothing. A file set up by Printer Setup
// takes every print.
TEST_F(PrintFormTest, EachPrintAsksForItsPdfFile) {
  Rectangle(0, 0, 5, 5);
  SetPdfFileChosen(false);
  const std::string folder = ShellTestFolder() + "/asked";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string pattern = "main() { }\n";
  std::ofstream(folder + "/skirt.pat") << pattern;
  const AnsiString before = TheSystem->FileName;
  TheSystem->FileName = AnsiString(folder + "/skirt.pat");
  // The answers of the questions in turn: a file name (empty: cancel) for the file dialog, "yes"
  // or "no" for the question whether to replace a file.
  std::vector<std::string> answers, proposed, replaced;
  SetModalHook([&](QDialog& dialog) {
    ASSERT_FALSE(answers.empty()) << "a question more than expected";
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      replaced.push_back(box->text().toStdString());
      return box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
    }
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    proposed.push_back(files->selectedFiles().value(0).toStdString());
    if (answer.empty()) return dialog.reject();
    files->selectFile(QString::fromStdString(answer));
    static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept: it takes the name typed
  });
  const struct {
    std::vector<std::string> answers;
    std::string written;  // empty: nothing printed
    std::vector<std::string> proposed;
  } prints[] = {
      {{folder + "/first"}, folder + "/first.pdf", {folder + "/skirt.pdf"}},
      {{folder + "/second.pdf"}, folder + "/second.pdf", {folder + "/skirt.pdf"}},
      {{folder + "/skirt.pat"}, folder + "/skirt.pat.pdf", {folder + "/skirt.pdf"}},
      {{folder + "/first.pdf", "no", ""}, "", {folder + "/skirt.pdf", folder + "/first.pdf"}},
      {{folder + "/second.pdf", "yes"}, folder + "/second.pdf", {folder + "/skirt.pdf"}},
      {{""}, "", {folder + "/skirt.pdf"}},
  };
  for (const auto& print : prints) {
    SCOPED_TRACE(print.answers.front());
    answers = print.answers;
    proposed.clear();
    TPrintForm form(nullptr, 2, 0, 5, 5, 0);
    form.PrintButtonClick();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(proposed, print.proposed);
    if (!print.written.empty()) {
      EXPECT_EQ(PdfPages(print.written), 1);
    }
  }
  EXPECT_EQ(replaced, (std::vector<std::string>{"first.pdf already exists. Do you want to replace it?",
                                                "second.pdf already exists. Do you want to replace it?"}));
  EXPECT_EQ(PdfPages(folder + "/first.pdf"), 1);
  std::ifstream kept(folder + "/skirt.pat");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), pattern);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 4);
  EXPECT_FALSE(PdfFileChosen());

  // Printer Setup: the file chosen there takes the next prints without a question.
  answers = {folder + "/setup.pdf"};
  {
    TPrintForm form(nullptr, 2, 0, 5, 5, 0);
    form.PrinterSetupButtonClick();
    form.PrintButtonClick();
  }
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(PdfPages(folder + "/setup.pdf"), 1);
  SetModalHook(nullptr);
  TheSystem->FileName = before;
}

// A new drawing, named by the default name in any case, translated or not, proposes the printer's
// file rather than a file of that name.
TEST_F(PrintFormTest, NewDrawingProposesThePrintersFile) {
  Rectangle(0, 0, 5, 5);
  SetPdfFileChosen(false);
  const AnsiString savedName = TheSystem->FileName, savedDefault = DefaultFileName();
  SetDefaultFileName("OHNENAME.PAT");
  std::vector<std::string> proposed;
  SetModalHook([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    proposed.push_back(files->selectedFiles().value(0).toStdString());
    dialog.reject();
  });
  for (const char* name : {"NONAME.PAT", "noname.pat", "OHNENAME.PAT", "ohnename.pat"}) {
    SCOPED_TRACE(name);
    TheSystem->FileName = name;
    proposed.clear();
    TPrintForm form(nullptr, 2, 0, 5, 5, 0);
    form.PrintButtonClick();
    EXPECT_EQ(proposed, std::vector<std::string>{pdf});
  }
  SetModalHook(nullptr);
  SetDefaultFileName(savedDefault);
  TheSystem->FileName = savedName;
}

TEST_F(PrintFormTest, FormForItsTextsOnly) {
  TheSystem->PrintFileName = true;
  TheSystem->PrintRowsFirst = true;
  {
    TPrintForm form(nullptr, 3, 0, 0, 0, 0);
    EXPECT_EQ(form.Preview(), nullptr);
    EXPECT_EQ(form.windowTitle().toStdString(), "Print Preview");
    form.PrintButtonClick();
    form.PaintBoxPaint();
  }
  // Nothing of the core's print options is overwritten.
  EXPECT_TRUE(TheSystem->PrintFileName);
  EXPECT_TRUE(TheSystem->PrintRowsFirst);
}

TEST(PrintDIBTest, StretchDrawDIB) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QImage page(40, 40, QImage::Format_RGB32);
  page.fill(Qt::white);
  TPrintDIB dib;
  {
    QPainter painter(&page);
    EXPECT_TRUE(dib.StretchDrawDIB(&painter, 10, 10, 20, 20, picture));
    EXPECT_EQ(dib.result, 0);
    EXPECT_FALSE(dib.StretchDrawDIB(&painter, 0, 0, 10, 10, QImage()));
    EXPECT_EQ(dib.result, 251);
  }
  EXPECT_EQ(page.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(page.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_FALSE(dib.StretchDrawDIB(nullptr, 0, 0, 10, 10, picture));
}

// formshot from outside: the 12 x 15 outline on four letter pages, columns first; page 1 (the
// top-left page) has a mark at its top-right corner and none at its top-left, a corner of the
// whole grid.
TEST(PrintFormshotTest, TiledPdf) {
  const std::string dir = ShellTestFolder();
  const std::string mac = dir + "/wide.mac";
  std::ofstream(mac) << "main() { object o; o = newobject(\"Poly\", \"LIGHTRED\"); "
                        "addpoint(0, 0, \"line\"); addpoint(12, 0, \"line\"); "
                        "addpoint(12, 15, \"line\"); addpoint(0, 15, \"line\"); }\n";
  const std::string formshot = std::string(SART_BINARY_DIR) + "/tools/formshot/formshot";
  std::string out;
  ASSERT_EQ(RunCommand(formshot + " TPrintForm " + dir + "/p.png --drawing " + mac +
                    " --order columns --print-to " + dir + "/p.pdf",
                out),
            0);
  EXPECT_EQ(out,
            "grid 2 2 factor 1 shift 0 0\n"
            "page 1 column 1 row 1\n"
            "page 2 column 1 row 2\n"
            "page 3 column 2 row 1\n"
            "page 4 column 2 row 2\n");
  ASSERT_EQ(RunCommand("pdfinfo " + dir + "/p.pdf", out), 0);
  EXPECT_NE(out.find("Pages:           4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("612 x 792 pts"), std::string::npos) << out;
  ASSERT_EQ(RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + dir + "/p.pdf " + dir + "/page1", out), 0);
  const QImage page(QString::fromStdString(dir + "/page1.png"));
  ASSERT_EQ(page.size(), QSize(425, 550));
  // Dark pixels in the 14-pixel square inside a corner of the printable area (0.25 inch in).
  auto dark = [&](int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 14; ++y)
      for (int x = x0; x < x0 + 14; ++x)
        if (qGray(page.pixel(x, y)) < 160) ++n;
    return n;
  };
  EXPECT_GT(dark(425 - 13 - 14, 13), 3);  // top-right
  EXPECT_EQ(dark(13, 13), 0);             // top-left
  ASSERT_EQ(RunCommand(formshot + " TPrintForm " + dir + "/p.png --drawing " + mac +
                    " --scale 50 --toggle 1,1 --mode 2 --rect 0,10,5,0",
                out),
            0);
  EXPECT_EQ(out, "grid 1 1 factor 2 shift 3 8\n");
  EXPECT_EQ(RunCommand(formshot + " TPrintForm " + dir + "/p.png --order diagonal", out), 2);
  EXPECT_EQ(RunCommand(formshot + " DrawFrame " + dir + "/p.png --scale 50", out), 2);
}

// A printer makes a fill pattern of every brush it is given: a hatched piece printed on four
// pages gives one pattern a page (not one for every line drawn after it), a text with a fill
// (its strokes are lines) none, and the hatch is still there in the picture.
TEST(PrintFormshotTest, FillPatternsOncePerPageAndNoneForTexts) {
  const std::string dir = ShellTestFolder();
  const std::string formshot = std::string(SART_BINARY_DIR) + "/tools/formshot/formshot";
  auto patterns = [](const std::string& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (std::size_t at = bytes.find("/PatternType"); at != std::string::npos; at = bytes.find("/PatternType", at + 1))
      ++n;
    return n;
  };
  std::ofstream(dir + "/hatched.mac")
      << "main() { object o; object t; point p; o = newobject(\"Poly\", \"RED\"); "
         "p = addpoint(0, 0, \"line\"); p = addpoint(12, 0, \"line\"); p = addpoint(12, 15, \"line\"); "
         "p = addpoint(0, 15, \"line\"); set_obj_pattern(o, \"LTSLASH\"); "
         "t = newobject(\"text\", \"Front\", 0, 1); p = addpoint(1, 7, \"open\"); }\n";
  std::ofstream(dir + "/text.mac") << "main() { object t; point p; t = newobject(\"text\", \"Front bodice\", 0, 1); "
                                      "p = addpoint(1, 7, \"open\"); set_obj_pattern(t, \"LTSLASH\"); }\n";
  std::string out;
  ASSERT_EQ(RunCommand(formshot + " TPrintForm " + dir + "/h.png --drawing " + dir + "/hatched.mac --print-to " + dir +
                           "/hatched.pdf",
                       out),
            0);
  EXPECT_EQ(PdfPages(dir + "/hatched.pdf"), 4);
  EXPECT_EQ(patterns(dir + "/hatched.pdf"), 4);
  ASSERT_EQ(RunCommand(formshot + " TPrintForm " + dir + "/t.png --drawing " + dir + "/text.mac --print-to " + dir +
                           "/text.pdf",
                       out),
            0);
  EXPECT_EQ(patterns(dir + "/text.pdf"), 0);
  // The hatch in the piece, red lines on white, on the first page.
  ASSERT_EQ(RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + dir + "/hatched.pdf " + dir + "/hatched", out), 0);
  const QImage page(QString::fromStdString(dir + "/hatched.png"));
  ASSERT_FALSE(page.isNull());
  int red = 0, white = 0;
  for (int y = 380; y < 420; ++y)
    for (int x = 100; x < 140; ++x) {
      const QRgb c = page.pixel(x, y);
      if (qRed(c) - qGreen(c) > 40 && qRed(c) - qBlue(c) > 40) ++red;  // the hatch, smoothed
      if (qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240) ++white;
    }
  EXPECT_GT(red, 40);
  EXPECT_GT(white, 40);
}

}  // namespace
