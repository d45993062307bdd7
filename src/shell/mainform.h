// The first main window of the editor (TForm1): the drawing frame, a prompt line and the idle
// tick. The tick reads the command line once (on its second tick after the core has started),
// replays a run file record by record, and serves the macro thread's requests; while a dialog
// holds the mouse guard it serves nothing.
//
// The core runs as the headless drive run does (core/drive.h) with the window's own services
// installed over the headless ones: the dialog service, the drawing frame as the screen, and
// the model-side services of the shell.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "core/drive.h"
#include "shell/baseform.h"

class DialogImp;
class DrawFrame;
class JournalDrive;
class QLabel;
class ShellServices;

// What the program was started with.
struct DeskOptions {
  std::string commandLine;   // the raw command line (arguments joined)
  std::string settingsFile;  // the settings store ("Config/SV.cfg" of the personal files)
};

class TForm1 : public QMainWindow {
 public:
  // Makes the window and its core run (not started).
  TForm1(DialogImp& dialogs, ShellServices& services);
  // Installs the window's services and runs the core's start-up, then starts the idle timer;
  // throws std::runtime_error when the core cannot start.
  void Start(const DeskOptions& options);
  ~TForm1() override;

  DriveRun& Run() { return *run_; }
  DrawFrame& Frame() { return *frame_; }
  QTimer& Idle() { return idle_; }
  // The start-up stage of the idle tick: 0, 2, 3.
  int Stage() const { return stage_; }
  // After the command line was read: no run file is being replayed.
  bool ReplayFinished() const { return stage_ == 3 && !replaying_; }
  TBaseForm& Base() { return base_; }

  // One tick of the idle timer.
  void IdleTimer();
  // A click in the drawing frame: the point a macro waits for, else the core's left button.
  void DrawFrameClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadCommandLine();
  void SyncTitle();

  TBaseForm base_{this};
  DialogImp& dialogs_;
  ShellServices& services_;
  std::unique_ptr<DriveRun> run_;
  std::unique_ptr<JournalDrive> journal_;
  DrawFrame* frame_ = nullptr;
  QLabel* prompt_ = nullptr;
  QTimer idle_;
  int stage_ = 0;
  bool replaying_ = false;
  bool closing_ = false;
  bool started_ = false;
};
