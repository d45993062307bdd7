// The measurement forms: the table editor's values in display units, what it collects back, its
// printed page (escaped, in a private folder, opened as a local file), the dialog service's
// table editor; the macro's entry grid with its rows, pictures and notes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/files.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macrointerfaces.h"
#include "macro/macroserve.h"
#include "model/drawing.h"
#include "shell/pictureforms.h"
#include "model/dialogabs.h"
#include "qt_environment.h"
#include "shell/dialogimp.h"
#include "shell/measureforms.h"

namespace {

// Records the messages Print shows and the errors of refused values.
class MessageDialogs : public DialogAbs {
 public:
  // The caption comes first and the text follows a bar, so one string checks both. ShowError puts
  // the fixed word Error in the caption's place, and the shared list keeps the order in which
  // messages and errors arrive.
  void ShowMessage(const AnsiString& text, const AnsiString& caption) override {
    messages.push_back(caption.str() + "|" + text.str());
  }
  void ShowError(const AnsiString& text) override { messages.push_back("Error|" + text.str()); }
  std::vector<std::string> messages;
};

class MeasureFormsTest : public ::testing::Test {
 protected:
  // The recorder goes in after the session is installed and comes out before it is uninstalled. An
  // invalid folder stops the test before its body, but TearDown still runs. Tests that build their
  // own DialogImp still find its messages and refusals in dialogs, because those go through
  // TheDialog.
  void SetUp() override {
    session.Install();
    ASSERT_TRUE(folder.isValid());
    TheDialog = &dialogs;
  }
  // dialogs is a member of the fixture, so the global pointer is cleared before the object it
  // points to is destroyed.
  void TearDown() override {
    TheDialog = nullptr;
    session.Uninstall();
  }
  std::string Path(const std::string& name) const { return folder.path().toStdString() + "/" + name; }
  // A table file and, unless notes is null, its notes file.
  std::string Table(const std::string& text, const char* notes = nullptr) {
    // The name is fixed: a second call in one test overwrites the first table. The notes belong to
    // it by base name, body.txt beside body.mmt, and a null notes leaves an earlier body.txt in
    // place.
    const std::string path = Path("body.mmt");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    if (notes) std::ofstream(Path("body.txt"), std::ios::binary) << notes;
    return path;
  }
  // 4 makes the forms show centimetres and 1 inches. The table holds inches either way; only the
  // cells change.
  void Metric(bool on) { session.System().Units = on ? 4 : 1; }

