// The base of every form of the editor. A top-level form (a QDialog or a QMainWindow) holds a
// TBaseForm: while it lives, mouse input to the drawing is held off (StopMouseEvent) and the
// idle tick serves no macro request; when the form has built its widgets it calls Created,
// which applies the form records of the translation texts and restores the saved layout; the
// layout is saved again when the TBaseForm goes, or for all forms alive by SaveAllLayouts.
//
// Names: the form's object name is its component name (the class name without the leading
// "T": "Form1", a second instance "LayerForms_1"); widgets and actions carry their component
// names. The property "vclClass" of a widget or action names its kind for the translation and
// layout rules, compared exactly: "TLabel", "TButton", "TBitBtn", "TCheckBox", "TRadioButton",
// "TStaticText", "TGroupBox", "TPanel", "TTabSheet", "TMenuItem", "TRadioGroup", "TComboBox",
// "TTabControl", "TMemo", "TPaintBox"; anything else (or none) is left as it is.
//   - caption: QLabel and QAbstractButton text, QGroupBox title, QAction text, a TTabSheet's tab
//     text in its QTabWidget, else the property "caption";
//   - items: QComboBox items, the tabs of a QTabWidget or QTabBar, a TMemo's (QPlainTextEdit)
//     lines, a TRadioGroup's (QGroupBox) QRadioButton children in order;
//   - layout: a TPanel's Height and Width; a TPaintBox's Align is its int property "align".
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/statusbar.h"
#include "core/stopmouse.h"

class QObject;
class QWidget;

// Texts are UTF-8 in the core (a byte of no valid sequence, from an older 8-bit file, reads as
// Windows-1252) and QString in Qt.
QString AnsiToQString(const std::string& text);
std::string QStringToAnsi(const QString& text);

// The form records of the translation texts applied to one form (the controls in component
// order; the caption is the form's). The records of the form name cut before its last "_" are
// applied in table order; see the header of this file for what each kind takes.
void TranslateFormControls(const std::string& formName, std::string& caption,
                           const std::vector<WindowControl*>& controls);

// What the translation dump writes of a form: its component name, caption and components in
// component order.
struct FormTexts;
FormTexts FormTextsOf(QWidget* form);

// The exact kind of a widget or action: its "vclClass" property, empty when none.
std::string VclClassOf(const QObject* object);
// Sets the "vclClass" property.
void SetVclClass(QObject* object, const char* vclClass);

class TBaseForm {
 public:
  // Takes the guard. The form must outlive this object (hold it as a member of the form).
  explicit TBaseForm(QWidget* form);
  // Saves the layout under the form's current name, then releases the guard.
  ~TBaseForm();
  TBaseForm(const TBaseForm&) = delete;
  TBaseForm& operator=(const TBaseForm&) = delete;

  // Call once the widgets are built: records the design size, applies the translation and
  // restores the layout.
  void Created();
  // Releases the guard at once (the main window).
  void ReleaseGuard();

  QWidget* Form() const { return form_; }
  int DesignHeight() const { return designHeight_; }
  int DesignWidth() const { return designWidth_; }

  // The steps of Created and of the destructor on their own (tests, forms that rebuild). A
  // place is restored only when one is stored, and saved only for a form that was shown or
  // moved.
  void Translate();
  void RestoreLayout();
  void SaveLayout();
  // Saves the layout of every form alive (before the settings file is written at exit).
  static void SaveAllLayouts();

 private:
  QWidget* form_;
  int designHeight_ = 0;
  int designWidth_ = 0;
  bool created_ = false;
  std::optional<StopMouseEvent> guard_;
};
