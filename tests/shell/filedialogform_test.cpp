// The file browser on temporary folders: the proposed name, saving (typed folders, a typed or
// the selected type's extension, the note and the chosen picture beside the file), the back
// stack, the list's order, icons and table-name filter, previews from the base or the kind's
// default, suggestions, the slide show, "New Directory" and the closing steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "core/saving.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/drawing.h"
#include "model/object.h"
#include "dialog_fixture.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"
#include "shell/filedialogform.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileDialogFormTest : public DialogServiceTest {
 protected:
  void SetUp() override {
    DialogServiceTest::SetUp();
    answer = [this](QDialog& d) {
      if (auto* box = qobject_cast<QMessageBox*>(&d)) {
        boxes.push_back(QStringToAnsi(box->text()));
        box->accept();
        return;
      }
      if (entryAnswer) entryAnswer(d);
      else d.reject();
    };
    dir = ShellTestFolder() + "/browser_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir + "/T");
    record.name = "Patterns";
    record.kinds = {Kind("Pattern Files", "Pattern", "pat"), Kind("Hpgl File", "Pattern", "hpgl"),
                    Kind("DXF File", "Dxf", "dxf")};
    record.folder = AnsiString(dir + "/T/");
    record.openCaption = "Open";
    record.saveCaption = "Save File";
  }
  void TearDown() override {
    form.reset();
    DialogServiceTest::TearDown();
  }
  PatExtType Kind(const char* caption, const char* word, const char* ext) const {
    PatExtType k;
    k.caption = caption;
    k.path = AnsiString(dir + "/" + word);
    k.extension = ext;
    return k;
  }
  TFileDialogForm& Make(bool open, const AnsiString& name = AnsiString(), const AnsiString& note = AnsiString()) {
    form.reset();  // forms hold the mouse guard: the old one goes first
    form = std::make_unique<TFileDialogForm>(nullptr, note, name, record, open);
    form->FormShow();
    return *form;
  }
  void Touch(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void Picture(const std::string& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG")) << path;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : form->Entries()) out.push_back(e.name.str());
    return out;
  }
  int Row(const char* name) const {
    for (std::size_t i = 0; i < form->Entries().size(); ++i)
      if (form->Entries()[i].name == name) return static_cast<int>(i);
    return -1;
  }
  std::string T(const std::string& rest = "") const { return dir + "/T" + rest; }

  std::vector<std::string> boxes;
  std::function<void(QDialog&)> entryAnswer;
  std::string dir;
  PatDirType record;
  std::unique_ptr<TFileDialogForm> form;
};

TEST_F(FileDialogFormTest, ProposedNameInSaveMode) {
  EXPECT_EQ(Make(false, "NONAME.PAT").NameBox()->text(), "");
  EXPECT_TRUE(form->OpenButton()->isHidden());
  EXPECT_FALSE(form->SaveButton()->isEnabled());  // nothing to save yet
  EXPECT_EQ(form->windowTitle(), "Save File");
  Touch(T("/sub/old.pat"));
  Make(false, AnsiString(T("/sub/old.pat")));
  EXPECT_EQ(form->NameBox()->text(), "old.pat");
  EXPECT_EQ(form->CurrentFolder(), T("/sub"));  // the proposed name's folder is entered
  EXPECT_TRUE(form->SaveButton()->isEnabled());
}

