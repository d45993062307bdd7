// The editor's central system object: the editor state and the operations the rest of the
// editor calls. The model declares the whole class and gives the bodies it needs itself (state,
// construction, units, status texts) and window-free bodies of the window operations; the
// command table, the driver, prompts and input are defined by the editor core (src/core),
// whose SystemImp implements the window operations on its window model.
#pragma once

#include <cstdarg>
#include <vector>

#include "foundation/ansistring.h"
#include "foundation/datafolders.h"

class CommandLog;
class DrawingData;
class IconListType;
class ObjectClass;
struct OptionsType;
class PointClass;
class SelectType;
class SnapType;
class TFunction;

// One digitizer puck button: its function text and mode (0 poly option, 1 run command,
// 2 mouse button, 3 hot-key menu item).
struct DigitButtonStruct {
  AnsiString function = "None";
  int mode = 2;
};

// The file kinds of the file dialogs, in order.
enum EFileKind : int {
  HotkeyKind, BackupKind, PatternKind, MacroKind, MasterMeasKind, MeasureKind, GradeKind,
  LibraryKind, MacroInfoKind, DxfKind, HpglKind, PictureKind, FileKindCount
};
// The folder records of the file dialogs, in order.
enum EFolderRecord : int {
  DxfDir, HpglDir, PatternDir, GarmentDir, OpenAnyDir, MeasurePictureDir, MasterMeasDir,
  MeasureDir, GradeDir, LibraryDir, MacroDir, MacroInfoDir, HotkeyDir, PictureDir, FolderRecordCount
};


class SystemAbstract {
 public:
  // Journal: the command journal to own; none makes the empty base journal.
  explicit SystemAbstract(CommandLog* journal = nullptr);
  // Deletes the snap mode, the symbol library and the journal. Command components belong to
  // their modules and stay.
  virtual ~SystemAbstract();
  SystemAbstract(const SystemAbstract&) = delete;
  SystemAbstract& operator=(const SystemAbstract&) = delete;

  // ---- window operations (SystemImp implements them; the bodies here do nothing, answer
  // false, zero or empty, or keep the value given, as a core without a window)
  virtual void RunMacroFile(const AnsiString& file);
  virtual void LayoutIconPane();
  virtual void SetNormalCursor();
  virtual void CloseMainWindow();
  virtual void HideEmptyMenus();
  virtual void AddToFileHistory(const AnsiString& file);
  virtual void ShowAllMenuItems();
  virtual void SetTitle(const AnsiString& fileName);
  virtual void SelectFont(const AnsiString& name);
  virtual void UpdateStatusBar(bool clearFirst);
  // The status bar's snap box shows the snap mode in force; every replacement of the mode
  // calls it.
  virtual void ShowSnapMode();
  virtual void SetBusyCursor();
  virtual void ShowObjectInfo(ObjectClass* object, PointClass* point);
  virtual void ShowCursorText(const AnsiString& text);
  virtual void CheckGridMenu(bool on);
  virtual void CheckMarkerAreaMenu(bool on);
  virtual void CheckOffsetLinesMenu(bool on);
  virtual void CheckPointNameMenu(bool on);
  virtual void CheckPlaidPointMenu(bool on);
  virtual void CheckPageGridMenu(bool on);
  virtual void UpdateYardage();
  virtual void SetPromptPaneOnTop(bool onTop);
  virtual bool IsPromptPaneOnTop();
  virtual void ShowObjectPanel(bool show);
  virtual void ToggleObjectPanel();
  virtual void CheckVertexMenu(bool on);
  virtual void SetWhiteBackground(bool white);
  virtual void CheckYardageMenu(bool on);
  virtual void ClickPolyMenuItem(const AnsiString& caption);
  virtual void ClickHotKeyItem(const AnsiString& caption);
  virtual void SaveHotKeys(const AnsiString& file);
  virtual void LoadHotKeys(const AnsiString& file);
  virtual void SetShortCut(const AnsiString& name, const AnsiString& key);
  virtual void PopupGeneralMenu();
  virtual void PopupCommandMenu();
  virtual void UpdateCommandStates();
  // Saving (SystemImp saves through the writers the files layer installs). Here: false.
  virtual bool SavePatternFile(const AnsiString& file);
  virtual bool SaveDrawing();
  virtual bool IsDigitizerPresent();
  virtual bool IsDigitizerMode();
  virtual double GetDigitizerAbsX();
  virtual double GetDigitizerAbsY();
  virtual double GetDigitizerRotation();
  virtual void SetDigitizerRotation(double angle);
  virtual double GetDigitizerOriginX();
  virtual void SetDigitizerOriginX(double x);
  virtual double GetDigitizerOriginY();
  virtual void SetDigitizerOriginY(double y);
  virtual void ToggleDigitizerMode();
  virtual void LoadTranslation();
  virtual void FillFontList();
  virtual void LoadToolButtons();
  virtual void SaveToolButtons();
  virtual void InitMainWindow();
  virtual void DoneMainWindow();
  virtual void SetUpStatusBar();
  virtual void SaveLayout();
  virtual AnsiString GetConfigString(const AnsiString& key, const AnsiString& def);
  virtual void SetConfigString(const AnsiString& key, const AnsiString& value);
  virtual void SetConfigNumber(const AnsiString& key, double value);
  virtual double GetConfigNumber(const AnsiString& key, double def, bool isLength);
  virtual void LoadPromptPaneSetting();
  virtual void ResetPromptPaneSetting();
  virtual void Beep();
  // The translation of a text, or the text itself. Here: unchanged.
  virtual AnsiString TranslateText(const AnsiString& text);
  // Appends to the prompt panes: with newLine a new line " " + text + " ".
  virtual void AddPromptText(const AnsiString& text, bool newLine);
  virtual void DeletePromptChar();
  // Translation through a command's own prompt lists. Here: the text.
  virtual AnsiString TranslateFunctionText(TFunction* command, const AnsiString& text);
  virtual int GetToday();
  virtual void HideCommand(const AnsiString& name);
  virtual void UpdateArrowMenus();
  virtual void SetCommandLineText(const AnsiString& text);
  virtual void HighlightCommandLine();
  virtual bool HasPrinter();
  virtual double GetViewOriginX();
  virtual void SetViewOriginX(double x);
  virtual double GetViewOriginY();
  virtual void SetViewOriginY(double y);
  virtual double GetViewScale();
  virtual void SetViewScale(double scale);
  virtual void Redraw();
  // Called after every zoom and pan; does nothing.
  virtual void ViewChanged();

