/*
 * Keeps a tool button and its ToolButton record in step, and stores the user's settings for it in
 * the registry. Setters write the record; those with a visible effect touch the widget too, and
 * ApplyModel carries the record's state over after it was changed elsewhere. The remembered file
 * names let ApplyModel run often without loading the same picture again. The registry value names
 * contain the record's name, so the name must be set before settings are read, written or deleted.
 */
#include "shell/patbutton.h"

#include <QFileInfo>
#include <QIcon>
#include <optional>

#include "foundation/registry.h"
#include "shell/baseform.h"
#include "shell/glyphs.h"

// The class declares own_ before model_, so the record exists when model_ takes its address. With
// the members the other way round, own_ would be read before it is built.
TPatButton::TPatButton(QWidget* owner) : QToolButton(owner), own_(std::make_unique<ToolButton>()), model_(own_.get()) {
  Init();
}

// Here own_ stays null: the record is borrowed, and changes made through this button show in the
// caller's record.
TPatButton::TPatButton(QWidget* owner, ToolButton& model) : QToolButton(owner), model_(&model) {
  Init();
  setObjectName(AnsiToQString(model.Name.str()));
  ApplyModel();
}

TPatButton::~TPatButton() = default;

void TPatButton::Init() {
  SetVclClass(this, "TPatButton");
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(GlyphSize, GlyphSize));
}

void TPatButton::SetName(const AnsiString& name) {
  model_->Name = name;
  setObjectName(AnsiToQString(name.str()));
}

void TPatButton::SetHint(const AnsiString& hint) {
  model_->Hint = hint;
  setToolTip(AnsiToQString(hint.str()));
}

bool TPatButton::LoadGlyph(const AnsiString& file, QPixmap& pixmap) {
  const QString path = AnsiToQString(file.str());
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  // QPixmap::load leaves its pixmap null when it fails, so the file goes into a local one and the
  // caller's picture survives a bad file.
  QPixmap loaded;
  if (!loaded.load(path) || loaded.isNull()) return false;
  pixmap = loaded;
  return true;
}

void TPatButton::SetGlyphFile(const AnsiString& file) {
  if (file.IsEmpty() || file == "0") {
    // "0" is not the same as an empty name: ApplyModel answers an empty name with the shipped
    // glyph, while "0" leaves a picture already shown in place.
    model_->GlyphFile = "0";
    return;
  }
  if (LoadGlyph(file, glyph_)) {
    model_->GlyphFile = file;
    // Remembering the name keeps the next ApplyModel from loading the same file again.
    shownGlyph_ = file;
    setIcon(QIcon(glyph_));
    setText(QString());
  } else {
    model_->GlyphFile = "0";
  }
}

AnsiString TPatButton::ValueName(const char* suffix) const { return "Button" + model_->Name + suffix; }

void TPatButton::WriteRegInfo(const AnsiString& key) {
  // An empty text is stored as the word "Empty", which ReadRegInfo takes as not given, so the
  // property then keeps what it had.
  const auto orEmpty = [](const AnsiString& text) { return text.IsEmpty() ? AnsiString("Empty") : text; };
  try {
    WriteRegistryValue(key, ValueName("Image"), orEmpty(model_->GlyphFile), RegistryRoot::CurrentUser);
    WriteRegistryValue(key, ValueName("Command"), orEmpty(model_->Command), RegistryRoot::CurrentUser);
    WriteRegistryValue(key, ValueName("Macro"), orEmpty(model_->Macro), RegistryRoot::CurrentUser);
    WriteRegistryValue(key, ValueName("Vis"), model_->Hide ? "1" : "0", RegistryRoot::CurrentUser);
    WriteRegistryValue(key, ValueName("SortOrder"), AnsiString(model_->SortOrder), RegistryRoot::CurrentUser);
  } catch (const std::exception&) {
    // The settings are a convenience: a registry that cannot be written keeps the old ones.
  }
}

void TPatButton::ReadRegInfo(const AnsiString& key) {
  // The defaults are set before the key is looked for, so a button without stored settings gets
  // them too.
  model_->SortOrder = model_->DefaultSortOrder;
  model_->Hide = model_->DefaultHide;
  if (!RegistryKeyExists(key, RegistryRoot::CurrentUser)) return;
  const auto read = [&](const char* suffix) { return ReadRegistryValue(key, ValueName(suffix), RegistryRoot::CurrentUser); };
  const auto given = [](const std::optional<AnsiString>& v) { return v && !v->IsEmpty() && *v != "Empty"; };
  if (auto image = read("Image"); given(image)) SetGlyphFile(*image);
  if (auto command = read("Command"); given(command)) model_->Command = *command;
  if (auto macro = read("Macro"); given(macro)) model_->Macro = *macro;
  // The hint follows what runs: a macro wins over the command. It is set even when neither value
  // was stored, replacing any earlier hint.
  SetHint(model_->Macro.IsEmpty() ? model_->Command : model_->Macro);
  if (auto order = read("SortOrder")) {
    try {
      // Text that is no number throws here and leaves the default set at the top.
      model_->SortOrder = order->ToInt();
    } catch (const EConvertError&) {
    }
  }
  if (auto vis = read("Vis")) {
    try {
      model_->Hide = vis->ToInt() != 0;
    } catch (const EConvertError&) {
    }
  }
}

void TPatButton::DeleteRegInfo(const AnsiString& key) {
  if (!RegistryKeyExists(key, RegistryRoot::CurrentUser)) return;
  try {
    // These suffixes must match those WriteRegInfo uses; one left out would stay behind and keep
    // the key from becoming empty.
    for (const char* suffix : {"Image", "Command", "Macro", "Vis", "SortOrder"})
      DeleteRegistryValue(key, ValueName(suffix), RegistryRoot::CurrentUser);
    // Other buttons may keep their values under the same key: only an empty key goes.
    if (RegistryKeyIsEmpty(key, RegistryRoot::CurrentUser)) DeleteRegistryKey(key, RegistryRoot::CurrentUser);
  } catch (const std::exception&) {
  }
}

void TPatButton::ApplyModel() {
  setGeometry(model_->Left, model_->Top, model_->Width, model_->Height);
  setEnabled(model_->Enabled);
  setVisible(model_->Visible);
  setToolTip(AnsiToQString(model_->Hint.str()));
  // No file of the user's: the picture the button is built with, the shipped glyph of what it
  // runs ("0" keeps a picture already shown).
  AnsiString file = model_->GlyphFile;
  if (file.IsEmpty() || (file == "0" && glyph_.isNull())) {
    // Looked up again only when what the button runs changed (this runs at every window sync).
    const AnsiString runs = model_->Name + "\n" + model_->Command + "\n" + model_->Macro;
    // The newlines keep the three texts apart: name "A" with command "BC" differs from name "AB"
    // with command "C".
    if (runs != builtInFor_) {
      builtInFor_ = runs;
      builtIn_ = ButtonGlyphFile(*model_);
    }
    file = builtIn_;
  }
  if (!file.IsEmpty() && file != "0" && file != shownGlyph_ && file != failedGlyph_) {
    // On failure glyph_ and the icon stay as they were, so the button goes on showing its last
    // good picture.
    if (LoadGlyph(file, glyph_)) {
      shownGlyph_ = file;
      setIcon(QIcon(glyph_));
      setText(QString());
    } else {
      failedGlyph_ = file;  // not tried again at every sync
    }
  }
}
