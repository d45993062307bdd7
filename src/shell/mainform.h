// The editor's main window (TForm1): the drawing frame between the two prompt panes, the menu
// bar and the pop-up menus, the icon pane and the object panel (docks, left or right), the
// status bar, and the idle timer. Every control is the Qt object of an item of the core's
// window model, named as the item; Sync shows the model, and an event calls the model's
// handler or the core operation the window forwards it to.
//
// The idle tick reads the command line once (on its second tick after the core has started),
// replays a run file record by record, and serves the macro thread's requests; while a dialog
// holds the mouse guard it serves nothing.
//
// The core runs as the headless drive run does (core/drive.h) with the window's own services
// installed over the headless ones: the dialog service, the drawing frame as the screen, and
// the model-side services of the shell.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/drive.h"
#include "foundation/ansistring.h"
#include "shell/baseform.h"

class DialogImp;
class DrawFrame;
class EditorRun;
class JournalDrive;
class MacroPictureForms;
class MainMenus;
class QAction;
class QDockWidget;
class QMenu;
class QPlainTextEdit;
class ShellServices;
class StatusPanel;
class SystemImp;
class TPatButton;
class QUrl;
class TWinTab;
struct ToolButton;
struct WindowControl;

// What the program was started with.
struct DeskOptions {
  std::string commandLine;   // the raw command line (arguments joined)
  std::string settingsFile;  // the settings store ("Config/SV.cfg" of the personal files)
  std::string firstRunSettings;  // the store's text when the file does not exist (DriveOptions)
  // Called once the settings are loaded, before the core's start-up.
  std::function<void(SystemImp&)> prepare;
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
  TWinTab& Tablet() { return *tablet_; }
  QTimer& Idle() { return idle_; }
  // The start-up stage of the idle tick: 0, 2, 3.
  int Stage() const { return stage_; }
  // After the command line was read: no run file is being replayed.
  bool ReplayFinished() const { return stage_ == 3 && !replaying_; }
  // The program's exit status: 1 after a replay that stopped (it could not go on), else 0.
  int ExitCode() const { return exitCode_; }
  TBaseForm& Base() { return base_; }
  MainMenus& Menus() { return *menus_; }
  // The menu of that name (the main menu's, a submenu or a pop-up), or its item's action.
  QMenu* Menu(const std::string& name) const;
  QAction* MenuAction(const std::string& name) const;
  StatusPanel& Status() { return *status_; }
  QDockWidget* IconPane() const { return iconPane_; }
  QDockWidget* ObjectPanel() const { return objectPanel_; }
  QPlainTextEdit* PromptPane(bool top) const { return top ? promptTop_ : promptBottom_; }
  // The icon pane's button of that name; none when there is none.
  TPatButton* Button(const std::string& name) const;

  // The forms of the picture requests (kinds 7 and 11): the shell's picture forms, or others
  // set here (not owned; none: the shell's again).
  MacroPictureForms& PictureForms();
  void SetPictureForms(MacroPictureForms* forms);

  // Shows the model: menus, status bar, panels, prompt panes, pop-ups, title.
  void Sync();

  // ---- handlers
  // A tool button: its macro through the command "Macro" when it has one, else its command.
  void StartFunction(const ToolButton& button);
  // A click on a tool button: its own handler (snap, zoom, pan, help, accelerator key), else
  // StartFunction; the buttons without a handler do nothing.
  void ToolButtonClick(const ToolButton& button);
  // A button's accelerator key as a typed key.
  void AccelClick(const ToolButton& button);
  // The right button in the drawing frame (or the form, the icon pane or the mode panel):
  // the running command's escape, then a move to the point. Point in the sender's pixels;
  // the form's own are made relative to the drawing frame.
  void DrawFrameMouseDown(QObject* sender, Qt::MouseButton button, QPoint point);
  void DrawFrameMouseMove(QObject* sender, QPoint point);
  // A click in the drawing frame: the point a macro waits for, else the core's left button.
  void DrawFrameClick();
  void FormKeyPress(char key);
  // Page Up zooms out, Page Down in (key codes 33, 34).
  void FormKeyDown(int keyCode);
  // Angle delta in eighths of a degree; every 120 of them one zoom step (finer wheels add up).
  void FormMouseWheel(int delta);
  // A dock dropped at x (form pixels): left when x is below half the form's width, else right.
  void FormDockDrop(QDockWidget* dock, int x);
  // The tablet's move (world units) and button release: to the digitizer set-up while it is
  // shown, else to the core.
  void WinTabDigitizerMove(double x, double y);
  void WinTabDigitizerButtonUp(int button);
  void DoneClick();
  void HelpAccelClick();
  // Opens the documentation folder.
  void ManualsClick();

  // One tick of the idle timer.
  void IdleTimer();

  // The start form, modal (the empty command line's start-up, before the tip).
  void ShowStartForm();

  // Opens a document or folder of the program's (the start documents, the documentation
  // folder) through the desktop; tests replace it.
  static std::function<void(const QUrl&)>& DocumentOpener();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void BuildPromptPanes(QWidget* central);
  void BuildObjectPanel();
  void BuildIconPane();
  // A key event: shortcuts of the menus, then Page Up and Page Down, then typed text; true
  // when it was used.
  bool RouteKey(QKeyEvent* event);
  void SyncPromptPanes();
  // Makes the buttons the layout has and the pane lacks, and shows the records.
  void SyncIconPane();
  // The pane's widget of a record: made (unless there is one), or dropped before the record goes.
  void AddPaneButton(ToolButton& record);
  void DropPaneButton(ToolButton& record);
  void SyncObjectPanel();
  void SyncTitle();
  void ReadCommandLine();
  // The replay has ended: the journal learns whether it replayed the whole run file.
  void EndReplay(bool whole);
  void OpenStartDocument(const AnsiString& path);
  // The idle tick comes at once (a macro has stored a request).
  void WakeIdle();
  // The pointer's last move again, as after a pop-up menu or a dialog closed.
  void RepeatPointerMove();

  TBaseForm base_{this};
  DialogImp& dialogs_;
  ShellServices& services_;
  std::unique_ptr<EditorRun> editor_;
  DriveRun* run_ = nullptr;        // the editor's
  JournalDrive* journal_ = nullptr;  // the editor's
  std::unique_ptr<MainMenus> menus_;
  MacroPictureForms* pictureForms_ = nullptr;
  DrawFrame* frame_ = nullptr;
  TWinTab* tablet_ = nullptr;
  QPlainTextEdit* promptTop_ = nullptr;
  QPlainTextEdit* promptBottom_ = nullptr;
  QWidget* topSplit_ = nullptr;
  QWidget* bottomSplit_ = nullptr;
  StatusPanel* status_ = nullptr;
  QDockWidget* iconPane_ = nullptr;
  QDockWidget* objectPanel_ = nullptr;
  QWidget* iconHolder_ = nullptr;
  std::vector<TPatButton*> buttons_;
  // The model's controls shown by the object panel's widgets.
  struct PanelField {
    QWidget* widget;
    WindowControl* control;
  };
  std::vector<PanelField> panelFields_;
  QTimer idle_;
  std::unique_ptr<QObject> pointerRepeat_;  // watches the menus and dialogs closing
  std::size_t promptLines_ = 0;
  std::string promptLast_;
  int wheelDelta_ = 0;
  int stage_ = 0;
  bool replaying_ = false;
  // The journal failure that stopped the replay (already on standard error).
  std::string journalStop_;
  bool closing_ = false;
  int exitCode_ = 0;
  bool started_ = false;
  bool leftDown_ = false;
};