  HeadlessSession session;
  MessageDialogs dialogs;
  QTemporaryDir folder;
};

// The first line is the heading, with the set's name and the person's; the others are rows in
// inches. 40.125 is exact in binary, so it is a true half and shows as 40.13.
const char* const kTable =
    "Women\tAnn Lee\t0\n"
    "Bust\t12.346\tbust\tbust\n"
    "Waist\t-2.346\twaist\twaist\n"
    "Hip\t40.125\thip\thip\n";

TEST_F(MeasureFormsTest, TableShowsValuesInDisplayUnitsRoundedHalfAwayFromZero) {
  struct Case {
    bool metric;
    const char* bust;
    const char* waist;
  };
  // In inches 12.346 shows as 12.35. In centimetres it is 12.346 * 2.54 = 31.35884, shown as
  // 31.36, and -2.346 becomes -5.95884, shown as -5.96. The units are set before the form is
  // loaded, since loading fills the cells.
  for (const Case& c : {Case{false, "12.35", "-2.35"}, Case{true, "31.36", "-5.96"}}) {
    Metric(c.metric);
    TMmtForm form;
    EXPECT_EQ(form.windowTitle(), "Measurement Table");
    EXPECT_EQ(form.size(), QSize(525, 365));
    ASSERT_TRUE(form.LoadTable(AnsiString(Table(kTable))));
    QTableWidget* grid = form.Grid();
    // Four lines give three rows, because the heading takes none. ASSERT stops here on a wrong
    // count, as item() returns null for a row that does not exist.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Measurement");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Value");
    EXPECT_EQ(grid->item(0, 0)->text(), "Bust");
    EXPECT_EQ(grid->item(0, 1)->text(), c.bust) << c.metric;
    EXPECT_EQ(grid->item(1, 1)->text(), c.waist) << c.metric;
    EXPECT_EQ(form.NameEdit()->text(), "Ann Lee");
  }
}

// CollectTable takes each cell against the stored record: 30,5 is read as 30.5, and text that is
// no number leaves the stored -2.346. Reading back the two decimals of an untouched cell would
// turn 40.125 into 40.13 just by opening and saving a table.
TEST_F(MeasureFormsTest, CollectTableReadsEditsAndKeepsWhatIsNoNumber) {
  TMmtForm form;
  form.LoadTable(AnsiString(Table(kTable)));
  form.NameEdit()->setText("Bea Ray");
  form.Grid()->item(0, 1)->setText("30,5");   // decimal comma
  form.Grid()->item(1, 1)->setText("wide");   // not a number: the value stays
  // The hip still shows 40.13 as loaded: its 40.125 is kept, not the two decimals shown.
  EXPECT_EQ(form.CollectTable(),
            "Women\tBea Ray\t0\n"
            "Bust\t30.5\tbust\tbust\n"
            "Waist\t-2.346\twaist\twaist\n"
            "Hip\t40.125\thip\thip\n");
  // A typed value is read in the units in force when the table is collected: 100 centimetres are
  // stored as 100 / 2.54, about 39.3701 inches.
  Metric(true);
  form.Grid()->item(2, 1)->setText("100");
  form.CollectTable();
  EXPECT_NEAR(form.Table().values[2], 100 / 2.54, 1e-12);
}

TEST_F(MeasureFormsTest, PrintedPageEscapesEveryTextAndKeepsThePartsLines) {
  TMmtForm form;
  // Markup characters stand in the person's name, the measurement's name and the notes, so each
  // place that puts text into the page is checked. The notes also carry \r\n, which the page gives
  // as \n.
  form.LoadTable(AnsiString(Table("Set\tAnn & <Bo>\t0\nNeck \"base\"\t12.346\tn\tn\n", "fit <loose>\r\nsecond & last\r\n")));
  std::vector<std::string> pages;
  // The sink receives the page text itself, so it can be compared character by character without a
  // browser.
  form.pageSink = [&pages](const AnsiString& page) { pages.push_back(page.str()); };
  form.Print();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "Measurement Table Print Info|The Measurement Table will open in your web browser.  You can select the "
            "Print option from your web browser or Save as HTML.");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0],
            "<html>\n<head>\n<title>Ann &amp; &lt;Bo&gt;</title>\n<style type=\"text/css\">\n</style>\n</head>\n"
            "<body>\n<h1>Measurement table for: Ann &amp; &lt;Bo&gt;</h1><table>\n  <tr>\n    <th>Measure</th>\n"
            "    <th>Value</th>\n  </tr>\n  <tr>\n    <td>Neck &quot;base&quot;</td>\n    <td>12.35</td>\n  </tr>\n"
            "</table>\n<pre>fit &lt;loose&gt;\nsecond &amp; last\n</pre>\n</body>\n");
}

TEST_F(MeasureFormsTest, PrintedValuesAreTheRecordsAndNoNotesGiveAnEmptyBlock) {
  TMmtForm form;
  form.LoadTable(AnsiString(Table("S\tP\t0\nA\t1\ta\ta\n")));
  // The edit is only in the grid so far. PageText prints the record and still gives 1 until
  // CollectTable moves the 7 into it, so a caller that wants edits on the page must collect first.
  form.Grid()->item(0, 1)->setText("7");
  EXPECT_NE(form.PageText().str().find("<td>1</td>\n"), std::string::npos);  // not yet collected
  form.CollectTable();
  const std::string page = form.PageText().str();
  EXPECT_NE(page.find("<td>7</td>\n"), std::string::npos) << page;
  EXPECT_NE(page.find("<pre></pre>\n</body>\n"), std::string::npos) << page;
  EXPECT_EQ(page.find("</html>"), std::string::npos);
}

