// The File menu's history on a menu of its own: order and current file, the maximum count, the
// settings keys read at construction and written at destruction, the reopen on a click (a file
// deleted since gives the core's message) and the frozen menu while the journal records.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractButton>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include "core/session.h"
#include "core/systemimp.h"
#include "macro/commandlog.h"
#include "qt_environment.h"
#include "shell/baseform.h"
#include "shell/dialogimp.h"
#include "shell/filehistory.h"

namespace {

// Each test drives a TFileHistory through a menu that starts as Open, a separator and Exit, and
// compares the captions read back from that menu. The list under test holds the files opened
// before the current one, newest first, so the current file itself has no menu item. The fixture
// owns the menu, the settings behind the session and the list of reopened names. A history reads
// the settings when built and writes them when destroyed, so the tests control storing by
// resetting the pointer. The last test leaves construction and feeding to the core instead.
class RecordingLog : public CommandLog {
 public:
  bool IsRecording() const override { return true; }
};

class FileHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    // The test's name in the path gives each test files of its own, so one that deletes a file
    // does not disturb the others.
    dir = ShellTestFolder() + "/history_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.pat", "b.pat", "c.pat", "d.pat"}) std::ofstream(dir + "/" + name) << "x";
    menu.addAction("Open");
    anchor = menu.addSeparator();
    anchor->setObjectName("HistoryBar");
    menu.addAction("Exit");
  }
  void TearDown() override {
    // The history goes first because its destructor still writes to the settings of the session's
    // core.
    history.reset();
    session.Uninstall();
  }
  AnsiString F(const char* name) const { return AnsiString(dir + "/" + name); }
  // Clicks are only recorded here, nothing is opened. Assigning the result over a live history
  // would build the new one before the old one has stored its files, so the tests reset first.
  std::unique_ptr<TFileHistory> Make(int max) {
    return std::make_unique<TFileHistory>(max, &menu, anchor, [this](const AnsiString& f) { reopened.push_back(f.str()); },
                                          session.System());
  }
  // The menu's captions, "-" for a separator.
  std::vector<std::string> Menu() const {
    std::vector<std::string> out;
    for (QAction* a : menu.actions()) out.push_back(a->isSeparator() ? "-" : QStringToAnsi(a->text()));
    return out;
  }
  // The caption expected for the n-th item, counted from 1: Item(2, "b.pat") is "&2 " followed by
  // the full path.
  std::string Item(int n, const char* name) const { return "&" + std::to_string(n) + " " + dir + "/" + name; }
  SettingsStore& Settings() { return session.System().Settings(); }

  HeadlessSession session;
  std::string dir;
  QMenu menu;
  QAction* anchor = nullptr;
  std::unique_ptr<TFileHistory> history;
  std::vector<std::string> reopened;
};

TEST_F(FileHistoryTest, ReopenedFileLeavesTheListAndIsCurrent) {
  history = Make(9);
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", "Exit"}));  // nothing stored yet
  history->SetCurrentFile(F("a.pat"));
  history->SetCurrentFile(F("b.pat"));
  // With b current and a listed, going back to a takes a out of the list and puts b in, so one
  // item is left.
  history->SetCurrentFile(F("a.pat"));
  EXPECT_EQ(history->CurrentFile(), F("a.pat"));
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", Item(1, "b.pat"), "-", "Exit"}));
  history->SetCurrentFile(F("c.pat"));
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", Item(1, "a.pat"), Item(2, "b.pat"), "-", "Exit"}));
  // An empty name (a new drawing) puts the current file on top too.
  history->SetCurrentFile(AnsiString());
  // The empty name pushed c onto a and b, which makes three.
  ASSERT_EQ(history->Items().size(), 3u);
  EXPECT_EQ(Menu()[2], Item(1, "c.pat"));
}

TEST_F(FileHistoryTest, MaximumCounts) {
  // 0: neither items nor the trailing separator.
  history = Make(0);
  // With a maximum of 0 the file replaced as current is not kept either, so the list stays empty
  // after b.
  history->SetCurrentFile(F("a.pat"));
  history->SetCurrentFile(F("b.pat"));
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", "Exit"}));
  EXPECT_TRUE(history->Files().empty());
  history.reset();

  // Lowering the maximum drops the oldest entries at the next rebuild only.
  history = Make(3);
  // After d the list is c, b, a. The second a leaves it and d goes on top, giving d, c, b.
  for (const char* f : {"a.pat", "b.pat", "c.pat", "d.pat", "a.pat"}) history->SetCurrentFile(F(f));
  ASSERT_EQ(history->Files().size(), 3u);  // d c b
  // MaxCount is a plain field: setting it changes nothing until Rebuild cuts the list down to d,
  // the newest.
  history->MaxCount = 1;
  EXPECT_EQ(history->Items().size(), 3u);
  history->Rebuild();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", Item(1, "d.pat"), "-", "Exit"}));
}

