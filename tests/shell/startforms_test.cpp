// The start form, the tip of the day and the about box on Qt, offscreen; the tip file's records;
// the version folder; and formshot's pictures of the four forms with the lines they print.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/session.h"
#include "core/systemimp.h"
#include "qt_environment.h"
#include "shell/dialogimp.h"
#include "shell/startforms.h"

namespace {

// The text is written in binary mode, so the "\r\n" of the CRLF cases reaches the disk byte for
// byte on every platform. The stream is a temporary that closes at the end of its statement, so
// the file is complete when the path is returned. A subfolder in the name must already exist,
// since an ofstream creates no folders.
std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = ShellTestFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A record is a level, a ">" and the text up to a line of ten dashes. Levels 2 and below are kept,
// negative ones too, and level 3 is dropped; a level that doesn't parse drops its own record and
// the reading goes on.
TEST(TipFile, EligibleRecords) {
  using Tips = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    Tips tips;
  };
  // In the "empty piece" case twenty dashes stand for two separators back to back. The piece
  // between them is empty and stops the reading, so "1>b" is lost although its own separator
  // follows. The out-of-range level, 99999999999, doesn't fit a 32-bit int; it costs its own
  // record but not the next one.
  const std::vector<Case> cases = {
      {"levels 1, 3, 2", "1>one\n----------\n3>three\n----------\n2>two\n----------\n", {"one\n", "two\n"}},
      {"CRLF read as LF", "1>a\r\nb\r\n----------\r\n", {"a\nb\n"}},
      {"level trimmed, text after the first >", " 2 >x > y\n----------\n", {"x > y\n"}},
      {"negative level", "-1>low\n----------\n", {"low\n"}},
      {"level not a whole number skipped", "1.5>a\n----------\nx>b\n----------\n>c\n----------\nno mark\n----------\n1>d\n----------\n",
       {"d\n"}},
      {"level out of range skipped", "99999999999>a\n----------\n1>b\n----------\n", {"b\n"}},
      {"text after the last separator is none", "1>a\n----------\n1>b", {"a\n"}},
      {"no separator", "1>a\n1>b\n", {}},
      {"an empty piece ends the records", "1>a\n--------------------1>b\n----------\n", {"a\n"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EligibleTips(c.text), c.tips) << c.what;
}

// The walk stands on the tip it returned last. The first Next gives "a" rather than "b", and a
// Previous after a Next gives the tip before the one just seen, not the same one again.
TEST(TipFile, WalkGoesRoundAtBothEnds) {
  TipWalk walk({"a", "b", "c"});
  std::string seen;
  for (int i = 0; i < 4; ++i) seen += walk.Next();
  EXPECT_EQ(seen, "abca");
  EXPECT_EQ(walk.Previous(), "c");  // from "a" back to the last
  EXPECT_EQ(walk.Previous(), "b");
  EXPECT_EQ(walk.Next(), "c");
  // With no tips there is no place to wrap to, so both directions must give the empty string
  // instead of indexing into the list.
  TipWalk none({});
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.Next(), "");
  EXPECT_EQ(none.Previous(), "");
}

// A folder that was set wins over the default, and an empty string takes the setting back. The
// test ends in that reset state, which matters because the setting is global to the test program.
TEST(VersionFolderTest, FollowsTheRunsDataFolder) {
  SetVersionDataFolder(AnsiString("/data/v75"));
  EXPECT_EQ(VersionFolder(), "/data/v75");
  EXPECT_EQ(VersionFolderFile("TOTD.txt"), "/data/v75/TOTD.txt");
  SetVersionDataFolder(AnsiString());
  EXPECT_EQ(VersionFolder(), VersionDataFolder());
  EXPECT_TRUE(VersionFolder().str().ends_with("/Sartova 7_5"));
}

// Each test gets its own installed session and dialog service. The modal hooks capture locals of
// the test body by reference, so TearDown removes the hook before another test can open a dialog.
// TheDialog points at a member of the fixture and is cleared for the same reason.
class StartFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
  }
  void TearDown() override {
    SetModalHook(nullptr);
    SetVersionDataFolder(AnsiString());
    TheDialog = nullptr;
    session.Uninstall();
  }
  HeadlessSession session;
  DialogImp dialogs;
};