TEST_F(MeasureFormsTest, PrintOpensThePageFromAPrivateFolder) {
  TMmtForm form;
  form.LoadTable(AnsiString(Table(kTable)));
  // pageSink is left unset here, so Print goes on to open a file URL. The handler takes that URL
  // in place of the desktop's browser and keeps it for the checks.
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  form.Print();
  // The handler is removed before the next ASSERT: a failed one returns at once, and Qt would be
  // left with a pointer to the destroyed catcher.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1u);
  const std::filesystem::path file = catcher.urls[0].toLocalFile().toStdString();
  EXPECT_EQ(file.extension(), ".html");
  EXPECT_EQ(ReadTextFile(AnsiString(file.string())), form.PageText());
  struct stat info {};
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions; 0700 lets only the owner list or
  // enter the folder.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_NE(file.parent_path().filename().string(), "sartova-XXXXXX");
  // Two pages, two folders.
  const AnsiString other = WritePrivateTempFile(AnsiString("x"), AnsiString("MeasurementTable.html"));
  EXPECT_NE(std::filesystem::path(other.str()).parent_path(), file.parent_path());
  // Both folders outlive the calls that made them, since a browser reads the page after Print has
  // returned. The test therefore removes them itself.
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::remove_all(std::filesystem::path(other.str()).parent_path());
}

TEST_F(MeasureFormsTest, DialogServiceReturnsTheCollectedTableOnlyAfterOk) {
  DialogImp service;
  const AnsiString file(Table(kTable));
  for (const bool ok : {true, false}) {
    // The hook gets the dialog the service runs and plays the user's part. A failed ASSERT in it
    // leaves only the lambda, not the test.
    SetModalHook([ok](QDialog& d) {
      auto* form = dynamic_cast<TMmtForm*>(&d);
      ASSERT_NE(form, nullptr);
      form->Grid()->item(0, 1)->setText("13");
      form->findChild<QPushButton*>(ok ? "OkButton" : "CancelButton")->click();
    });
    const AnsiString text = service.EditMeasurementTable(file);
    SetModalHook(nullptr);
    // The 37 characters are 16 of the heading, 18 of the edited bust line and the first 3 of the
    // waist line, line breaks included.
    if (ok) EXPECT_EQ(text.str().substr(0, 37), "Women\tAnn Lee\t0\nBust\t13\tbust\tbust\nWai");
    else EXPECT_TRUE(text.IsEmpty());
  }
}