TEST_F(FileHistoryTest, StoredAtExitCurrentFirstAndReadBackWithoutMissingFiles) {
  // A maximum of 4 covers the keys 0 to 3, so key 7 must survive both the reading and the writing.
  Settings().SetString("History_File7", "kept beyond the maximum");
  history = Make(4);
  for (const char* f : {"a.pat", "b.pat", "c.pat"}) history->SetCurrentFile(F(f));
  // Destruction stores the current file c under key 0 and the list b, a after it. Only three files
  // exist, so key 3 is not written.
  history.reset();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", "Exit"}));  // no item outlives the history
  EXPECT_EQ(Settings().GetString("History_File0", ""), F("c.pat"));
  EXPECT_EQ(Settings().GetString("History_File1", ""), F("b.pat"));
  EXPECT_EQ(Settings().GetString("History_File2", ""), F("a.pat"));
  EXPECT_FALSE(Settings().Has("History_File3"));
  EXPECT_EQ(Settings().GetString("History_File7", ""), "kept beyond the maximum");

  // A file removed since, and an empty key, are dropped; the keys read are removed.
  std::filesystem::remove(dir + "/b.pat");
  Settings().SetString("History_File3", "");
  history = Make(4);
  // The keys held c, the deleted b, a and an empty text. What remains closes up, and c is an
  // ordinary item now, since no file is current yet.
  EXPECT_EQ(history->Files(), (std::vector<AnsiString>{F("c.pat"), F("a.pat")}));
  for (int n = 0; n < 4; ++n) EXPECT_FALSE(Settings().Has(TFileHistory::Key(n))) << n;
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", Item(1, "c.pat"), Item(2, "a.pat"), "-", "Exit"}));
}

TEST_F(FileHistoryTest, ClickReopensTheItemsFile) {
  history = Make(9);
  for (const char* f : {"a.pat", "b.pat", "c.pat"}) history->SetCurrentFile(F(f));
  std::vector<QAction*> items = history->Items();
  ASSERT_EQ(items.size(), 2u);
  // The items are b and a, as c is current. The recording callback sets no current file, so the
  // pointers taken above stay good for the second click.
  items[1]->trigger();
  items[0]->trigger();
  EXPECT_EQ(reopened, (std::vector<std::string>{dir + "/a.pat", dir + "/b.pat"}));
}

TEST_F(FileHistoryTest, ClickOnAFileDeletedSinceGivesTheCoresMessage) {
  DialogImp dialogs;
  TheDialog = &dialogs;
  std::vector<std::string> boxes;
  SetModalHook([&boxes](QDialog& d) {
    auto* box = qobject_cast<QMessageBox*>(&d);
    ASSERT_NE(box, nullptr);
    boxes.push_back(QStringToAnsi(box->windowTitle()) + "|" + QStringToAnsi(box->text()));
    // Pressing the default button ends the modal box, so that the click on the menu item can
    // return.
    box->defaultButton()->click();
  });
  SystemImp& core = session.System();
  history = std::make_unique<TFileHistory>(9, &menu, anchor, [&core](const AnsiString& f) { core.OpenFromHistory(f); },
                                           core);
  history->SetCurrentFile(F("a.pat"));
  history->SetCurrentFile(F("b.pat"));
  // Missing files are dropped when the settings are read, not while the menu stands, so the item
  // for a is still there to click.
  std::filesystem::remove(dir + "/a.pat");
  history->Items().at(0)->trigger();
  SetModalHook(nullptr);
  // The global pointer must not outlast the local dialog service.
  TheDialog = nullptr;
  EXPECT_EQ(boxes, (std::vector<std::string>{"Sartova|File not found"}));
}

TEST_F(FileHistoryTest, NothingIsRebuiltWhileTheJournalRecords) {
  history = Make(9);
  history->SetCurrentFile(F("a.pat"));
  history->SetCurrentFile(F("b.pat"));
  const std::vector<std::string> before = Menu();
  RecordingLog log;
  // The core's own journal is put back below, because the log that replaces it is local to this
  // test.
  CommandLog* own = session.System().Journal;
  session.System().Journal = &log;
  history->SetCurrentFile(F("c.pat"));
  history->MaxCount = 0;
  history->Rebuild();
  EXPECT_EQ(Menu(), before);
  session.System().Journal = own;
  // The maximum of 0 set during the recording takes effect only now.
  history->Rebuild();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", "Exit"}));
}

TEST_F(FileHistoryTest, TheCoreMakesItWithTheStoredLengthAndFeedsIt) {
  SystemImp& core = session.System();
  core.Settings().LoadText("SARTOVA:\n  MaxFileHistory: 2\n  History_File0: " + F("c.pat") + "\n");
  // The core calls this factory with the maximum it read from the settings and its own open
  // function, in place of the fixture's recorder.
  core.Window().layout.makeRecentFiles = [this, &core](int max, std::function<void(const AnsiString&)> open) {
    return std::make_unique<TFileHistory>(max, &menu, anchor, std::move(open), core);
  };
  core.InitMainWindow();  // before the settings are read into the core
  auto* made = dynamic_cast<TFileHistory*>(core.Window().layout.recentFiles.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->MaxCount, 2);
  EXPECT_EQ(made->Files(), std::vector<AnsiString>{F("c.pat")});
  core.AddToFileHistory(F("a.pat"));
  core.AddToFileHistory(F("b.pat"));
  // The stored c was in the list from the start; a became current and then gave way to b, so a
  // stands above c.
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open", "-", Item(1, "a.pat"), Item(2, "c.pat"), "-", "Exit"}));
  core.DoneMainWindow();  // stores the list
  // The current file takes one of the two keys, so b and a are stored and c falls off.
  EXPECT_EQ(core.Settings().GetString("History_File0", ""), F("b.pat"));
  EXPECT_EQ(core.Settings().GetString("History_File1", ""), F("a.pat"));
  EXPECT_FALSE(core.Settings().Has("History_File2"));
  // The factory captures the fixture, so it is taken out of the window before the test ends.
  core.Window().layout.makeRecentFiles = nullptr;
}

}  // namespace