TEST_F(FileDialogFormTest, SavePathsTypedFolderAndSelectedExtension) {
  fs::create_directories(T("/shown"));
  struct Case {
    std::string typed;
    int type;
    std::string expected;
  };
  const Case cases[] = {
      {"x", 0, T("/shown/x.pat")},
      {"x.foo", 0, T("/shown/x.pat")},             // an extension of no kind is replaced
      {"x.foo", 1, T("/shown/x.hpgl")},            // by the selected type's
      {"x.dxf", 0, T("/shown/x.dxf")},             // a kind's extension chooses the kind
      {"x.DXF", 1, T("/shown/x.DXF")},
      {"x.plt", 0, T("/shown/x.plt")},             // the plot file's other name
      {"sub/x.foo", 0, T("/shown/sub/x.pat")},     // a relative folder lies in the shown one
      {dir + "/elsewhere/y.pat", 2, dir + "/elsewhere/y.pat"},  // an absolute folder wins
  };
  for (const Case& c : cases) {
    Make(false);
    ASSERT_TRUE(form->EnterFolder(AnsiString(T("/shown"))));
    form->TypeList()->setCurrentIndex(c.type);
    form->NameBox()->setText(QString::fromStdString(c.typed));
    form->NoteMemo()->setPlainText("line 1\r\nline 2");
    ASSERT_TRUE(form->SaveClick()) << c.typed;
    EXPECT_EQ(form->ResultPath(), c.expected) << c.typed;
    EXPECT_EQ(record.folder, ExtractFolderPart(AnsiString(c.expected)) + "/");
    const std::string note = fs::path(c.expected).replace_extension(".txt").string();
    EXPECT_EQ(ReadTextFile(AnsiString(note)), "line 1\nline 2") << note;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FileDialogFormTest, NoNoteFileWithoutANoteAndTheChosenPictureBesideTheSavedFile) {
  Picture(dir + "/chosen.jpg", 40, 20);
  Make(false);
  form->ChoosePicture(AnsiString(dir + "/chosen.jpg"));
  EXPECT_EQ(form->Picture()->geometry(), QRect(0, 62, 250, 125));
  form->NameBox()->setText("new/p");
  ASSERT_TRUE(form->SaveClick());
  EXPECT_EQ(form->ResultPath(), T("/new/p.pat"));
  EXPECT_FALSE(fs::exists(T("/new/p.txt")));
  EXPECT_EQ(fs::file_size(T("/new/p.jpg")), fs::file_size(dir + "/chosen.jpg"));
  EXPECT_FALSE(fs::exists(T("/new/p.pat")));  // the drawing itself is the caller's
  // The save prompt is a hint, not a note: an older note beside the file stays.
  Touch(T("/new/q.txt"), "older note");
  Make(false, AnsiString(), "Enter a file to save");
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "");
  EXPECT_EQ(form->NoteMemo()->placeholderText(), "Enter a file to save");
  form->NameBox()->setText("new/q");
  ASSERT_TRUE(form->SaveClick());
  EXPECT_EQ(ReadTextFile(AnsiString(T("/new/q.txt"))), "older note");
  form->NameBox()->setText("new/r");
  ASSERT_TRUE(form->SaveClick());
  EXPECT_FALSE(fs::exists(T("/new/r.txt")));
  // In a folder that cannot be written the note is not reported: the caller's save is.
  Touch(dir + "/blocked");
  Make(false, AnsiString(), "the drawing's notes");
  form->NameBox()->setText(QString::fromStdString(dir + "/blocked/s"));
  ASSERT_TRUE(form->SaveClick());
  EXPECT_EQ(form->ResultPath(), dir + "/blocked/s.pat");
  EXPECT_TRUE(boxes.empty());
}