// A table with lines that cannot be read: the editor names them, shows the others, and the
// table it gives back holds them where they stood (saving from the editor once dropped them). A
// file that holds no table is refused before the form shows (saving its empty form wrote over
// the file).
TEST_F(MeasureFormsTest, TableEditorKeepsTheLinesItCannotReadAndRefusesAFileThatIsNoTable) {
  DialogImp service;
  const AnsiString file(Table("Women\tAnn Lee\t0\nBust\t12.346\tbust\tbust\nHip\tabc\thip\thip\n"
                              "Waist\t-2.346\twaist\twaist\n"));
  // The hook stays installed for the second file too, so a form opened for that file would raise
  // the count to 2.
  int shown = 0;
  SetModalHook([&shown](QDialog& d) {
    auto* form = dynamic_cast<TMmtForm*>(&d);
    ASSERT_NE(form, nullptr);
    ++shown;
    EXPECT_EQ(form->Grid()->rowCount(), 2);
    // Row 1 is the waist, although it is the fourth line of the file, because the unreadable hip
    // line takes no row. The edit must reach the waist's value, and the hip line must come back
    // between the other two.
    form->Grid()->item(1, 1)->setText("-3");
    form->findChild<QPushButton*>("OkButton")->click();
  });
  EXPECT_EQ(service.EditMeasurementTable(file),
            "Women\tAnn Lee\t0\nBust\t12.346\tbust\tbust\nHip\tabc\thip\thip\nWaist\t-3\twaist\twaist\n");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Measurement Table|Measurement table " + file.str() +
                                     ", line 3: 'abc' is not a valid floating point value; the line is left out, the "
                                     "other lines are used\nThe lines left out are not shown; they are saved with the "
                                     "table as they are.");
  dialogs.messages.clear();
  // This overwrites body.mmt, so the path is the same as before and only the contents differ.
  const AnsiString picture(Table("\x89PNG\r\n\x1a\n binary"));
  EXPECT_TRUE(service.EditMeasurementTable(picture).IsEmpty());
  SetModalHook(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error|" + picture.str() + " is no measurement table"});
}

// A value typed with letters is refused on OK: the table form stays open on its cell, and the
// table comes back once the value is a number.
TEST_F(MeasureFormsTest, TableFormRefusesAValueThatIsNoNumber) {
  DialogImp service;
  const AnsiString file(Table(kTable));
  int refusedAt = -1;
  // A refused OK leaves the form visible, so the hook goes on in the same run: it notes the
  // current row, types 41 and presses OK again. If the first OK were accepted, it would return
  // early and refusedAt would stay -1.
  SetModalHook([&refusedAt](QDialog& d) {
    auto* form = dynamic_cast<TMmtForm*>(&d);
    ASSERT_NE(form, nullptr);
    form->Grid()->item(2, 1)->setText("abc");
    form->findChild<QPushButton*>("OkButton")->click();
    if (!form->isVisible()) return;
    refusedAt = form->Grid()->currentRow();
    form->Grid()->item(2, 1)->setText("41");
    form->findChild<QPushButton*>("OkButton")->click();
  });
  const AnsiString text = service.EditMeasurementTable(file);
  SetModalHook(nullptr);
  EXPECT_EQ(refusedAt, 2);
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Error|'abc' is not a valid floating point value"});
  EXPECT_NE(text.str().find("Hip\t41\thip"), std::string::npos) << text.str();
}

// A JPEG picture of the size and a note in the folder.
void WriteHelp(const std::string& folder, const std::string& name, int w, int h, const char* note) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(folder + "/" + name + ".jpg"), "JPG"));
  if (note) std::ofstream(folder + "/" + name + ".txt", std::ios::binary) << note;
}

TEST_F(MeasureFormsTest, TablePicturesFromTheSetsFolderGrowTheFormWhileShown) {
  const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
  // The value is copied at once, because setenv may invalidate the pointer from getenv. After
  // that, saved only tells a set variable from an unset one.
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_DOCUMENTS_DIR", folder.path().toUtf8().constData(), 1);
  const std::string pictures = Path("Sartova/Personal Files/MeasurePictures/Women");
  std::filesystem::create_directories(pictures);
  WriteHelp(pictures, "bust", 260, 230, "Over the fullest part\r\n");
  TMmtForm form;
  form.LoadTable(AnsiString(Table(kTable)));
  // The variable is restored before the first check, so a failure below cannot carry the temporary
  // folder into later tests. The pictures still appear, since LoadTable has already used the
  // folder.
  if (saved) setenv("XDG_DOCUMENTS_DIR", savedValue.c_str(), 1);
  else unsetenv("XDG_DOCUMENTS_DIR");
  form.show();
  QApplication::processEvents();
  // The picture box starts at 200 by 200. A picture of 260 by 230 needs 60 more in width and 30
  // more in height, and the form grows by just that, to 585 by 395.
  EXPECT_EQ(form.Growth(), QSize(60, 30));
  EXPECT_EQ(form.size(), QSize(525 + 60, 365 + 30));
  EXPECT_EQ(form.Image()->size(), QSize(260, 230));
  EXPECT_EQ(form.Image()->pixmap().size(), QSize(260, 230));
  EXPECT_EQ(form.Memo()->toPlainText(), "Over the fullest part");
  form.Grid()->setCurrentCell(1, 1);  // the waist has neither
  EXPECT_TRUE(form.Image()->pixmap().isNull());
  EXPECT_TRUE(form.Memo()->toPlainText().isEmpty());
  // Closing the form takes the growth off again.
  form.reject();
  EXPECT_EQ(form.size(), QSize(525, 365));
}