  // Appends a finished text to the current prompt line (AddPromptText without a new line).
  virtual void StatusText(const AnsiString& text);
  // Translates the format (used only when its conversions equal the English text's), formats
  // it like printf ("." in numbers) and appends the result untranslated to the current line.
  void ShowStatusF(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // ---- units
  int GetUnits() const { return Units; }
  // Units 3 (metres) or 4 (centimetres).
  bool UnitsAreMetric() const { return static_cast<unsigned>(Units - 3) < 2u; }
  // Metric units and no inch override.
  bool IsMetric() const { return !InchOverride && UnitsAreMetric(); }
  // A drawing length (inches) as shown: times 2.54 when metric (by IsMetric, or by the units
  // setting alone when useSetting).
  virtual double ToDisplayUnits(double value, int useSetting);
  // A length as shown into drawing units.
  virtual double ToInternalUnits(double value, int useSetting);
  // The drawing length a form gave back: a form showed `shown` for the length `internal`, and
  // gave `given`. Given back as shown, the length is `internal` itself (a shown value converts
  // back only to within a rounding); else `given` in drawing units.
  double LengthFromForm(double internal, double shown, double given, int useSetting = 0);

  // ---- small helpers
  // InsertRepeated when Insert follows Insert; then LastCommand := name.
  void SetLastCommand(const AnsiString& name);
  // The caption without its first "&" and then without its first "...".
  static AnsiString StripCaption(const AnsiString& caption);

  // ---- settings keys and the options record (src/core)
  // The main configuration; an empty name reads (writes) every key, another only that key.
  void ReadConfiguration(const AnsiString& name);
  void WriteConfiguration(const AnsiString& name);
  // The secondary settings, then the main configuration.
  void LoadSettings();
  void SaveSettings();
  // With Units -1 (not chosen yet): asks for them, reads the settings in them and saves them.
  void AskUnitsOnFirstRun();
  void GetOptions(OptionsType& options);
  void SetOptions(const OptionsType& options);

  // ---- command table and availability (src/core)
  bool IsCommand(const AnsiString& name);
  TFunction* FindCommand(const AnsiString& name);
  bool IsCommandHidden(TFunction* command);
  bool IsCommandAllowed(const AnsiString& name) const;
  // Registers the commands of the command modules, in module order (see core/modules.h).
  void RegisterCommands();
  void SetUpCommands();
  void ClearCommandTable() { CommandTable.clear(); }
  void CreateIconLists();
  IconListType* GetIconList(int n);
  void ShowIconList(int n);
  void ShowMainIconList(bool marker);
  void DeleteIconLists();
  void SaveIconLists();

  // ---- command driver (src/core)
  // Runs the registered command of that name; fromMacro for a run a macro asks for. Started by
  // the user while others wait, a command that may not run now says why on the prompt line.
  void RunCommand(const AnsiString& name, bool fromMacro);
  // Whether the command runs inside a waiting command when the user starts it there: a view
  // command, or one that changes no object of the drawing (display switches, the calculator, the
  // units, the current colour). Exit closes the window then, as its close box does.
  static bool RunsInsideCommands(const TFunction& command);
  // Whether a command the user runs waits holding what the user gave it (points, picks, values,
  // a menu choice, a symbol or text chosen).
  bool CommandsHoldUserWork() const;
  // Ends the running commands as closing the editor does, innermost first: Poly keeps the
  // outline drawn so far (open, at its last fixed point); any other ends as Esc ends it, without
  // menus (its selection's picks not confirmed).
  void EndCommandsForExit();
  TFunction* CurrentCommand() const { return CommandStack.empty() ? nullptr : CommandStack.back(); }
  void PushCommand(TFunction* command) { CommandStack.push_back(command); }
  void PopCommand();
  void StepCommand(int kind);
  void AcceptPoint();
  bool ProcessInput(int kind, double x, double y);
  void CreateSelections(TFunction* command);
  static SelectType* CreateSelection(int kind, unsigned options);
  void CommitCommand();
  void CancelCommand();
  void RestoreSelection(int index);
  // The drawing being edited is about to be switched, replaced by a snapshot or emptied: the
  // running commands let go what they hold in it (see driver.cpp). Called by the undo history
  // and by whoever empties the drawing.
  void DrawingReplacing();
  // Lets go every running command but keep and the command a macro run goes under, then puts
  // back the pending snapshot; keep takes a new snapshot when asked. With no keep the released
  // commands end at once.
  void ReleaseRunningCommands(TFunction* keep, bool keepTakesSnapshot);
  // Ends the current command, released before, as cancelled.
  void EndReleasedCommand();
  // Esc while the command a macro run goes under is current (the run works, or waits for a
  // point): the run is asked to stop at its next step. False when no such run.
  bool StopMacroRunByUser();
  // Cancels the current command as Esc does; when its error handler keeps it going, it is
  // cancelled without the handler.
  void AbortCommand();
  bool TakeMacroInput(int& kind, double& x, double& y, int state);
  bool TakeMacroSelection(SelectType*& selection);

  // ---- pointer, key and typed input (src/core)
  void MouseMove(double x, double y);
  void LeftButtonDown();
  void Escape();
  void KeyPress(char key);
  void TypeCharacter(char key);
  // 1 a number (in x), 2 an absolute point, 3 a relative point, else nothing to hand on.
  int ParseCommandLine(const AnsiString& text, double& x, double& y);
  void ReplayAccelerator(char key);
  void SelectionMenuDone();
  void SelectionMenuCancel();
  void SetCommandLine(const AnsiString& text);
  // Repeats the last pointer move.
  void RefreshMouse();
  void DigitizerMove(double x, double y);
  void DigitizerButton(int index);
  void LoadDigitizerButtons();
  void SaveDigitizerButtons();

  // ---- prompts (src/core)
  void ShowPrompt(const AnsiString& text);
  void ShowPromptIfSet(const AnsiString& text);
  void ShowPromptOrDefault(const AnsiString& prompt, const AnsiString& def);
  void ShowPromptF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ShowFunctionPrompt(TFunction* command, const AnsiString& text);
  void ShowFunctionPromptF(TFunction* command, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  static AnsiString FormatNumber(double value);
  AnsiString FormatCursorPosition(double x, double y) const;
  void ShowCursorPosition();
  void ShowPlaidPoints(bool on);
  void ShowPointNames(bool on);

  // ---- file kinds and saving (src/core)
  // Builds the file kinds and the folder records (the HPGL and DXF kinds follow the pattern
  // kind in PatternDir and OpenAnyDir once AddExchangeKinds has run), then the garment folder.
  void SetUpFileKinds();
  // Appends the HPGL and DXF kinds to PatternDir and OpenAnyDir; SetUpFileKinds keeps them.
  void AddExchangeKinds();
  void UpdateDefaultFolder();
  // Save As: false when no name is given or the save fails (the file name then stays).
  bool SaveFileAs();
  // 1 go on, 0 not saved (no, or no name), -1 cancelled or the save failed. Closing: what the
  // waiting commands hold counts as a change too, and a Yes ends them as closing does before
  // the drawing is saved (a cancel leaves them waiting).
  int QuerySaveChanges(bool ask, bool closing = false);
  void SetFileName(const AnsiString& name) { FileName = name; }
  bool GetShowFilePath();
  void SetShowFilePath(bool value);
  AnsiString ProgramFilePath(const AnsiString& name);
  bool ExchangeKindsAdded = false;
  // The program's command line as it was given (the first start-up tick trims it).
  AnsiString RawCommandLine;
  // Set by "-Macsmith": a macro run writes its result beside the "-SaveDrawing=" path.
  bool MacsmithMode = false;

  // ---- start-up and shut-down (src/core)
  // The first step, when the main window's controls exist: fonts, hot keys, banner, window.
  void StartUp();
  void SetUpFonts();
  // The second step, when the main window is shown; ends with Started.
  void Initialize();
  // Appends the names of "MacsmithCommands.txt" (up to its first empty line) in upper case.
  void LoadAllowedCommands();
  // Opens a file of the recent-file list with the command Open; "File not found" when gone.
  void OpenFromHistory(const AnsiString& file);
  // When the main window closes: the running commands ended (EndCommandsForExit), the
  // "-SaveDrawing=" document, settings and layout saved. False when the document could not be
  // written (shown as an error, and given in failure).
  bool PrepareExit(std::string* failure = nullptr);
  // After the message loop: command table, icon lists and main window set-up undone.
  void ShutDown();

  // ---- snap modes, view, display switches and value dialogs (src/core/snapview.cpp)
  // A new snap mode of id 1..9 (ask: the offset and measured-distance modes ask for their
  // distances), null for any other id. The caller owns it.
  static SnapType* CreateSnapType(int id, bool ask);
  // The snap commands: each installs its mode, redraws and shows its status text.
  void SnapOff();
  void SnapToGrid();
  void SnapToEndPoint();
  void SnapToNearest();
  void SnapToOrtho();
  void SnapToMidPoint();
  void SnapToIntersection();
  void SnapToOffset();
  // Keeps the mode in force when the distance question is cancelled.
  void SnapToMeasuredDistance();
  // The list dialog of the nine modes, the mode in force preselected.
  void SnapModeDialog();
  // SnapModeDialog, then the status of the mode in force.
  void SelectSnapMode();
  // The units dialog; true when a choice was made.
  bool ChooseUnits();
  // Zoom and pan of the screen's current view; each calls ViewChanged and Redraw.
  void Zoom(double factor);
  void ZoomIn();
  void ZoomOut();
  void ZoomAtCursor(double factor);
  void ZoomAt(double factor, double x, double y);
  // Scale factor times the initial scale; 0 changes nothing.
  void SetZoomFactor(double factor);
  // Fits the visible objects (and the fabric width while the marker area is shown).
  void ZoomToAll();
  // 0 down, 1 up, 2 left, 3 right by a sixth of the view; another direction only ViewChanged.
  void Pan(int direction);
  void PanDown();
  void PanUp();
  void PanLeft();
  void PanRight();
  // Bits 0, 1 and 2 of ArrowFlags: arrows, their names, their values.
  void ShowArrows(bool on);
  void ShowArrowNames(bool on);
  void ShowArrowValues(bool on);
  void EnsureArrowsShown();
  // Arrows on, or all three off.
  void ToggleArrows();
  void SetMarkerMode(bool on, bool quiet);
  void ToggleMarkerMode();
  // True when the fabric width was changed.
  bool SetFabricWidth();
  // True when confirmed; values of 0 or less keep the old ones.
  bool DimensionSettings();
  // The chosen notch kind 1..6, 0 when cancelled.
  int ChooseNotchType();

  // ---- fields, in the order of the editor state
  bool InchOverride = false;
  AnsiString PendingOpenFile;
  bool SaveOnExit = true;
  AnsiString SaveDrawingPath;
  bool ReplayRunning = false;
  CommandLog* Journal = nullptr;  // owned
  std::vector<IconListType*> IconLists;  // owned through DeleteIconLists
  int CurrentIconList = 0;
  PatExtType DesignerKind;
  PatExtType CollectionKind;
  PatDirType FolderRecords[FolderRecordCount];
  PatExtType FileKinds[FileKindCount];
  DigitButtonStruct DigitizerButtons[16];
  bool DigitizerMarkShown = false;
  double DigitizerLastX = 0;
  double DigitizerLastY = 0;
  bool Started = false;
  AnsiString CommandFileName;
  int ArrowEditMode = 1;
  int ArrowEditUnits = 0;
  bool ShowAdvanceConfiguration = false;
  bool ShowIconPane = false;
  bool ShowPromptPane = false;
  bool ShowStatusPane = false;
  AnsiString LastCommand;
  // Set while a macro builds a drawing (also the output-suspended flag of the macro side).
  bool MacroLoading = false;
  AnsiString FileName = "NONAME.PAT";
  // The name the drawing was last saved under by SaveDrawing; empty when none.
  AnsiString SavedFileName;
  // The drawing was read from its file (an import): Save asks for a name again.
  void ForgetSavedFileName() { SavedFileName = AnsiString(); }
  AnsiString CommandTitle;
  bool ShowFilePath = false;
  std::vector<AnsiString> AllowedCommands;
  AnsiString LastInsertedSymbol;
  bool SaveLayoutOnExit = true;
  int ArrowFlags = 1;
  bool MarkerMode = false;
  bool TipOfTheDay = false;
  int FileDisplayIconType = 0;
  AnsiString DimFontName = "Sartova";
  AnsiString DefaultFontName = "Sartova";
  bool DisplayIdObjectPanel = false;
  int MaxFileHistory = 0;
  bool ShowFileGlobalTab = false;
  bool UseWindowsBrowser = false;
  bool QuickMenu = false;
  std::vector<TFunction*> CommandTable;  // front = last registered; not owned
  int Units = 0;
  bool ShowAddArrowForm = false;
  AnsiString DefaultLibrary;
  bool ShowVertices = false;
  DrawingData* SymbolLibrary = nullptr;  // owned
  // "SnapOffset1", "SnapOffset2" (drawing units).
  double snapOffset1 = 1.0;
  double snapOffset2 = 0;
  // LastPoint: the last point entered in the drawing.
  double lastClickX = 0;
  double lastClickY = 0;
  // "SnapDistance" (drawing units).
  double snapDistance = 1.0;
  SnapType* Snap = nullptr;  // owned; every replacement deletes the previous mode
  bool InsertRepeated = false;
  AnsiString CommandLine;
  bool ShowStartForm = false;
  AnsiString DefaultDesigner;
  AnsiString DefaultCollection;
  int StartFormOption = 0;
  bool IconListsReady = false;
  std::vector<TFunction*> CommandStack;  // innermost last; not owned
  TFunction* MacroHost = nullptr;        // the command whose start began the last macro run
  bool QuitByMacro = false;              // a macro ran Quit: its run ends without an error
  // Quit was asked while commands waited: the window closes as its close box does, and once the
  // waiting commands have ended the Quit runs, so that a journal keeps it as it keeps any Quit.
  bool QuitAfterCommands = false;
  int StepDepth = 0;                     // steps of commands being processed now
  SelectType* ActiveSelection = nullptr;
  bool PrintFileName = false;
  bool PrintLables = false;
  bool PrintAligmentMarks = false;
  bool PrintRowsFirst = false;
  double TextSize = 0;
  double TextAngle = 0;
  double DxfScale = 0;
  int DxfMode = 0;
  bool ShowDxfOnLoad = false;

 protected:
  // Replaces the snap mode, deleting the previous one.
  void SetSnap(SnapType* mode);
};

// The process-wide system object; none in a headless model run. Not owned.
extern SystemAbstract* TheSystem;
// The instance, or a base instance when none is installed.
SystemAbstract& SystemIfc();

// printf formatting of a translated format: the translation is used only when its
// conversions, in order, take the same arguments as the English format's (else the English
// format); a format holding "%n" formats nothing. "." is the decimal separator; the text grows
// as needed.
AnsiString FormatTranslatedV(const char* english, const AnsiString& translated, va_list args);
AnsiString FormatTranslated(const AnsiString& translated, const char* english, ...);