// The note written beside any other file (a measurement table's) keeps the note file it
// replaces as NAME.txt.bak; the same note saved again leaves both as they are.
TEST_F(FileDialogFormTest, TheNoteKeepsTheNoteFileItReplaces) {
  Touch(T("/misses.txt"), "the user's note");
  for (int save = 0; save < 2; ++save) {
    Make(false, AnsiString(), "Created on  2026-12-14\n");
    form->NameBox()->setText("misses");
    form->SaveButton()->click();
    EXPECT_EQ(form->ResultPath(), T("/misses.pat"));
    EXPECT_EQ(ReadTextFile(AnsiString(T("/misses.txt"))), "Created on  2026-12-14\n");
    EXPECT_EQ(ReadTextFile(AnsiString(T("/misses.txt.bak"))), "the user's note");
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FileDialogFormTest, BackReturnsAndTheStackDoesNotGrow) {
  fs::create_directories(T("/A"));
  fs::create_directories(T("/B"));
  Make(true);
  const AnsiString start = form->CurrentFolder();
  const std::size_t depth = form->BackStack().size();
  ASSERT_TRUE(form->EnterFolder(AnsiString(T("/A"))));
  ASSERT_TRUE(form->EnterFolder(AnsiString(T("/B"))));
  EXPECT_FALSE(form->EnterFolder(AnsiString(T("/B"))));  // the current folder: nothing
  EXPECT_FALSE(form->EnterFolder(AnsiString()));
  EXPECT_EQ(form->BackStack().size(), depth + 2);
  form->BackClick();
  EXPECT_EQ(form->CurrentFolder(), T("/A"));
  EXPECT_EQ(form->BackStack().size(), depth + 1);
  form->BackClick();
  EXPECT_EQ(form->CurrentFolder(), start);
  EXPECT_EQ(form->BackStack().size(), depth);
  EXPECT_EQ(form->PathBox()->text(), "T/");  // the last component of the record's "T/"
  // Up goes to the folder above at the first click, also from a folder kept with its "/".
  form->UpClick();
  EXPECT_EQ(form->CurrentFolder(), dir);
  EXPECT_EQ(form->PathBox()->text().toStdString(), fs::path(dir).filename().string());
  form->UpClick();
  EXPECT_EQ(form->CurrentFolder(), fs::path(dir).parent_path().string());
}

// A path typed in the location box (Enter) or in the name box (Open): a folder is entered, a
// file opens (its name may leave out the type's extension, and may lie in the shown folder);
// anything else is reported and changes nothing.
TEST_F(FileDialogFormTest, TypedPathsOpenOrEnter) {
  Touch(dir + "/other/far.pat");
  Touch(T("/near.pat"));
  auto enter = [this](const std::string& typed) {
    form->PathBox()->setText(QString::fromStdString(typed));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->PathBox(), &key);
  };
  Make(true);
  enter(dir + "/other");
  EXPECT_EQ(form->CurrentFolder(), dir + "/other");
  EXPECT_EQ(form->PathBox()->text(), "other");
  EXPECT_EQ(form->result(), 0) << "still open";
  // A file in the location box opens at once.
  bool accepted = false;
  QObject::connect(form.get(), &QDialog::accepted, [&accepted] { accepted = true; });
  enter(T("/near.pat"));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(form->ResultPath(), T("/near.pat"));
  EXPECT_EQ(record.folder, T("/"));

  const struct {
    const char* typed;  // in the name box, the form showing T/
    bool opens;
    std::string result, folder;
  } cases[] = {
      {"near", true, T("/near.pat"), T("/")},
      {"near.pat", true, T("/near.pat"), T("/")},
      {"../other/far", true, dir + "/other/far.pat", dir + "/other/"},
      {"", false, "", T("/")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    record.folder = AnsiString(T("/"));
    Make(true);
    form->NameBox()->setText(c.typed);
    EXPECT_EQ(form->OpenClick(), c.opens);
    if (c.opens) {
      EXPECT_EQ(fs::path(form->ResultPath().str()).lexically_normal().string(), c.result);
    }
    EXPECT_EQ(fs::path(record.folder.str()).lexically_normal().string(), c.folder);
  }
  Make(true);
  form->NameBox()->setText(QString::fromStdString(dir + "/other/far.pat"));
  EXPECT_TRUE(form->OpenClick());
  EXPECT_EQ(form->ResultPath(), dir + "/other/far.pat");
  form->NameBox()->setText(QString::fromStdString(dir + "/other"));
  EXPECT_FALSE(form->OpenClick());
  EXPECT_EQ(form->CurrentFolder(), dir + "/other");
  // Typing enables Open.
  Make(true);
  EXPECT_FALSE(form->OpenButton()->isEnabled());
  form->NameBox()->setFocus();
  QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
  QApplication::sendEvent(form->NameBox(), &n);
  EXPECT_TRUE(form->OpenButton()->isEnabled());
  // Nothing there: the user is told; the folder and the result stay.
  const AnsiString shown = form->CurrentFolder();
  form->NameBox()->setText("missing");
  EXPECT_FALSE(form->OpenClick());
  enter(dir + "/nowhere");
  EXPECT_EQ(form->CurrentFolder(), shown);
  EXPECT_EQ(form->ResultPath(), "");
  EXPECT_EQ(boxes, (std::vector<std::string>{"File not found\nmissing", "File not found\n" + dir + "/nowhere"}));
  // Saving: a typed file's folder is entered and its name goes to the name box.
  Make(false);
  enter(dir + "/other/far.pat");
  EXPECT_EQ(form->CurrentFolder(), dir + "/other");
  EXPECT_EQ(form->NameBox()->text(), "far.pat");
}

// Without a login name the personal tab shows the home label, not an empty caption.
TEST_F(FileDialogFormTest, PersonalTabWithoutALoginName) {
  const char* keep[] = {std::getenv("USER"), std::getenv("USERNAME")};
  const std::string user = keep[0] ? keep[0] : "", username = keep[1] ? keep[1] : "";
  unsetenv("USER");
  unsetenv("USERNAME");
  Make(false);
  ASSERT_GE(form->Tabs()->count(), 1);
  for (int i = 0; i < form->Tabs()->count(); ++i) EXPECT_FALSE(form->Tabs()->tabText(i).isEmpty()) << i;
  EXPECT_EQ(form->Tabs()->tabText(form->Tabs()->count() - 1), "[Home]");
  if (keep[0]) setenv("USER", user.c_str(), 1);
  if (keep[1]) setenv("USERNAME", username.c_str(), 1);
}

TEST_F(FileDialogFormTest, ListFoldersFirstByUpperCasedPathWithIcons) {
  for (const char* f : {"b.pat", "A.pat", "c.PAT", "skip.txt", "drawing.dxf", "plot.hpgl"}) Touch(T("/") + f);
  Touch(T("/empty.pat"), "");
  fs::create_directories(T("/c"));
  fs::create_directories(T("/B2"));
  Make(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B2", "c", "A.pat", "b.pat", "c.PAT", "empty.pat"}));
  EXPECT_EQ(form->Entries()[0].icon, TFileDialogForm::FolderIcon);
  EXPECT_EQ(form->Entries()[2].icon, 9);
  EXPECT_EQ(form->Entries()[2].size, "1");
  EXPECT_EQ(form->Entries()[5].size, "");  // empty for 0
  EXPECT_EQ(form->Entries()[2].date.Length(), 17);  // "YYYY/MM/DD  HH:MM"
  EXPECT_EQ(form->FileList()->count(), 6);
  EXPECT_EQ(form->FileList()->item(2)->data(Qt::UserRole).toInt(), 9);
  form->TypeList()->setCurrentIndex(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B2", "c", "drawing.dxf"}));
  // Details: the same entries in the tree, with date and size.
  form->ViewCombo()->setCurrentIndex(3);
  ASSERT_EQ(form->FileDetails()->topLevelItemCount(), 3);
  EXPECT_EQ(form->FileDetails()->topLevelItem(2)->text(2), "1");

  const struct {
    const char* ext;
    int icon;
  } icons[] = {{".bak", 0}, {".DXF", 1}, {".grd", 2}, {".key", 3}, {".hpgl", 4}, {".mif", 5}, {".lib", 6},
               {".mmt", 7}, {".MTB", 8}, {".pat", 9}, {".mac", 10}, {".jpg", -1}, {"", -1}, {".pa", -1}};
  for (const auto& c : icons) EXPECT_EQ(TFileDialogForm::IconIndex(c.ext), c.icon) << c.ext;
}

TEST_F(FileDialogFormTest, TableNameFilter) {
  record.kinds = {Kind("Measurement Table", "Measure", "mtb")};
  Touch(T("/mine.mtb"), "Set1\tTable\t0\nWaist\t30\ta\tw\n");
  Touch(T("/other.mtb"), "Other\tTable\t0\n");
  Touch(T("/broken.mtb"), "");
  // A table of the set with a line that cannot be read is listed: taking it names the line.
  Touch(T("/damaged.mtb"), "Set1\tTable\t0\nWaist\tabc\ta\tw\n");
  record.tableFilter = "Set1";
  Make(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"damaged.mtb", "mine.mtb"}));
  EXPECT_TRUE(form->TypeList()->isHidden());  // one kind only
  form->done(QDialog::Rejected);
  EXPECT_EQ(record.tableFilter, "");
}

TEST_F(FileDialogFormTest, PreviewFromBaseOrKindDefaultFitted) {
  Touch(T("/one.pat"));
  Touch(T("/one.txt"), "note of one");
  Picture(T("/one.jpg"), 100, 400);
  Touch(T("/one.pdf"));
  Touch(T("/one.htm"));
  Touch(T("/two.pat"));
  Touch(dir + "/Pattern.txt", "default note");
  Picture(dir + "/Pattern.jpg", 500, 250);
  Make(true);
  form->ListClick(Row("one.pat"));
  EXPECT_EQ(form->ResultPath(), T("/one.pat"));
  EXPECT_EQ(form->NameBox()->text(), "one");
  EXPECT_TRUE(form->OpenButton()->isEnabled());
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "note of one");
  EXPECT_EQ(form->ShownPicture(), T("/one.jpg"));
  EXPECT_EQ(form->Picture()->geometry(), QRect(94, 0, 62, 250));
  EXPECT_EQ(form->PdfPath(), T("/one.pdf"));
  EXPECT_EQ(form->HtmlPath(), T("/one.htm"));
  EXPECT_FALSE(form->ViewPdf()->isHidden());
  form->ListClick(Row("two.pat"));
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "default note");
  EXPECT_EQ(form->ShownPicture(), dir + "/Pattern.jpg");
  EXPECT_EQ(form->Picture()->geometry(), QRect(0, 62, 250, 125));
  EXPECT_TRUE(form->ViewPdf()->isHidden());
  EXPECT_FALSE(form->ShowPreview(AnsiString(T("/two")), AnsiString(dir + "/Pattern")));
  EXPECT_TRUE(form->ShowPreview(AnsiString(T("/one")), AnsiString(dir + "/Pattern")));
  // A picture that does not load counts as missing; nothing at all clears the box.
  Touch(T("/bad.jpg"), "not a picture");
  EXPECT_FALSE(form->ShowPreview(AnsiString(T("/bad")), AnsiString(dir + "/Pattern")));
  EXPECT_EQ(form->ShownPicture(), dir + "/Pattern.jpg");
  EXPECT_FALSE(form->ShowPreview(AnsiString(T("/bad")), AnsiString(dir + "/none")));
  EXPECT_EQ(form->ShownPicture(), "");
  EXPECT_TRUE(form->Picture()->pixmap().isNull());
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "");
  // The caller's note wins over every file's.
  Make(false, AnsiString(), "caller's note");
  form->ListClick(Row("one.pat"));
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "caller's note");

  EXPECT_EQ(TFileDialogForm::FitInBox(250, 250), QRect(0, 0, 250, 250));
  EXPECT_EQ(TFileDialogForm::FitInBox(3, 2), QRect(0, 42, 250, 166));
  EXPECT_EQ(TFileDialogForm::FitInBox(0, 10), QRect());
}