TEST_F(MeasureFormsTest, EntryGridRowsPicturesAndNotes) {
  WriteHelp(folder.path().toStdString(), "chest", 240, 260, "Around the chest\r\nunder the arms\r\n");
  WriteHelp(folder.path().toStdString(), "png", 10, 10, nullptr);
  std::filesystem::rename(Path("png.jpg"), Path("png.png"));  // only .jpg is looked for
  TMeasurementForm form;
  EXPECT_EQ(form.size(), QSize(500, 325));
  EXPECT_EQ(form.RightPanel()->width(), 200);
  // The folder is set before the rows are added, because LoadRowHelp looks for its files there.
  form.pictureFolder = AnsiString(folder.path().toStdString());
  const char* rows[][3] = {{"Chest", "36.5", "chest"}, {"Arm", "22", "png"}, {"Neck", "14.25", "none"}};
  for (const auto& row : rows) {
    // The three calls that follow fill the row added last, so AddRow has to come first each time.
    form.AddRow();
    form.SetRowName(AnsiString(row[0]));
    form.SetRowValue(AnsiString(row[1]));
    form.LoadRowHelp(AnsiString(row[2]), AnsiString());
  }
  ASSERT_EQ(form.RowCount(), 3);
  EXPECT_EQ(form.Grid()->rowCount(), 3);
  EXPECT_EQ(form.RowValue(2), "14.25");
  // The picture box takes the largest picture; the form grows by what it gained in height.
  EXPECT_EQ(form.Image()->height(), 260);
  EXPECT_EQ(form.height(), 325 + 60);
  // The width of a name depends on the machine's font, so a probe label measures the longest one,
  // Chest, and the expected form width is built from it.
  QLabel probe;
  probe.setText("Chest");
  probe.adjustSize();
  EXPECT_EQ(form.width(), 240 + 4 + 2 * probe.width() + 40);
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.Image()->pixmap().size(), QSize(240, 260));
  EXPECT_EQ(form.Memo()->toPlainText(), "Around the chest\nunder the arms");
  // This row asked for png, which exists only as png.png, so both the picture and the note are
  // empty. Row 0 shows its picture again afterwards.
  form.Grid()->setCurrentCell(1, 1);
  EXPECT_TRUE(form.Image()->pixmap().isNull());
  EXPECT_TRUE(form.Memo()->toPlainText().isEmpty());
  form.Grid()->setCurrentCell(0, 0);
  EXPECT_FALSE(form.Image()->pixmap().isNull());
  form.Grid()->item(0, 1)->setText("38");
  EXPECT_EQ(form.RowValue(0), "38");
}

