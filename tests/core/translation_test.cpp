// Translation texts: the line rules of the reader, the sections, the lookups and the dump read
// back as a translation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "core/modules.h"
#include "core/translation.h"

namespace {

// A temporary file holding the text; read through the returned stream.
class TextFile {
 public:
  // The process id and a running number keep names apart between parallel test programs and within
  // one. Binary mode leaves "\r\n" and code-page bytes as given, and the temporary stream closes
  // at the end of its statement, so the text is on disk before fopen.
  explicit TextFile(const std::string& text) {
    static int n = 0;
    path_ = ::testing::TempDir() + "/translation_" + std::to_string(::getpid()) + "_" + std::to_string(++n) + ".lan";
    std::ofstream(path_, std::ios::binary) << text;
    file_ = std::fopen(path_.c_str(), "rb");
  }
  ~TextFile() {
    if (file_) std::fclose(file_);
    std::remove(path_.c_str());
  }
  // The stream stays owned by this object and is closed with it, so the pointer must not be kept
  // longer.
  std::FILE* get() { return file_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// Writes the translation dump to a temporary file and returns its exact bytes. The title passed
// here comes out as the FormCaption of Form1. The path is the same for each call in a process,
// which works because the file is read and removed before returning.
std::string Dump(TranslationTexts& texts, CommandModules& modules, const std::vector<WindowControl*>& controls) {
  const std::string path = ::testing::TempDir() + "/dump_" + std::to_string(::getpid()) + ".txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  texts.Write(f, &modules, controls, "Sartova:[NONAME.PAT]");
  // Closing flushes the buffered text; the reading below would otherwise miss the end of it.
  std::fclose(f);
  std::ifstream in(path, std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return out;
}

// Feeds the text to the reader as a file. The file is gone on return, so the tests see what the
// reader stored in the texts, modules, controls and form records.
void Read(TranslationTexts& texts, CommandModules& modules, const std::string& text,
          std::vector<WindowControl*> controls = {}) {
  TextFile file(text);
  texts.Read(file.get(), &modules, std::move(controls));
}

// One command in each of three module groups: New in basic, Line in deluxe, Nest in marker. Form
// records live outside the fixture, so they are cleared before and after each test; otherwise one
// test's forms would show up in the next one's counts.
struct TranslationFile : ::testing::Test {
  TranslationFile() {
    TFunction& line = modules.deluxe.Add("Line");
    line.Prompts = {"File to open : ", "Style:", "Select point for %s, or <esc> to ignore :"};
    line.StartPrompt = "Pick the start :";
    // A prompt of just "*" gets no line in the dump, as the expected text of
    // DumpReadBackChangesNoText shows.
    line.DonePrompt = "*";
    line.MovingOnePrompt = "Pick the end :";
    TFunction& newCommand = modules.basic.Add("New");
    newCommand.ErrorPrompt = "Nothing new";
    modules.marker.Add("Nest").SelOnePrompt = "Select pieces :";
    FormTranslations().clear();
  }
  ~TranslationFile() override { FormTranslations().clear(); }

  // Line is the first and sole command put into the deluxe group, so index 0 is enough.
  TFunction& Line() { return *modules.deluxe.Components()[0]; }

  CommandModules modules;
  TranslationTexts texts;
};

TEST(TranslationKey, TrimsAndUpperCasesByTheWindowsCodePage) {
  // Blanks, tabs and line ends go at both ends, but the blank before the colon is inside the text
  // and stays.
  EXPECT_EQ(TranslationKey("  command :\t\r\n"), "COMMAND :");
  // In Windows-1252 the upper case of 0xE9 is 0xC9 and that of 0xFF is 0x9F, so subtracting 0x20
  // does not do for each letter. 0xF7 (a division sign) and 0xDF (sharp s) have no capital there
  // and stay.
  EXPECT_EQ(TranslationKey("\xe9t\xe9 \x9a\x9c\x9e\xff \xf7\xdf"), "\xc9T\xc9 \x8a\x8c\x8e\x9f \xf7\xdf");
  EXPECT_EQ(TranslationKey(""), "");
}

TEST_F(TranslationFile, LineRulesOfTheReader) {
  // The key stays a key: ":::" keeps one trailing colon on the key.
  Read(texts, modules,
       "BeingHomePrompt\r\nBegin::Line\r\n"
       "Style:::Stil:\r\n"
       "File to open :::Datei :\r\n"
       "  StartPrompt  ::  Anfang :  \r\n"
       "MovingOnePrompt\r\n"  // no "::": the whole line is the key, the value is empty
       "EndHomePrompt\r\n");
  const TFunction& line = Line();
  // The translations run parallel to Prompts by index, whatever the order in the file; the size is
  // asserted before indexing.
  ASSERT_EQ(line.PromptLang.size(), 3u);
  EXPECT_EQ(line.PromptLang[0], "Datei :");  // "File to open : " matched without its blank
  EXPECT_EQ(line.PromptLang[1], "Stil:");
  // A prompt without a line in the file gets its English text as entry, so the list has no gaps.
  EXPECT_EQ(line.PromptLang[2], line.Prompts[2]);
  EXPECT_EQ(line.StartPrompt, "Anfang :");
  EXPECT_EQ(line.MovingOnePrompt, "");
}

TEST_F(TranslationFile, LongLinesAreReadIn799CharacterChunks) {
  // The 800th character starts the next line: after 799 x the rest is a line of its own.
  struct Case {
    std::size_t filler;
    const char* translation;
  };
  // With 799 fillers the first chunk is used up and "Command :::Befehl :" starts the next, so it
  // is found. With 798 the first chunk also takes the "C", and the rest, "ommand :", matches no
  // prompt.
  for (const Case c : {Case{799, "Befehl :"}, Case{798, "Command :"}}) {
    // New texts for each case, since a translation from the first would still answer the lookup in
    // the second.
    TranslationTexts fresh;
    Read(fresh, modules, "BeingPrompt\r\n" + std::string(c.filler, 'x') + "Command :::Befehl :\r\nEndPrompt\r\n");
    EXPECT_EQ(fresh.Translate("Command :"), c.translation) << c.filler;
  }
}

TEST_F(TranslationFile, MarkersAreKeysAndSectionsCanComeInAnyOrder) {
  // A section marker counts by its key, so the value behind "BeingMarkerPrompt::" does no harm.
  // The dialog section names an existing command, yet its ErrorPrompt line is passed over; the
  // text comes from the basic section after it.
  Read(texts, modules,
       "Command :::outside any section\r\n"
       "BeingMarkerPrompt::ignored value\r\nBegin::Nest\r\nSelOnePrompt::Teile :\r\nEndMarkerPrompt\r\n"
       "BeingDialog\r\nBegin::New\r\nErrorPrompt::not read\r\nEndDialog\r\n"
       "BeingBasicPrompt\r\nBegin::New\r\nErrorPrompt::Nichts\r\nFuncName::Neu\r\nEnd::New\r\nEndBasicPrompt\r\n");
  EXPECT_EQ(texts.Translate("Command :"), "Command :");
  EXPECT_EQ(modules.marker.Components()[0]->SelOnePrompt, "Teile :");
  const TFunction& newCommand = *modules.basic.Components()[0];
  EXPECT_EQ(newCommand.ErrorPrompt, "Nichts");
  EXPECT_EQ(newCommand.NameLang, "Neu");
}

TEST_F(TranslationFile, CommandBlocks) {
  // Lines before the first Begin, or under a command that does not exist, must not reach Line.
  Read(texts, modules,
       "BeingExpertPrompt\r\n"
       "StartPrompt::before any Begin\r\n"
       "Begin::NoSuchCommand\r\nStartPrompt::lost\r\nFuncName::lost\r\n"
       "Begin::Line\r\nStartPrompt::\r\nSelect point for %s, or <esc> to ignore :::Punkt %s :\r\n"
       "End::Line\r\nMovingOnePrompt::after End\r\n"
       "EndExpertPrompt\r\n");
  const TFunction& line = Line();
  // A command is found in any command section; the section's own modules get the copies.
  EXPECT_TRUE(line.PromptLang.empty());
  EXPECT_EQ(line.StartPrompt, "");
  EXPECT_EQ(line.NameLang, "");
  EXPECT_EQ(line.MovingOnePrompt, "after End");  // "End" leaves the command current

  // The same line in the Home section does fill the list: the two untranslated prompts get entries
  // too, so index 2 is the translated one.
  Read(texts, modules, "BeingHomePrompt\r\nBegin::Line\r\nSelect point for %s, or <esc> to ignore :::Punkt %s :\r\n");
  // The end of the file inside a section keeps what was read.
  ASSERT_EQ(line.PromptLang.size(), 3u);
  EXPECT_EQ(line.PromptLang[2], "Punkt %s :");
  EXPECT_EQ(TranslateCommandText(&line, "Select point for %s, or <esc> to ignore :"), "Punkt %s :");
  // Unlike the global lookup, this one is case-sensitive, and a miss gives an empty text instead
  // of the English one. A null command counts as a miss.
  EXPECT_EQ(TranslateCommandText(&line, "select point for %s, or <esc> to ignore :"), "");
  EXPECT_EQ(TranslateCommandText(nullptr, "Style:"), "");
}

TEST_F(TranslationFile, LastMatchWinsForCommandTexts) {
  TFunction f("F");
  f.Prompts = {"A", "B", "A"};
  // The lookup must stop at the shorter list. "A" stands at 0 and 2, but with two translations
  // index 2 has none, so the match at 0 gives "1"; once a third is added, the later match wins
  // with "3".
  f.PromptLang = {"1", "2"};  // index 2 is not in both lists
  EXPECT_EQ(TranslateCommandText(&f, "A"), "1");
  f.PromptLang.push_back("3");
  EXPECT_EQ(TranslateCommandText(&f, "A"), "3");
}

TEST_F(TranslationFile, GlobalLookupIsFirstMatchCaseInsensitiveAndTrimmed) {
  EXPECT_EQ(texts.Translate("Command :"), "Command :");  // nothing read: unchanged
  // Entries 0 and 1 are the same text once trimmed and upper-cased, which is what sets reader and
  // lookup apart below.
  texts.PromptList.Prompts = {"Command :", " command : ", "\xe9t\xe9", "Unknown Function"};
  // The prompts were assigned directly, so the lookup index has to be rebuilt before it is used.
  texts.Reindex();
  Read(texts, modules, "BeingPrompt\r\ncommand :::Befehl\r\nCOMMAND :::second\r\n\xc9T\xc9::Sommer\r\nEndPrompt\r\n");
  // Every entry equal to the key is set; the lookup takes the first.
  // The reader compares exactly (after stripping); the lookup ignores case and takes entry 0.
  EXPECT_EQ(texts.PromptList.PromptLang[1], "Befehl");
  EXPECT_EQ(texts.Translate("  cOMMAND :  "), "Command :");
  // The file's key was in capitals and did not match, so no translation exists. The lookup still
  // finds the entry without regard to case and returns it in the entry's own spelling, not the
  // caller's.
  EXPECT_EQ(texts.Translate("\xc9t\xe9"), "\xe9t\xe9");
  EXPECT_EQ(texts.Translate("Unknown Function"), "Unknown Function");
  EXPECT_EQ(texts.Translate("Not in the table"), "Not in the table");
  // Now the keys are spelled as in the entries, so entry 0 gets its translation and the same
  // lookups succeed.
  Read(texts, modules, "BeingPrompt\r\nCommand :::Befehl :\r\n\xe9t\xe9::Sommer\r\nEndPrompt\r\n");
  EXPECT_EQ(texts.Translate("  cOMMAND :  "), "Befehl :");
  EXPECT_EQ(texts.Translate("\xc9T\xc9"), "Sommer");
}

TEST_F(TranslationFile, HintsMenusAndFormSections) {
  WindowControl button("RectButton", "TPatButton"), combo("SnapCombo", "TComboBox"), label("YardText", "TLabel"),
      panel("ColorPanel", "TPanel"), menu("COMMANDS", "TMainMenu"), popup("GeneralMenu", "TPopupMenu");
  menu.children = {WindowControl("File1", "TMenuItem", "&File")};
  // "Open1" is in the main menu and, below, in the popup menu; one line in the file has to reach
  // both, at any depth shown here.
  menu.children[0].children = {WindowControl("Open1", "TMenuItem", "&Open..."), WindowControl("N1", "TMenuItem", "-")};
  popup.children = {WindowControl("Open1", "TMenuItem", "Open")};
  Read(texts, modules,
       "BeginButtonHints\r\nRectButton::Rechteck\r\nSnapCombo::Fang\r\nYardText::Meter\r\nColorPanel::Farbe\r\n"
       "EndButtonHints\r\n"
       "BeginMenu\r\nOpen1::\xd6\x66\x66nen\r\nEndMenu\r\n"
       "StartForm::Form1\r\nFormCaption::Hauptfenster\r\nYardText::x\r\nEndForm\r\n"
       "StartForm::ABOUT\r\nFormCaption::\xdc\x62\x65r\r\nMemo1::Memo1\r\nMemo10::erste Zeile\r\n",
       {&button, &combo, &label, &panel, &menu, &popup});
  // Where a hint goes depends on the control's class: the TPatButton keeps it apart in hintLang,
  // the combo box and the label take it as their hint, and the panel ignores it.
  EXPECT_EQ(button.hintLang, "Rechteck");
  EXPECT_EQ(button.hint, "");
  EXPECT_EQ(combo.hint, "Fang");
  EXPECT_EQ(label.hint, "Meter");
  EXPECT_EQ(panel.hint, "");
  EXPECT_EQ(menu.children[0].children[0].caption, "\xd6\x66\x66nen");
  EXPECT_EQ(popup.children[0].caption, "\xd6\x66\x66nen");
  // "Form1" is stored, not applied to the main window.
  EXPECT_EQ(label.caption, "");
  ASSERT_EQ(FormTranslations().size(), 2u);
  EXPECT_EQ(FormTranslations()[0].name, "Form1");
  // The FormCaption line is stored as the first label, so the three are FormCaption, Memo1 and
  // Memo10.
  ASSERT_EQ(FormTranslations()[1].labels.size(), 3u);  // cut short by the end of the file
  EXPECT_EQ(FormTranslations()[1].labels[2].name, "Memo10");
  EXPECT_EQ(FormTranslations()[1].labels[2].text, "erste Zeile");
}

TEST_F(TranslationFile, FormRecordsFillCaptionsComboAndMemoLists) {
  // A name followed by a number addresses one line of the control's list, counted from 0: "Kind1"
  // is the second item of Kind.
  Read(texts, modules,
       "StartForm::ListDialog\r\nFormCaption::Liste\r\nOkButton::Gut\r\n"
       "Kind::Kind\r\nKind0::eins\r\nKind1::zwei\r\nKind2::drei\r\n"
       "Notes::Notes\r\nNotes0::a\r\nNotes1::b\r\n"
       "Choice::Wahl\r\nChoice1::B\r\n"
       "EndForm\r\n"
       "StartForm::Other\r\nFormCaption::nicht hier\r\nEndForm\r\n");
  WindowControl ok("OkButton", "TButton", "OK"), kind("Kind", "TComboBox"), notes("Notes", "TMemo"),
      choice("Choice", "TRadioGroup", "Choice");
  kind.items = {"one", "two"};
  notes.items = {"old line"};
  choice.items = {"a", "b", "c"};
  std::string caption = "List";
  // The record is named "ListDialog"; the form's "_2" suffix does not keep it from matching. The
  // record for "Other" leaves the caption alone.
  ApplyFormTranslations("ListDialog_2", caption, {&ok, &kind, &notes, &choice});
  EXPECT_EQ(caption, "Liste");
  EXPECT_EQ(ok.caption, "Gut");
  EXPECT_EQ(kind.items, (std::vector<std::string>{"eins", "zwei"}));  // the extra line is ignored
  // A memo is refilled as a whole: its one old line is replaced by the two of the record, whereas
  // a combo box keeps its number of items.
  EXPECT_EQ(notes.items, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(choice.caption, "Wahl");
  // Only index 1 has a line in the record, so the other two choices keep their text.
  EXPECT_EQ(choice.items, (std::vector<std::string>{"a", "B", "c"}));

  WindowControl few("Kind", "TComboBox");
  few.items = {"x", "y", "z", "w"};
  std::string unchanged = "List";
  ApplyFormTranslations("ListDialog", unchanged, {&few});
  EXPECT_EQ(few.items, (std::vector<std::string>{"eins", "zwei", "drei", "w"}));  // fewer lines: rest kept
}

TEST_F(TranslationFile, DumpReadBackChangesNoText) {
  texts.PromptList.Prompts = {"Command :", "Style:", "Select point for %s, or <esc> to ignore :", "%3.2f yards"};
  texts.Reindex();
  Line().Prompts = {"Style:", "Select point for %s, or <esc> to ignore :"};
  // Blanks at the ends cannot be carried by the file; reading back keeps them.
  TFunction& nest = *modules.marker.Components()[0];
  nest.Prompts = {"File to open : "};
  nest.SelOnePrompt = "Select pieces : ";
  WindowControl button("RectButton", "TPatButton"), combo("SnapCombo", "TComboBox"), font("FontCombo", "TComboBox"),
      menu("COMMANDS", "TMainMenu"), memo("Tips", "TMemo");
  button.hint = "Rectangle";
  combo.items = {"SNAP OFF", "GRID"};
  // The items of the font combo are font names, and the dump expected below has no FontCombo0 line
  // for them.
  font.items = {"DejaVu Sans", "Sartova"};
  memo.items = {"first", "second"};
  // The "-" item is a separator, without a line in the menu section.
  menu.children = {WindowControl("File1", "TMenuItem", "&File"), WindowControl("N1", "TMenuItem", "-")};
  std::vector<WindowControl*> controls{&button, &combo, &font, &menu, &memo};
  FormTexts about{"ABOUT", "About", {WindowControl("Version", "TLabel", "Version 7.5")}};
  // Registers a callback that supplies a form's texts when a dump is written. This one refers to
  // the local "about", so it has to be taken out again before the test ends.
  JoinTranslationDump("TABOUT", [&] { return about; });
  JoinTranslationDump("TFileDialogForm", [] { return FormTexts{"FileDialogForm", "Files", {}}; });
  const std::string dump = Dump(texts, modules, controls);

  // A search from the back limited to position 0 succeeds just when the dump starts with this
  // text, so the order of the first sections is checked too. Line appears under Home, and Expert
  // stays empty.
  EXPECT_EQ(dump.rfind("BeingBasicPrompt\r\nBegin::New\r\nFuncName::New\r\nErrorPrompt::Nothing new\r\nEnd::New\r\n"
                       "EndBasicPrompt\r\nBeingHomePrompt\r\nBegin::Line\r\nFuncName::Line\r\nStyle:::Style:\r\n"
                       "Select point for %s, or <esc> to ignore :::Select point for %s, or <esc> to ignore :\r\n"
                       "MovingOnePrompt::Pick the end :\r\nStartPrompt::Pick the start :\r\nEnd::Line\r\n"
                       "EndHomePrompt\r\nBeingExpertPrompt\r\nEndExpertPrompt\r\nBeingMarkerPrompt\r\n",
                       0),
            0u)
      << dump;
  for (const char* part :
       {"BeingPrompt\r\nCommand :::Command :\r\nStyle:::Style:\r\n", "%3.2f yards::%3.2f yards\r\nEndPrompt\r\n",
        "BeingDialog\r\nEndDialog\r\nBeginButtonHints\r\nRectButton::Rectangle\r\nSnapCombo::\r\nFontCombo::\r\n"
        "EndButtonHints\r\nBeginMenu\r\nFile1::&File\r\nEndMenu\r\n",
        "StartForm::FileDialogForm\r\nFormCaption::Files\r\nEndForm\r\n"
        "StartForm::ABOUT\r\nFormCaption::About\r\nVersion::Version 7.5\r\nEndForm\r\n"
        "StartForm::Form1\r\nFormCaption::Sartova:[NONAME.PAT]\r\nSnapCombo::SnapCombo\r\nSnapCombo0::SNAP OFF\r\n"
        "SnapCombo1::GRID\r\nFontCombo::FontCombo\r\nTips::Tips\r\nTips0::first\r\nTips1::second\r\nEndForm\r\n"})
    EXPECT_NE(dump.find(part), std::string::npos) << part;

  // Read back into the same objects: nothing changes, every lookup gives the English text.
  Read(texts, modules, dump, controls);
  // Each text is its own translation in this file, so a second dump must be equal byte for byte.
  // Both form callbacks have to be registered still, or their sections would be absent.
  EXPECT_EQ(Dump(texts, modules, controls), dump);
  // The registrations outlive the fixture, so they are removed by the names they were joined
  // under.
  LeaveTranslationDump("TABOUT");
  LeaveTranslationDump("TFileDialogForm");
  for (const AnsiString& p : texts.PromptList.Prompts) EXPECT_EQ(texts.Translate(p), p);
  for (std::size_t i = 0; i < Line().Prompts.size(); ++i) EXPECT_EQ(Line().PromptLang[i], Line().Prompts[i]);
  EXPECT_EQ(Line().NameLang, "Line");
  // The reader trims "File to open : " on both sides of the "::", yet the stored translation
  // equals the prompt with its trailing blank.
  EXPECT_EQ(nest.PromptLang, nest.Prompts);
  EXPECT_EQ(nest.SelOnePrompt, "Select pieces : ");
  // The blanks are written to the file as they are; it is the reading that strips them.
  EXPECT_NE(dump.find("\r\nFile to open : ::File to open : \r\nSelOnePrompt::Select pieces : \r\n"), std::string::npos);
  EXPECT_EQ(button.hintLang, "Rectangle");
  EXPECT_EQ(menu.children[0].caption, "&File");
}

}  // namespace