TEST_F(FileDialogFormTest, FolderPreviewUsesTheFoldersOwnName) {
  Touch(T("/Spring/Spring.txt"), "spring note");
  Make(true);
  form->ListClick(Row("Spring"));
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "spring note");
  EXPECT_EQ(form->ResultPath(), "");  // a folder is no result
  form->ListDoubleClick(Row("Spring"));
  EXPECT_EQ(form->CurrentFolder(), T("/Spring"));
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "spring note");
}

TEST_F(FileDialogFormTest, SuggestionsAndSave) {
  for (const char* f : {"abc.pat", "xBCx.pat", "zzz.pat", "bc.dxf"}) Touch(T("/") + f);
  fs::create_directories(T("/bcfolder"));
  Make(false);
  EXPECT_EQ(form->Suggestions(), (QStringList{"abc.pat", "xBCx.pat", "zzz.pat"}));
  form->NameBox()->setText("bc");
  EXPECT_EQ(form->Suggestions(), (QStringList{"abc.pat", "xBCx.pat"}));
  EXPECT_TRUE(form->SaveButton()->isEnabled());
  form->SuggestionChosen("xBCx.pat");
  EXPECT_EQ(form->SelectedRow(), Row("xBCx.pat"));
  form->NameBox()->setText("");
  EXPECT_FALSE(form->SaveButton()->isEnabled());
  EXPECT_EQ(form->Suggestions().size(), 3);
  // A type change gives the name the new kind's extension.
  form->NameBox()->setText("bc.pat");
  form->TypeList()->setCurrentIndex(2);
  EXPECT_EQ(form->NameBox()->text(), "bc.dxf");
  EXPECT_EQ(form->Suggestions(), (QStringList{"bc.dxf"}));
}

