// The application object of the shell tests: offscreen, with a private runtime folder, and the
// PDF printer forced. Made once per test program before the first test.
#pragma once

#include <QObject>
#include <QUrl>
#include <string>
#include <vector>

// The folder of the test program's files (the runtime folder's parent is not used).
const std::string& ShellTestFolder();

// Where formshot runs: its working folder (empty: the samples folder) and assignments put before
// the command ("HOME='/x'").
struct FormshotPlace {
  std::string folder;
  std::string environment;
};

// Runs formshot with the arguments; what it printed on standard output goes into out. The exit
// code, -1 when it did not exit. Its documents folder (settings, personal files) is the test
// program's own "documents" folder unless the place's environment sets another.
int RunFormshot(const std::string& args, std::string& out, const FormshotPlace& place = {});

// Takes the place of the desktop's opener: QDesktopServices::setUrlHandler("file", &catcher,
// "Open") makes every local file the program opens land in urls.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};