TEST_F(MeasureFormsTest, MacroRequestRowsComeBackAsEnteredAfterOkOnly) {
  WriteHelp(folder.path().toStdString(), "waist", 30, 20, "At the navel");
  for (const bool ok : {true, false}) {
    std::vector<MeasurementFormRow> rows{{AnsiString("Waist"), AnsiString("28.5"), AnsiString("waist"), AnsiString("Women")},
                                         {AnsiString("Hip"), AnsiString("38"), AnsiString("hip"), AnsiString("Women")}};
    std::string seen;
    SetModalHook([ok, &seen](QDialog& d) {
      auto* form = dynamic_cast<TMeasurementForm*>(&d);
      ASSERT_NE(form, nullptr);
      seen = form->windowTitle().toStdString() + "|" + form->Grid()->item(1, 0)->text().toStdString() + "|" +
             form->RowValue(0).str() + "|" + form->Memo()->toPlainText().toStdString();
      form->Grid()->item(1, 1)->setText("40,5");
      (ok ? form->OkButton() : form->CancelButton())->click();
    });
    // rows is both input and output: OK writes 40,5 back as 40.5, while a cancel leaves 38. The
    // list is built anew for each pass.
    const bool result = RunMeasurementEntry(nullptr, AnsiString("Sizes"), AnsiString(folder.path().toStdString()), rows);
    SetModalHook(nullptr);
    EXPECT_EQ(result, ok);
    EXPECT_EQ(seen, "Sizes|Hip|28.5|At the navel");
    EXPECT_EQ(rows[1].valueText, ok ? "40.5" : "38");
  }
}

TEST_F(MeasureFormsTest, MacroMeasurementRequestOnTheShellsForm) {
  DrawingData drawing;
  DrawingData* previous = CurrentDrawing();
  // Served requests add to the current drawing's notes, so a local drawing takes that place. The
  // previous one is put back before the local one is destroyed.
  SetCurrentDrawing(&drawing);
  DialogImp service;
  ShellPictureForms forms;
  MacroInterface& rec = TheMacroInterface();
  for (const bool ok : {true, false}) {
    PictBlockListType pictures;
    pictures.Add(PictureData{nullptr, 28.5, AnsiString("waist"), AnsiString("Waist")});
    pictures.Add(PictureData{nullptr, 38, AnsiString("hip"), AnsiString("Hip")});
    drawing.notes = "before\n";
    rec.title = "Sizes";
    rec.folder = AnsiString(folder.path().toStdString());
    rec.pictures = &pictures;
    bool refusedWhileOpen = false;
    dialogs.messages.clear();
    SetModalHook([ok, &refusedWhileOpen](QDialog& d) {
      auto* form = dynamic_cast<TMeasurementForm*>(&d);
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->RowValue(0), "28.5");
      form->Grid()->item(0, 1)->setText("30");
      form->Grid()->item(1, 1)->setText("wide");
      (ok ? form->OkButton() : form->CancelButton())->click();
      // A cancel closes the form even with wide in a cell, so the hook ends here and
      // refusedWhileOpen stays false.
      if (!form->isVisible()) return;
      // A row that is no number is refused: the form stays open on its cell.
      refusedWhileOpen = form->Grid()->currentRow() == 1;
      form->Grid()->item(1, 1)->setText("39");
      form->OkButton()->click();
    });
    // The wait kind says which request ServeMacroRequest has to serve, so the title, folder and
    // pictures are filled in before it.
    rec.SetWaitKind(kWaitPictureInput);
    ServeMacroRequest(service, forms);
    SetModalHook(nullptr);
    // The interface lives on after this pass but the list does not, so the pointer is cleared
    // first.
    rec.pictures = nullptr;
    EXPECT_EQ(rec.result, ok ? 1 : 0);
    EXPECT_EQ(refusedWhileOpen, ok);
    EXPECT_EQ(dialogs.messages,
              ok ? std::vector<std::string>{"Error|'wide' is not a valid floating point value"} : std::vector<std::string>{});
    // A cancel keeps the values and the notes.
    EXPECT_EQ(pictures[0].number, ok ? 30 : 28.5);
    EXPECT_EQ(pictures[1].number, ok ? 39 : 38);
    EXPECT_EQ(drawing.notes, ok ? "before\nWaist: 30\nHip: 39\n" : "before\n");
  }
  SetCurrentDrawing(previous);
}

}  // namespace
