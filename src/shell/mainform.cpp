#include "shell/mainform.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <ostream>
#include <stdexcept>

#include "builtins/builtins.h"
#include "commands/modulebuild.h"
#include "core/folders.h"
#include "core/macrocommands.h"
#include "core/startup.h"
#include "core/stopmouse.h"
#include "core/systemimp.h"
#include "files/journaldrive.h"
#include "files/patternwriter.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "macro/macroforms.h"
#include "macro/macrointerface.h"
#include "macro/macroserve.h"
#include "model/drawing.h"
#include "shell/dialogimp.h"
#include "shell/drawframe.h"
#include "shell/modelservices.h"
#include "shell/pictureforms.h"

namespace {

// What the headless run would print goes nowhere: the window shows the prompt pane itself.
std::ostream& Discard() {
  static std::ostream discard(nullptr);
  return discard;
}

// The picture forms of macro requests on the shell's forms.
MacroPictureForms& PictureForms() {
  static ShellPictureForms forms;
  return forms;
}

}  // namespace

TForm1::TForm1(DialogImp& dialogs, ShellServices& services) : dialogs_(dialogs), services_(services) {
  base_.ReleaseGuard();  // the main window does not hold the mouse off
  setObjectName("Form1");
  SetVclClass(this, "TForm1");
  setWindowTitle("Sartova");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  frame_ = new DrawFrame(central);
  frame_->setObjectName("DrawFrame");
  frame_->setMouseTracking(true);
  frame_->installEventFilter(this);
  layout->addWidget(frame_, 1);
  prompt_ = new QLabel(central);
  prompt_->setObjectName("PromptPane");
  SetVclClass(prompt_, "TPanel");
  layout->addWidget(prompt_);
  setCentralWidget(central);
  resize(800, 600);

  InstallBuiltins();
  InstallPatternFileWriter();
  run_ = std::make_unique<DriveRun>(Discard());
  journal_ = std::make_unique<JournalDrive>(*run_);
  BuildCommandModules(run_->Modules());
  AddMacroCommands(run_->Modules().basic);
  dialogs_.mainWindow = this;

  WindowModel& window = run_->Session().Window();
  window.pane.onFinished = [this](const std::string& line) { prompt_->setText(AnsiToQString(line)); };
  window.closeRequest = [this] { QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection); };
}

void TForm1::Start(const DeskOptions& options) {
  WindowModel& window = run_->Session().Window();
  DriveOptions drive;
  drive.settingsFile = options.settingsFile;
  drive.settingsMayBeMissing = true;
  drive.commandLine = options.commandLine;
  drive.installServices = [this, &window] {
    TheDialog = &dialogs_;
    services_.Install();
    frame_->InstallAsScreen();
    window.frame = frame_;
    DrawingIfc().InitLayers(*CurrentDrawing());
  };
  std::string error;
  if (!run_->Start(drive, error)) throw std::runtime_error(error);
  started_ = true;
  base_.Created();
  SyncTitle();

  idle_.setObjectName("Idle");
  idle_.setInterval(1);
  connect(&idle_, &QTimer::timeout, this, [this] { IdleTimer(); });
  idle_.start();
}

TForm1::~TForm1() {
  idle_.stop();
  if (run_) {
    WindowModel& window = run_->Session().Window();
    window.pane.onFinished = nullptr;
    window.closeRequest = nullptr;
    window.frame = nullptr;
  }
  // The journal goes before the run it records; the frame's graphics leaves the screen slot
  // with the frame.
  std::string error;
  if (journal_) journal_->Finish(error);
  journal_.reset();
  TheMacroInterface().AbortRun();
  services_.Uninstall();
  if (TheDialog == &dialogs_) TheDialog = nullptr;
  dialogs_.mainWindow = nullptr;
  delete frame_;
  frame_ = nullptr;
  run_.reset();
}

void TForm1::SyncTitle() {
  const QString title = AnsiToQString(run_->Session().Window().title);
  if (!title.isEmpty() && title != windowTitle()) setWindowTitle(title);
}

void TForm1::IdleTimer() {
  SystemImp& system = run_->System();
  if (!system.Started || closing_) return;
  if (stage_ == 0) {
    stage_ = 2;
  } else if (stage_ == 2) {
    stage_ = 3;
    ReadCommandLine();
    if (closing_) return;
  }
  if (MouseEventsStopped()) return;
  idle_.setInterval(1);
  MacroInterface& rec = TheMacroInterface();
  if (rec.WaitKind() != kWaitNone) {
    ServeMacroRequest(dialogs_, PictureForms());
  } else if (rec.RunActive()) {
    // The macro thread is at work: nothing to serve yet.
  } else if (replaying_) {
    replaying_ = journal_->Tick();
    if (!replaying_ && !journal_->Player().QuitRequested()) idle_.setInterval(500);
  } else if (!system.CurrentCommand()) {
    idle_.setInterval(500);
  }
  SyncTitle();
}

void TForm1::ReadCommandLine() {
  SystemImp& system = run_->System();
  StartTickHost host;
  host.loadRunFile = [this](const AnsiString& file) {
    journal_->Player().Load(file);
    replaying_ = true;
  };
  host.traceCommand = [this](const AnsiString& file) { journal_->StartJournal(file.str()); };
  host.setCaption = [this](const AnsiString& caption) {
    run_->Session().Window().title = caption.str();
    setWindowTitle(AnsiToQString(caption.str()));
  };
  host.runMacro = [&system](const AnsiString& file) {
    SetPendingMacroFile(file);
    system.RunCommand("Macro", false);
    SetPendingMacroFile(AnsiString());
  };
  host.emptyCommandLine = [this, &system] {
    // The start form comes with the dialogs.
    if (system.TipOfTheDay) dialogs_.ShowDailyTip(true);
    const char* command = nullptr;
    switch (system.StartFormOption) {
      case 0: command = "Macro"; break;
      case 2: command = "Open"; break;
      case 3:
      case 4: {
        const AnsiString path = JoinFolder(JoinFolder(VersionDataFolder(), DocumentationFolderName),
                                           system.StartFormOption == 3 ? "New.html" : "QuickStartManual_Sartv7_5.pdf");
        if (IsExistingFile(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(AnsiToQString(path.str())));
        else dialogs_.ShowError("File file://" + path + " not found");
        break;
      }
      case 5:
        closing_ = true;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
      default: break;
    }
    if (command) {
      SetPendingMacroFile(AnsiString());
      system.RunCommand(command, false);
      system.SetCommandLine(AnsiString());
    }
  };
  ServeStartCommandLine(system, host);
}

void TForm1::DrawFrameClick() {
  if (TheMacroInterface().ResumeOnDrawingClick()) return;
  run_->System().LeftButtonDown();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_ && run_ && run_->System().Started) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      double x = 0, y = 0;
      frame_->Graphics().DeviceToWorld(p.x(), p.y(), x, y);
      run_->System().MouseMove(x, y);
      if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        DrawFrameClick();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!run_ || run_->Closed()) {
    event->accept();
    return;
  }
  idle_.stop();
  std::string error;
  const bool ok = run_->Exit(error);
  if (!run_->Closed()) {
    // The save question was cancelled: the editor stays open.
    closing_ = false;
    idle_.start();
    event->ignore();
    return;
  }
  if (!ok) dialogs_.ShowError(AnsiString(error));
  closing_ = true;
  event->accept();
}