// The constructor already shows the first eligible tip, so the list starts with that text and each
// click adds one. The level 3 record is passed over: first, third, then round again to first and
// third.
TEST_F(StartFormsTest, TipsShowTheEligibleRecordsInTurn) {
  const std::string file = WriteFile("tips1.txt", "1>first\n----------\n3>hidden\n----------\n2>third\n----------\n");
  TDailyTipForm f(nullptr, AnsiString(file));
  EXPECT_EQ(f.windowTitle(), "Tips and Hints");
  EXPECT_TRUE(f.PreviousTip()->isEnabled());
  EXPECT_TRUE(f.NextTip()->isEnabled());
  std::vector<std::string> seen{f.TipMemo()->toPlainText().toStdString()};
  for (int i = 0; i < 3; ++i) {
    f.NextTip()->click();
    seen.push_back(f.TipMemo()->toPlainText().toStdString());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"first\n", "third\n", "first\n", "third\n"}));
  // Back from the first tip: the last eligible one.
  TDailyTipForm g(nullptr, AnsiString(file));
  // A fresh form stands on "first", so one step back wraps to "third" and the next goes on
  // backwards to "first".
  g.PreviousTip()->click();
  EXPECT_EQ(g.TipMemo()->toPlainText(), "third\n");
  g.PreviousTip()->click();
  EXPECT_EQ(g.TipMemo()->toPlainText(), "first\n");
}

// Three different causes must look the same to the user: a file that doesn't exist, records that
// are all ineligible, and a text whose only record was never closed by a separator.
TEST_F(StartFormsTest, NoTipTodayWithoutAFileOrAnEligibleRecord) {
  const std::string none = WriteFile("tips2.txt", "3>advanced\n----------\nx>bad level\n----------\n");
  const std::string noSeparator = WriteFile("tips3.txt", "1>no separator at all\n");
  for (const std::string& file : {ShellTestFolder() + "/missing.txt", none, noSeparator}) {
    TDailyTipForm f(nullptr, AnsiString(file));
    EXPECT_EQ(f.TipMemo()->toPlainText(), "No tip today") << file;
    EXPECT_FALSE(f.PreviousTip()->isEnabled()) << file;
    EXPECT_FALSE(f.NextTip()->isEnabled()) << file;
    // QAbstractButton::click() does nothing on a disabled button, so the handlers are called
    // directly. They must leave the message in place when the walk is empty, not overwrite it with
    // the empty string.
    f.NextTipClick();
    f.PreviousTipClick();
    EXPECT_EQ(f.TipMemo()->toPlainText(), "No tip today") << file;
  }
}

// The check box is the inverse of TipOfTheDay: checked means no tip at start-up. Closing through
// the button carries the box into the flag, and a new form reads it back from there.
TEST_F(StartFormsTest, CloseSetsTheTipFlagAndShowDailyTipReadsTheVersionFolder) {
  const std::string folder = ShellTestFolder() + "/version";
  // The folder has to be made before WriteFile opens a file in it; otherwise the stream would fail
  // without a message and the form would find no tips.
  std::filesystem::create_directories(folder);
  WriteFile("version/TOTD.txt", "2>from the version folder\r\n----------\r\n");
  SetVersionDataFolder(AnsiString(folder));
  SystemImp& system = session.System();
  system.TipOfTheDay = true;
  std::string shown;
  // The hook plays the user while the modal form is up. The cast to a reference throws
  // std::bad_cast if some other dialog was opened, so a wrong form can't pass unnoticed.
  SetModalHook([&](QDialog& d) {
    auto& f = dynamic_cast<TDailyTipForm&>(d);
    shown = f.TipMemo()->toPlainText().toStdString();
    EXPECT_FALSE(f.DontShowCheck()->isChecked());
    f.DontShowCheck()->setChecked(true);
    f.CloseButton()->click();
  });
  dialogs.ShowDailyTip(true);
  EXPECT_EQ(shown, "from the version folder\n");
  EXPECT_FALSE(system.TipOfTheDay);
  // Opened again the check shows the flag; unchecked and closed turns it on.
  SetModalHook([&](QDialog& d) {
    auto& f = dynamic_cast<TDailyTipForm&>(d);
    EXPECT_TRUE(f.DontShowCheck()->isChecked());
    f.DontShowCheck()->setChecked(false);
    f.CloseButton()->click();
  });
  dialogs.ShowDailyTip(false);
  EXPECT_TRUE(system.TipOfTheDay);
}