TEST_F(FileDialogFormTest, OpenAFileOrEnterAFolder) {
  Touch(T("/sub/deep.pat"));
  Touch(T("/top.pat"));
  Make(true);
  EXPECT_FALSE(form->OpenClick());  // nothing selected
  form->FileList()->setCurrentRow(Row("sub"));
  EXPECT_FALSE(form->OpenClick());
  EXPECT_EQ(form->CurrentFolder(), T("/sub"));
  form->FileList()->setCurrentRow(Row("deep.pat"));
  record.folder = "elsewhere";
  EXPECT_TRUE(form->OpenClick());
  EXPECT_EQ(form->ResultPath(), T("/sub/deep.pat"));
  EXPECT_EQ(record.folder, T("/sub/"));
  // A double click on a file opens it and closes the form with OK.
  record.folder = AnsiString(T("/"));
  Make(true);
  bool accepted = false;
  QObject::connect(form.get(), &QDialog::accepted, [&accepted] { accepted = true; });
  form->ListDoubleClick(Row("top.pat"));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(form->ResultPath(), T("/top.pat"));
}

TEST_F(FileDialogFormTest, SlideShowCyclesThroughTheNumberedPictures) {
  Touch(T("/show.pat"));
  Picture(T("/show.jpg"), 10, 10);
  Picture(T("/show2.jpg"), 10, 10);
  Picture(T("/show3.jpg"), 10, 10);
  Touch(T("/show2.txt"), "second");
  Make(true);
  EXPECT_TRUE(form->SlideTimer()->isActive());
  EXPECT_EQ(form->SlideTimer()->interval(), 5000);
  form->ListClick(Row("show.pat"));
  std::vector<std::string> shown;
  for (int i = 0; i < 4; ++i) {
    form->SlideTick();
    shown.push_back(fs::path(form->ShownPicture().str()).filename().string());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"show2.jpg", "show3.jpg", "show.jpg", "show2.jpg"}));
  EXPECT_EQ(form->NoteMemo()->toPlainText(), "second");
  // No slide show when saving.
  Make(false);
  EXPECT_FALSE(form->SlideTimer()->isActive());
}

