// The tool button of the icon pane (vclClass "TPatButton"): a QToolButton that knows the command
// it runs, an optional macro file to run instead, the icon lists it belongs to, its accelerator
// key, its glyph file, its hide flag and sort order.
//
// The button's properties live in a ToolButton record (core/layout.h): the core lays out and
// configures the buttons through that record and its IconImp, and the widget shows it. A button
// made without a record owns one; a button made on the main window's record works on that.
// ApplyModel copies the record's place, size, visibility, enabled state, hint and glyph onto the
// widget after the core changed them.
#pragma once

#include <QPixmap>
#include <QToolButton>
#include <memory>

#include "core/iconlist.h"
#include "core/layout.h"
#include "foundation/ansistring.h"

class TPatButton : public QToolButton {
 public:
  // The side of the square a glyph is shown in.
  static constexpr int GlyphSize = 20;

  // A button with a record of its own: no lists, the four texts empty, sort orders 0.
  explicit TPatButton(QWidget* owner = nullptr);
  // A button that works on the given record (which must outlive it); the object name is the
  // record's name and the widget takes the record's state at once (ApplyModel).
  TPatButton(QWidget* owner, ToolButton& model);
  ~TPatButton() override;

  ToolButton& Model() { return *model_; }
  const ToolButton& Model() const { return *model_; }

  // Component name (the object name and the record's name).
  AnsiString Name() const { return model_->Name; }
  void SetName(const AnsiString& name);

  AnsiString Command() const { return model_->Command; }
  void SetCommand(const AnsiString& command) { model_->Command = command; }
  AnsiString Macro() const { return model_->Macro; }
  void SetMacro(const AnsiString& macro) { model_->Macro = macro; }
  AnsiString HintLang() const { return model_->HintLang; }
  void SetHintLang(const AnsiString& hint) { model_->HintLang = hint; }
  // The hint shown as the tool tip.
  AnsiString Hint() const { return model_->Hint; }
  void SetHint(const AnsiString& hint);

  // The glyph's bitmap file; "0" means none.
  AnsiString GlyphFile() const { return model_->GlyphFile; }
  // An empty name or "0" sets "0" and keeps the glyph; otherwise the glyph is loaded from the
  // file and the name kept, or, when it cannot be loaded, the name becomes "0". Never throws.
  void SetGlyphFile(const AnsiString& file);
  // The glyph shown (null when none was loaded).
  const QPixmap& Glyph() const { return glyph_; }

  // The icon lists the button is shown on: bit i for EIconList i.
  unsigned List() const { return model_->List; }
  void SetIconList(unsigned list) { model_->List = list; }
  bool InList(EIconList list) const { return model_->InList(list); }

  // The key the button sends (0: none).
  char AccelKey() const { return model_->AccelKey; }
  void SetAccelKey(char c) { model_->AccelKey = c; }

  bool DefaultHide() const { return model_->DefaultHide; }
  void SetDefaultHide(bool hide) { model_->DefaultHide = hide; }
  // The sort order before any user setting (the property DefaultSortOrder).
  int getSortOrder() const { return model_->DefaultSortOrder; }
  void setSortOrder(int n) { model_->DefaultSortOrder = n; }
  int DefaultSortOrder() const { return getSortOrder(); }
  // The user's hide flag and position in the pane.
  bool Hide() const { return model_->Hide; }
  void SetHide(bool hide) { model_->Hide = hide; }
  int SortOrder() const { return model_->SortOrder; }
  void SetSortOrder(int n) { model_->SortOrder = n; }

  // The button's settings as values "Button" + name + "Image", "Command", "Macro", "Vis" and
  // "SortOrder" under a key of the current user's registry file. Write swallows every error.
  void WriteRegInfo(const AnsiString& key);
  // Resets SortOrder and Hide to their defaults, then reads each value that is present and
  // well formed (missing or malformed values keep their property).
  void ReadRegInfo(const AnsiString& key);
  // Deletes the five values and then the key.
  void DeleteRegInfo(const AnsiString& key);

  // Copies the record's place, size, visibility, enabled state and hint onto the widget, and
  // loads the glyph when the record names another file than the one shown; without a file of
  // the record's the button shows the shipped glyph of what it runs (ButtonGlyphFile).
  void ApplyModel();

  // Loads a glyph bitmap; false (and pixmap unchanged) when the file is missing or unreadable.
  static bool LoadGlyph(const AnsiString& file, QPixmap& pixmap);

 private:
  void Init();
  AnsiString ValueName(const char* suffix) const;

  std::unique_ptr<ToolButton> own_;
  ToolButton* model_;
  QPixmap glyph_;
  AnsiString shownGlyph_;  // the file the glyph was loaded from
  AnsiString failedGlyph_;  // the last file that would not load
  AnsiString builtIn_;     // the shipped glyph of what the button runs
  AnsiString builtInFor_;  // the name, command and macro it was found for
};