// Two openings in a row check both directions: the form takes its state from the settings when
// built and writes it back when it closes. SelectItem(n) stands for StartFormOption n.
TEST_F(StartFormsTest, StartFormShowsAndWritesTheThreeSettings) {
  SystemImp& system = session.System();
  system.ShowStartForm = false;
  system.StartFormOption = 2;
  system.TipOfTheDay = true;
  {
    TStartForm f(nullptr);
    EXPECT_EQ(f.windowTitle(), "Welcome to Sartova!");
    // DefaultCheck is the inverse of ShowStartForm: the form is skipped when the choice is taken
    // by default, so a false flag shows as a checked box.
    EXPECT_TRUE(f.DefaultCheck()->isChecked());
    EXPECT_TRUE(f.SelectItem(2)->isChecked());
    EXPECT_TRUE(f.TipCheck()->isChecked());
    EXPECT_EQ(f.SelectItem(3)->text(), "View \"What's New in Version 7.5\"");
    EXPECT_EQ(f.SelectItem(4)->text(), "View the \"Quick Start Manual\"");
    // Exit chosen, "by default" left checked.
    f.SelectItem(5)->click();
    f.TipCheck()->setChecked(false);
    f.OkButton()->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(system.ShowStartForm);
  EXPECT_EQ(system.StartFormOption, 5);
  EXPECT_FALSE(system.TipOfTheDay);
  // The fallback of -1 tells a stored 0 from a missing entry. The flags must have reached the
  // configuration and not just the fields of the system object.
  EXPECT_EQ(system.GetConfigNumber("ShowStartForm", -1, false), 0);
  EXPECT_EQ(system.GetConfigNumber("StartFormOption", -1, false), 5);
  EXPECT_EQ(system.GetConfigNumber("TipOfTheDay", -1, false), 0);
  {
    // With Exit as the start action the next opening leaves "by default" unchecked.
    TStartForm f(nullptr);
    // ShowStartForm is still false here, which by itself would check the box; the stored option 5
    // overrides that. The box therefore stays unchecked, and closing the form turns ShowStartForm
    // back on.
    EXPECT_FALSE(f.DefaultCheck()->isChecked());
    EXPECT_TRUE(f.SelectItem(5)->isChecked());
    f.SelectItem(1)->click();
    f.reject();  // closing otherwise takes the settings too
  }
  EXPECT_TRUE(system.ShowStartForm);
  EXPECT_EQ(system.StartFormOption, 1);
  EXPECT_EQ(system.GetConfigNumber("ShowStartForm", -1, false), 1);
  EXPECT_EQ(system.GetConfigNumber("StartFormOption", -1, false), 1);
  // At start-up: shown while the show flag is on or the action is Exit.
  int shown = 0;
  SetModalHook([&](QDialog& d) {
    shown += dynamic_cast<TStartForm*>(&d) != nullptr;
    d.accept();
  });
  RunStartForm(nullptr);
  EXPECT_EQ(shown, 1);
  struct Case {
    bool show;
    int option;
    bool shown;
  };
  // The three cases cover the condition "show flag or option 5". With the flag off, option 1 opens
  // nothing while option 5 still brings the form up.
  for (const Case& c : {Case{true, 1, true}, Case{false, 1, false}, Case{false, 5, true}}) {
    // Both settings are set again in each round, because a form that was accepted in the round
    // before writes its own state into them. The counter is cleared too, so the hook's count
    // belongs to this round alone.
    system.ShowStartForm = c.show;
    system.StartFormOption = c.option;
    shown = 0;
    EXPECT_EQ(RunStartFormAtStart(nullptr), c.shown);
    EXPECT_EQ(shown, c.shown ? 1 : 0);
  }
}

TEST(AboutTexts, CreatedDateAndVersionSplit) {
  EXPECT_EQ(CreatedText("Dec  4 2026"), "Created Dec 4 2026");
  EXPECT_EQ(CreatedText("Nov 14 2026"), "Created Nov 14 2026");
  std::string label, build;
  ASSERT_TRUE(SplitVersion("7.5.1.1", label, build));
  EXPECT_EQ(label, "7");
  EXPECT_EQ(build, "Build 5.1.1");
  EXPECT_FALSE(SplitVersion("7", label, build));
}

TEST_F(StartFormsTest, AboutBoxShowsTheBuildAndOpensTheWebPage) {
  std::vector<QUrl> opened;
  // UrlOpener gives access to one opener shared by the whole class. The original is kept and put
  // back at the end, because the replacement refers to the local list of addresses and would
  // outlive it. With the replacement in place no browser is started.
  auto keep = TABOUT::UrlOpener();
  TABOUT::UrlOpener() = [&](const QUrl& url) { opened.push_back(url); };
  {
    TABOUT f(nullptr);
    EXPECT_EQ(f.windowTitle(), "About Sartova");
    EXPECT_EQ(f.SartovaLabel()->text(), "Sartova");
    // The project version 7.5.
    EXPECT_EQ(f.VersionLabel()->text(), "7");
    EXPECT_EQ(f.BuildLabel()->text(), "Build 5");
    const std::string date = f.DateLabel()->text().toStdString();
    EXPECT_EQ(date.rfind("Created ", 0), 0u);
    EXPECT_EQ(date.find("  "), std::string::npos);
    const std::string year = f.YearLabel()->text().toStdString();
    ASSERT_GE(year.size(), 4u);
    // The year label and the build date must end in the same four digits, so the test holds in
    // whatever year the program is built.
    EXPECT_EQ(year.substr(year.size() - 4), date.substr(date.size() - 4));
    f.OpenWebPage();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().scheme(), "https");
  }
  std::string title;
  SetModalHook([&](QDialog& d) {
    title = dynamic_cast<TABOUT&>(d).SartovaLabel()->text().toStdString();
    d.accept();
  });
  // The title handed to ShowAbout replaces the default "Sartova" on the label; the hook reads it
  // while the box is open, since the form is gone once the call returns.
  dialogs.ShowAbout("Sartova Pro");
  EXPECT_EQ(title, "Sartova Pro");
  TABOUT::UrlOpener() = keep;
}