TEST_F(FileDialogFormTest, NewDirectoryThroughTheEntryDialog) {
  Make(false);
  std::string preset;
  entryAnswer = [&preset](QDialog& d) {
    auto* entry = dynamic_cast<TDialogForm*>(&d);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->windowTitle(), "Directory Name");
    EXPECT_EQ(entry->Label(0)->text(), "Name");
    preset = QStringToAnsi(entry->Edit(0)->text());
    entry->Edit(0)->setText("Made Here");
    entry->OkButton()->click();
  };
  form->NewDirectoryClick();
  EXPECT_EQ(preset, "New Directory");
  EXPECT_TRUE(fs::is_directory(T("/Made Here")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Made Here"}));
  EXPECT_EQ(form->NewDirectory()->toolTip(), "Create Folder");
  entryAnswer = nullptr;  // cancelled: nothing made
  form->NewDirectoryClick();
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(FileDialogFormTest, TabsAndClosingSettings) {
  SystemImp& core = session.System();
  core.FileDisplayIconType = 2;
  core.ShowFileGlobalTab = true;
  record.tabLabel = "someone";
  Make(false);
  ASSERT_GE(form->Tabs()->count(), 2);
  EXPECT_EQ(form->Tabs()->tabText(0), "Shared Files");
  const std::string login = UserNameFromEnvironment().str();
  EXPECT_EQ(form->Tabs()->tabText(1).toStdString(), login.empty() ? "[Home]" : login);
  EXPECT_EQ(form->ViewCombo()->currentIndex(), 2);
  EXPECT_TRUE(FolderExists(SharedSubfolder("Patterns")));
  EXPECT_TRUE(FolderExists(PersonalSubfolder("Patterns")));
  form->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(form->CurrentFolder(), PersonalSubfolder("Patterns"));
  form->Tabs()->setCurrentIndex(0);
  EXPECT_EQ(form->CurrentFolder(), SharedSubfolder("Patterns"));
  form->ViewCombo()->setCurrentIndex(3);
  form->ExplorerCheck()->setChecked(true);
  form->done(QDialog::Accepted);
  EXPECT_EQ(core.FileDisplayIconType, 3);
  EXPECT_TRUE(core.ShowFilePath);
}

// The garments' "Open Measurement Table": with no personal table, the one tab "Shared Files"
// shows the shared tables folder where the program's tables lie, not the empty personal folder
// the record remembers; a personal table brings the login tab, which then shows that folder.
TEST_F(FileDialogFormTest, SharedTabShowsTheProgramsTablesOverAnEmptyPersonalFolder) {
  record = PatDirType();
  record.Setup(MeasureTablesFolderName, "Open Measurement Table", "Save Measurement Table",
               Kind("Measurement Table", "Measure", "mtb"), PatDirType::UserData);
  const std::string shared = SharedSubfolder(MeasureTablesFolderName).str();
  const std::string personal = PersonalSubfolder(MeasureTablesFolderName).str();
  fs::remove_all(personal);
  Touch(shared + "Sartova Body Misses 12.mtb");
  Make(true);
  EXPECT_EQ(form->windowTitle(), "Open Measurement Table");
  ASSERT_EQ(form->Tabs()->count(), 1);
  EXPECT_EQ(form->Tabs()->tabText(0), "Shared Files");
  EXPECT_EQ(form->CurrentFolder(), shared);
  EXPECT_NE(Row("Sartova Body Misses 12.mtb"), -1);

  Touch(personal + "mine.mtb");
  Make(true);
  ASSERT_EQ(form->Tabs()->count(), 2);
  EXPECT_EQ(form->Tabs()->currentIndex(), 1);
  EXPECT_EQ(form->CurrentFolder(), personal);
  EXPECT_NE(Row("mine.mtb"), -1);
  form->Tabs()->setCurrentIndex(0);
  EXPECT_EQ(form->CurrentFolder(), shared);
  fs::remove_all(personal);
}

TEST_F(FileDialogFormTest, TheDialogServiceAsksThroughTheBrowser) {
  Touch(T("/old.pat"));
  std::string cancelCaption, title;
  entryAnswer = [&](QDialog& d) {
    auto* browser = dynamic_cast<TFileDialogForm*>(&d);
    ASSERT_NE(browser, nullptr);
    title = QStringToAnsi(browser->windowTitle());
    cancelCaption = QStringToAnsi(browser->CancelButton()->text());
    if (browser->SaveButton()->isVisibleTo(browser)) {
      EXPECT_EQ(browser->NoteMemo()->toPlainText(), "the drawing's notes");
      browser->NameBox()->setText("fresh");
      browser->SaveButton()->click();
    } else {
      browser->FileList()->setCurrentRow(0);
      emit browser->FileList()->itemClicked(browser->FileList()->item(0));
      browser->OpenButton()->click();
    }
    if (d.isVisible()) d.reject();  // the clicks did not close it
  };
  EXPECT_EQ(dialogs.AskSaveFileName(record, "the drawing's notes", AnsiString(T("/old.pat"))), T("/fresh.pat"));
  EXPECT_EQ(title, "Save File");
  EXPECT_EQ(cancelCaption, "Cancel");
  EXPECT_EQ(dialogs.AskOpenFileName(record, "Skip"), T("/old.pat"));  // in the folder saved to
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(cancelCaption, "Skip");
  entryAnswer = nullptr;  // cancelled
  EXPECT_EQ(dialogs.AskOpenFileName(record, AnsiString()), "");
  // With the platform's browser chosen, that one is asked.
  session.System().UseWindowsBrowser = true;
  bool platform = false;
  entryAnswer = [&platform](QDialog& d) {
    platform = dynamic_cast<TFileDialogForm*>(&d) == nullptr;
    d.reject();
  };
  EXPECT_EQ(dialogs.AskSaveFileName(record, AnsiString(), AnsiString()), "");
  EXPECT_TRUE(platform);
}

// The save dialog of a drawing's save (Save As, the save question) asks before it takes an
// existing file that is not the drawing's own: No leaves it open with nothing written beside the
// file, Yes closes it. Other saves, the drawing's own file and a new name ask nothing.
TEST_F(FileDialogFormTest, ADrawingsSaveAsksBeforeTakingAnotherFile) {
  Touch(T("/front.pat"), "drafted");
  Picture(dir + "/chosen.jpg", 20, 10);
  const std::string question = T("/front.pat") + " already exists. Replace it?";
  QMessageBox::StandardButton reply = QMessageBox::No;
  answer = [&](QDialog& d) {
    auto* box = qobject_cast<QMessageBox*>(&d);
    ASSERT_NE(box, nullptr);
    boxes.push_back(QStringToAnsi(box->text()));
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    box->button(reply)->click();
  };
  SystemImp& system = session.System();
  const struct {
    const char* what;
    bool drawingSave;
    const char* drawing;  // the drawing's name
    const char* typed;
    QMessageBox::StandardButton reply;
    bool asked, saved;
  } cases[] = {
      {"another save dialog", false, "/front.dxf", "front", QMessageBox::No, false, true},
      {"an imported drawing, no", true, "/front.dxf", "front", QMessageBox::No, true, false},
      {"an imported drawing, yes", true, "/front.dxf", "front", QMessageBox::Yes, true, true},
      {"another drawing", true, "/back.pat", "front.pat", QMessageBox::Yes, true, true},
      {"the drawing's own file", true, "/front.pat", "front", QMessageBox::No, false, true},
      {"a new file", true, "/front.dxf", "new", QMessageBox::No, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* side : {"/front.txt", "/front.jpg", "/new.txt", "/new.jpg"}) fs::remove(T(side));
    system.SetFileName(AnsiString(T(c.drawing)));
    system.ForgetSavedFileName();
    std::optional<DrawingSaveNaming> naming;
    if (c.drawingSave) naming.emplace(system);
    reply = c.reply;
    boxes.clear();
    Make(false, AnsiString(T("/front.pat")));
    form->NameBox()->setText(c.typed);
    form->NoteMemo()->setPlainText("a note");
    form->ChoosePicture(AnsiString(dir + "/chosen.jpg"));
    const std::string result = T("/" + std::string(c.typed).substr(0, std::string(c.typed).find('.')) + ".pat");
    EXPECT_EQ(form->SaveClick(), c.saved);
    EXPECT_EQ(boxes, c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_EQ(form->ResultPath().str(), c.saved ? result : "");
    EXPECT_EQ(form->ReplaceConfirmed(), c.asked && c.saved);
    // Nothing is written beside a file not taken; the file itself is the caller's to write.
    EXPECT_EQ(fs::exists(fs::path(result).replace_extension(".jpg")), c.saved);
    EXPECT_EQ(ReadAll(T("/front.pat")), "drafted");
  }
}

// Save As through the browser, as the window does it: No to replacing the pattern file beside an
// imported DXF file returns to the browser, where another name is saved; Yes replaces the file
// (kept as its backup), asked once, not again by the save.
TEST_F(FileDialogFormTest, SaveAsThroughTheBrowserAsksOnce) {
  Touch(T("/front.pat"), "drafted");
  YamlDocumentWriter writer;
  SetDrawingFileWriter(DrawingFileKind::Pattern, &writer);
  SystemImp& system = session.System();
  system.SetUpFileKinds();
  system.FolderRecords[PatternDir].folder = AnsiString(T("/"));
  system.SetFileName(AnsiString(T("/front.dxf")));
  system.ForgetSavedFileName();
  CurrentDrawing()->NewObject(ObjectPoly);
  std::vector<QMessageBox::StandardButton> replies;
  std::vector<std::string> typed;
  int browsers = 0;
  answer = [&](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d)) {
      boxes.push_back(QStringToAnsi(box->text()));
      ASSERT_FALSE(replies.empty());
      box->button(replies.front())->click();
      replies.erase(replies.begin());
      return;
    }
    auto* browser = dynamic_cast<TFileDialogForm*>(&d);
    ASSERT_NE(browser, nullptr);
    ++browsers;
    // The proposal is the pattern file beside the DXF file.
    EXPECT_EQ(browser->NameBox()->text(), "front.pat");
    for (const std::string& name : typed) {
      browser->NameBox()->setText(QString::fromStdString(name));
      browser->SaveButton()->click();
      if (!d.isVisible()) return;
    }
    d.reject();
  };
  const std::string question = T("/front.pat") + " already exists. Replace it?";
  replies = {QMessageBox::No};
  typed = {"front", "other"};
  EXPECT_TRUE(system.SaveFileAs());
  EXPECT_EQ(browsers, 1);
  EXPECT_EQ(boxes, std::vector<std::string>{question});
  EXPECT_EQ(ReadAll(T("/front.pat")), "drafted");
  EXPECT_EQ(system.FileName.str(), T("/other.pat"));
  EXPECT_TRUE(fs::exists(T("/other.pat")));

  system.SetFileName(AnsiString(T("/front.dxf")));
  system.ForgetSavedFileName();
  boxes.clear();
  replies = {QMessageBox::Yes};
  typed = {"front"};
  EXPECT_TRUE(system.SaveFileAs());
  EXPECT_EQ(boxes, std::vector<std::string>{question});
  EXPECT_EQ(ReadAll(T("/front.bak")), "drafted");
  EXPECT_NE(ReadAll(T("/front.pat")), "drafted");
  CurrentDrawing()->DeleteAllObjects();
  SetDrawingFileWriter(DrawingFileKind::Pattern, nullptr);
}

}  // namespace
