// formshot with a registered form, the main window TForm1: the replayed demonstration drawing in
// its picture, the widget tree, the translation file, and what exits 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt_environment.h"

namespace {

int Formshot(const std::string& args, std::string& out) { return RunFormshot(args, out); }

TEST(FormshotForm, MainWindowReplaysTheDemoAndListsItsTree) {
  const std::string png = ShellTestFolder() + "/main.png";
  const std::string doc = ShellTestFolder() + "/main.yaml";
  std::string out;
  ASSERT_EQ(Formshot("TForm1 " + png + " --size 500x400 --tree --run-file demo.yaml --save-drawing " + doc, out), 0)
      << out;
  EXPECT_EQ(out.rfind("Form1 TForm1 0,0,500,400 visible,enabled \"Sartova\"\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n  DrawFrame TPaintBox "), std::string::npos) << out;
  EXPECT_NE(out.find("\n  PromptPaneBottom TMemo "), std::string::npos) << out;
  QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.size(), QSize(500, 400));
  // The drawing is there: the frame is not a plain background.
  const std::size_t at = out.find("\n  DrawFrame TPaintBox ");
  ASSERT_NE(at, std::string::npos);
  int fx = 0, fy = 0, fw = 0, fh = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "\n  DrawFrame TPaintBox %d,%d,%d,%d", &fx, &fy, &fw, &fh), 4);
  ASSERT_GT(fw, 100);
  ASSERT_GT(fh, 100);
  int coloured = 0;
  for (int y = fy; y < fy + fh; y += 2)
    for (int x = fx; x < fx + fw; x += 2) coloured += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
  EXPECT_GT(coloured, 20);
  std::ifstream in(doc);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Text: Front bodice"), std::string::npos);
  EXPECT_NE(text.find("Notch: 2"), std::string::npos);
}

TEST(FormshotForm, LanguageFileAndRefusals) {
  const std::string lang = ShellTestFolder() + "/trans.lan";
  std::ofstream(lang) << "StartForm::Form1\r\nFormCaption::Muster\r\nEndForm\r\n";
  const std::string png = ShellTestFolder() + "/lang.png";
  std::string out;
  ASSERT_EQ(Formshot("TForm1 " + png + " --tree --lang " + lang, out), 0);
  EXPECT_EQ(out.rfind("Form1 TForm1 ", 0), 0u) << out;
  EXPECT_NE(out.find(" \"Muster\"\n"), std::string::npos) << out;
  EXPECT_EQ(Formshot("TForm1 " + png + " --no-such-option", out), 2);
  EXPECT_EQ(Formshot("TForm1 " + png + " --click NoSuchButton", out), 2);
  EXPECT_EQ(Formshot("TNoSuchForm " + png, out), 2);
}

// --drawing runs in the window's own core and --view sets its drawing frame's view: the
// "LIGHTRED" rectangle (1, 1)-(4, 3) at 20 pixels per inch has its left edge 20 pixels into the
// frame and its bottom edge 20 pixels above the frame's bottom.
TEST(FormshotForm, MainWindowShowsTheDrawingInTheView) {
  const std::string mac = ShellTestFolder() + "/main_rect.mac";
  std::ofstream(mac) << "main() { object o; o = newobject(\"Poly\", \"LIGHTRED\"); "
                        "addpoint(1, 1, \"line\"); addpoint(4, 1, \"line\"); "
                        "addpoint(4, 3, \"line\"); addpoint(1, 3, \"line\"); }\n";
  const std::string png = ShellTestFolder() + "/main_rect.png";
  std::string out;
  ASSERT_EQ(Formshot("TForm1 " + png + " --size 640x480 --tree --drawing " + mac + " --view 0,0,20", out), 0) << out;
  const std::size_t at = out.find("DrawFrame TPaintBox ");
  ASSERT_NE(at, std::string::npos) << out;
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "DrawFrame TPaintBox %d,%d,%d,%d", &x, &y, &w, &h), 4);
  ASSERT_GT(h, 60);
  QImage shot(QString::fromStdString(png));
  ASSERT_EQ(shot.size(), QSize(640, 480));
  EXPECT_EQ(shot.pixel(x + 20, y + h - 40) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(x + 50, y + h - 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(x + 50, y + h - 40) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Formshot("TForm1 " + png + " --drawing " + ShellTestFolder() + "/no_such.mac", out), 1);
}

}  // namespace