// ---- formshot


int Formshot(const std::string& args, std::string& out) { return RunFormshot(args, out, {ShellTestFolder(), ""}); }

// formshot's settings file, shared by the runs of this test program.
std::string SettingsFile() { return ShellTestFolder() + "/documents/Sartova/Personal Files/Config/SV.cfg"; }

// One click on NextTip goes from the first tip past the level 3 record to "Second tip". The tree
// prints a line break inside a text as the two characters backslash and n, which is why the
// expected string has a doubled backslash.
TEST(FormshotStartForms, TipFormShowsTheSecondEligibleTipAfterNextTip) {
  WriteFile("tips.txt", "1>First tip\n----------\n3>Advanced tip\n----------\n2>Second tip\n----------\n");
  std::string out;
  ASSERT_EQ(Formshot("TDailyTipForm t.png --tips tips.txt --click NextTip --tree", out), 0) << out;
  EXPECT_EQ(out.rfind("DailyTipForm ", 0), 0u) << out;
  EXPECT_NE(out.find("  TipMemo TMemo "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Second tip\\n\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  PreviousTip TButton "), std::string::npos) << out;
  // Closed: the flag as the check leaves it.
  ASSERT_EQ(Formshot("TDailyTipForm t.png --tips tips.txt --click DontShowCheck --click CloseButton", out), 0);
  EXPECT_EQ(out, "result: 1\nanswer: TipOfTheDay 0\n");
  ASSERT_EQ(Formshot("TDailyTipForm t.png --tips missing.txt --tree", out), 0);
  EXPECT_NE(out.find("  NextTip TButton "), std::string::npos);
  EXPECT_NE(out.find(" visible,disabled \"Next Tip >\""), std::string::npos) << out;
  EXPECT_NE(out.find(" \"No tip today\"\n"), std::string::npos) << out;
  // An option that formshot doesn't know ends the run with exit code 2, apart from the 0 of a run
  // that worked.
  EXPECT_EQ(Formshot("TDailyTipForm t.png --nope", out), 2);
}

// Without --tips the form reads the tip file of the version folder. An enabled Next button proves
// that eligible records were found, without tying the test to the wording of the tips.
TEST(FormshotStartForms, TheShippedTipsLieInTheVersionFolderBesideTheProgram) {
  std::string out;
  ASSERT_EQ(Formshot("TDailyTipForm t.png --tree", out), 0);
  EXPECT_EQ(out.find("No tip today"), std::string::npos) << out;
  EXPECT_NE(out.find(" visible,enabled \"Next Tip >\""), std::string::npos) << out;
}

TEST(FormshotStartForms, StartFormAboutAndDigitizerAnswers) {
  std::remove(SettingsFile().c_str());  // a first start: what other tests chose is not stored
  std::string out;
  ASSERT_EQ(Formshot("TStartForm s.png --select Select=5 --click OkButton", out), 0);
  EXPECT_EQ(out, "result: 1\nanswer: ShowStartForm 1\nanswer: StartFormOption 5\nanswer: TipOfTheDay 1\n");
  ASSERT_EQ(Formshot("TABOUT a.png --title 'Sartova Test' --tree", out), 0);
  EXPECT_EQ(out.rfind("ABOUT TABOUT ", 0), 0u) << out;
  EXPECT_NE(out.find("  SartovaLabel TLabel "), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Sartova Test\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Build 5\"\n"), std::string::npos) << out;
  ASSERT_EQ(Formshot("TConfigDigitizer d.png --tree", out), 0);
  EXPECT_NE(out.find(" \"Digitizer not detected\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Mouse Mode\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" \"Digitizer Coordinates \"\n"), std::string::npos) << out;
  ASSERT_EQ(Formshot("TConfigDigitizer d.png --text Scale=2.5 --text Rotation=45 --click OkButton", out), 0);
  EXPECT_EQ(out, "result: 1\nanswer: scale 2.5 rotation 45\n");
  // A scale or rotation that is no number is refused and the form stays open until mended.
  ASSERT_EQ(Formshot("TConfigDigitizer d.png --text Scale=big --click OkButton --text Scale=2 "
                     "--text Rotation=0.00x1 --click OkButton --text Rotation=5 --click OkButton", out), 0);
  // Three clicks on OK give two errors and one result. The first stops at the scale "big"; the
  // second gets past the mended scale and stops at the rotation; the third closes the form with 2
  // and 5.
  EXPECT_EQ(out, "error: 'big' is not a valid floating point value\n"
                 "error: '0.00x1' is not a valid floating point value\n"
                 "result: 1\nanswer: scale 2 rotation 5\n");
  EXPECT_EQ(Formshot("TConfigDigitizer d.png --scale 2", out), 2);
}

// formshot's core reads and writes the settings file as the editor does: the start form's
// choices outlive the process.
TEST(FormshotStartForms, ChoicesAreStoredInTheSettingsFile) {
  std::remove(SettingsFile().c_str());
  std::string out;
  ASSERT_EQ(Formshot("TStartForm s.png --select Select=2 --click OkButton", out), 0);
  EXPECT_EQ(out, "result: 1\nanswer: ShowStartForm 1\nanswer: StartFormOption 2\nanswer: TipOfTheDay 1\n");
  std::ifstream in(SettingsFile());
  // The extra parentheses around the first iterator are needed: without them C++ would read the
  // line as the declaration of a function, not as a string filled from the file.
  const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("StartFormOption: 2\n"), std::string::npos) << settings;
  // The next run starts from them.
  ASSERT_EQ(Formshot("TStartForm s.png --click OkButton", out), 0);
  // This run passes no --select, so option 2 can come from nowhere but the settings file that the
  // first run left behind.
  EXPECT_EQ(out, "result: 1\nanswer: ShowStartForm 1\nanswer: StartFormOption 2\nanswer: TipOfTheDay 1\n");
}

}  // namespace
