/*
 * Translates the texts of Qt forms and keeps their size and place in the settings. For a
 * translation, Components lists the named parts of a form, Read copies each into a WindowControl,
 * TranslateFormControls changes those copies without touching Qt, and Write puts back what
 * differs. The "vclClass" property of a widget decides how it is treated. Created has to be called
 * once the form is built: it translates and restores the form, and only from then on is the layout
 * saved, by the destructor or by SaveAllLayouts through the shared list of live forms.
 */
#include "shell/baseform.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/translation.h"
#include "foundation/codepage.h"
#include "model/systemabs.h"

// ---- texts

QString AnsiToQString(const std::string& text) {
  // UTF-8, the drawing's texts; a byte of no valid sequence is read as Windows-1252.
  std::u32string characters;
  // One character per byte is the most that can come out. The loop has no step of its own:
  // NextTextCharacter moves i on.
  characters.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) characters.push_back(NextTextCharacter(text, i));
  return QString::fromStdU32String(characters);
}

std::string QStringToAnsi(const QString& text) { return text.toStdString(); }

// ---- the translation of one form

void TranslateFormControls(const std::string& formName, std::string& caption,
                           const std::vector<WindowControl*>& controls) {
  // Controls of these classes carry a single text, so one entry with exactly their name translates
  // them.
  static const char* const captionClasses[] = {"TStaticText", "TCheckBox", "TLabel",   "TRadioButton", "TButton",
                                               "TBitBtn",     "TGroupBox", "TPanel", "TTabSheet"};
  auto captioned = [](const std::string& k) {
    return std::find(std::begin(captionClasses), std::end(captionClasses), k) != std::end(captionClasses);
  };
  // The combo, tab and memo counters run on from one form to the next: only the opening entry
  // of a list resets them.
  static std::size_t listCounter = 0;

  // The part from the last underscore on is cut, so "Print_2" and "Print_3" both use the entries
  // of "Print". A form whose own name has an underscore loses its tail too: "Print_Setup" looks
  // for "Print".
  const std::size_t cut = formName.rfind('_');
  const std::string key = cut == std::string::npos ? formName : formName.substr(0, cut);
  WindowControl* current = nullptr;  // the current list control, for the whole call
  std::size_t radioCounter = 0;
  for (const TranlateForm& form : FormTranslations()) {
    if (form.name.str() != key) continue;
    for (const LabelType& entry : form.labels) {
      const std::string& l = entry.name.str();
      const std::string& t = entry.text.str();
      if (l == "FormCaption") {
        caption = t;
        continue;
      }
      // While a list control is current, an entry containing its name belongs to it: with "Units"
      // current, "Units3" is looked up as "Units". The name may stand anywhere in the entry, so an
      // entry for another control must not contain it while the list is current.
      const std::string& name = current && l.find(current->name) != std::string::npos ? current->name : l;
      for (WindowControl* c : controls) {
        if (c->name != name) continue;
        const std::string& kind = c->className;
        if (captioned(kind)) {
          if (c->name == l) c->caption = t;
        } else if (kind == "TMenuItem") {
          c->caption = t;
        } else if (kind == "TRadioGroup") {
          // The entry with the group's plain name sets the caption and opens the group. For a
          // group "Side" the entries "Side", "Side0" and "Side1" then set the caption, item 0 and
          // item 1. An item entry out of turn is ignored, because its number has to equal the
          // counter.
          if (c->name == l && c != current) {
            radioCounter = 0;
            c->caption = t;
            current = c;
          }
          if (c->name + std::to_string(radioCounter) == l) {
            if (radioCounter < c->items.size()) c->items[radioCounter] = t;
            ++radioCounter;
          }
        } else if (kind == "TComboBox" || kind == "TTabControl") {
          // The first entry only opens the list and its text is not used. Later entries fill the
          // items in order of arrival, whatever number their names carry; those beyond the last
          // item are dropped.
          if (c != current) {
            current = c;
            listCounter = 0;
          } else {
            if (listCounter < c->items.size()) c->items[listCounter] = t;
            ++listCounter;
          }
        } else if (kind == "TMemo") {
          // The opening entry empties the memo and each later one adds a line, so the translation
          // may have more or fewer lines than the form had.
          if (c != current) {
            current = c;
            c->items.clear();
            listCounter = 0;
          } else {
            c->items.push_back(t);
          }
        }
      }
    }
  }
}

// A null object or one without the property gives an empty class, which matches no branch of the
// translation or the layout code.
std::string VclClassOf(const QObject* object) {
  const QVariant v = object ? object->property("vclClass") : QVariant();
  return v.isValid() ? v.toString().toStdString() : std::string();
}

void SetVclClass(QObject* object, const char* vclClass) { object->setProperty("vclClass", QString::fromLatin1(vclClass)); }

namespace {

// The named widgets and actions of a form in component order (depth first, creation order).
std::vector<QObject*> Components(QWidget* form) {
  std::vector<QObject*> out;
  for (QObject* o : form->findChildren<QObject*>()) {
    // Names starting with "qt_" belong to child widgets that Qt makes for itself.
    if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_"))) continue;
    if (o->isWidgetType() || qobject_cast<QAction*>(o)) out.push_back(o);
  }
  return out;
}

std::vector<QRadioButton*> RadioItems(QGroupBox* box) {
  std::vector<QRadioButton*> out;
  // Direct children only, so the buttons of a nested box are not counted as items of this one. The
  // order is the item index in both Read and Write.
  for (QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) out.push_back(b);
  return out;
}

// A page's direct parent is the stacked widget inside the QTabWidget, so the search climbs. A tab
// widget that holds the page only deeper inside another page answers -1 and is passed over. The
// index counts only when the result is not null.
QTabWidget* TabWidgetOf(QWidget* page, int& index) {
  for (QWidget* p = page->parentWidget(); p; p = p->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      index = tabs->indexOf(page);
      if (index >= 0) return tabs;
    }
  }
  return nullptr;
}

// The proxy of one component: what the translation reads and changes.
void Read(QObject* o, WindowControl& c) {
  c.name = QStringToAnsi(o->objectName());
  c.className = VclClassOf(o);
  if (auto* a = qobject_cast<QAction*>(o)) c.caption = QStringToAnsi(a->text());
  else if (auto* l = qobject_cast<QLabel*>(o)) c.caption = QStringToAnsi(l->text());
  else if (auto* b = qobject_cast<QAbstractButton*>(o)) c.caption = QStringToAnsi(b->text());
  else if (auto* g = qobject_cast<QGroupBox*>(o)) c.caption = QStringToAnsi(g->title());
  else c.caption = QStringToAnsi(o->property("caption").toString());
  // The text of a tab belongs to the tab widget, not to the page, so it replaces the caption read
  // above. The cast requires that "TTabSheet" is set on widgets only.
  if (c.className == "TTabSheet") {
    int index = -1;
    if (QTabWidget* tabs = TabWidgetOf(static_cast<QWidget*>(o), index)) c.caption = QStringToAnsi(tabs->tabText(index));
  }
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    for (int i = 0; i < combo->count(); ++i) c.items.push_back(QStringToAnsi(combo->itemText(i)));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tabs->count(); ++i) c.items.push_back(QStringToAnsi(tabs->tabText(i)));
  } else if (auto* bar = qobject_cast<QTabBar*>(o)) {
    for (int i = 0; i < bar->count(); ++i) c.items.push_back(QStringToAnsi(bar->tabText(i)));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line; an empty memo is to have no items.
    if (!text.isEmpty())
      for (const QString& line : text.split(QLatin1Char('\n'))) c.items.push_back(QStringToAnsi(line));
  } else if (auto* box = qobject_cast<QGroupBox*>(o)) {
    for (QRadioButton* b : RadioItems(box)) c.items.push_back(QStringToAnsi(b->text()));
  }
}

void Write(QObject* o, const WindowControl& c, const WindowControl& before) {
  // Only differences are written, so a control without a translation is left alone; setting a
  // memo's text again, for one, would reset its cursor and its own undo history.
  if (c.caption != before.caption) {
    const QString text = AnsiToQString(c.caption);
    int index = -1;
    if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
    else if (c.className == "TTabSheet" && TabWidgetOf(static_cast<QWidget*>(o), index))
      TabWidgetOf(static_cast<QWidget*>(o), index)->setTabText(index, text);
    else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else o->setProperty("caption", text);
  }
  // Combo boxes, tabs and radio buttons keep their number of items and only get new texts, up to
  // the shorter of the two lists. A memo is replaced as a whole.
  if (c.items == before.items) return;
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    for (int i = 0; i < combo->count() && i < static_cast<int>(c.items.size()); ++i)
      combo->setItemText(i, AnsiToQString(c.items[static_cast<std::size_t>(i)]));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    for (int i = 0; i < tabs->count() && i < static_cast<int>(c.items.size()); ++i)
      tabs->setTabText(i, AnsiToQString(c.items[static_cast<std::size_t>(i)]));
  } else if (auto* bar = qobject_cast<QTabBar*>(o)) {
    for (int i = 0; i < bar->count() && i < static_cast<int>(c.items.size()); ++i)
      bar->setTabText(i, AnsiToQString(c.items[static_cast<std::size_t>(i)]));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
    QStringList lines;
    for (const std::string& line : c.items) lines << AnsiToQString(line);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
  } else if (auto* box = qobject_cast<QGroupBox*>(o)) {
    const std::vector<QRadioButton*> buttons = RadioItems(box);
    for (std::size_t i = 0; i < buttons.size() && i < c.items.size(); ++i) buttons[i]->setText(AnsiToQString(c.items[i]));
  }
}

// May be null. RestoreLayout and SaveLayout test for that first; ReadWhole and ReadStored rely on
// it having been done.
SystemAbstract* Settings() { return TheSystem; }

// For a form "Main" the rest "Left" gives "Display_MainLeft", and a panel "Side" with "Width"
// gives "Display_MainSideWidth". Forms with the same object name share their stored layout.
AnsiString LayoutKey(const QWidget* form, const std::string& rest) {
  return AnsiString("Display_" + QStringToAnsi(form->objectName()) + rest);
}

int ReadWhole(const AnsiString& key, int current) {
  const double v = Settings()->GetConfigNumber(key, current, false);
  // The range is tested before the cast, because converting a double that does not fit an int is
  // undefined. A value out of range counts as not stored.
  if (!std::isfinite(v) || v > 1e9 || v < -1e9) return current;
  return static_cast<int>(v);  // a fraction is cut off
}

// A stored whole number; false when the key is missing or holds no number.
bool ReadStored(const AnsiString& key, int& out) {
  // NaN as the default tells a missing key from every real number, 0 and negative places included.
  const double v = Settings()->GetConfigNumber(key, std::nan(""), false);
  if (!std::isfinite(v) || v > 1e9 || v < -1e9) return false;
  out = static_cast<int>(v);
  return true;
}

// The forms alive, oldest first.
std::vector<TBaseForm*>& LiveForms() {
  // Holds plain pointers and owns nothing: the constructor adds a form and the destructor takes it
  // out.
  static std::vector<TBaseForm*> forms;
  return forms;
}

}  // namespace

FormTexts FormTextsOf(QWidget* form) {
  FormTexts texts;
  texts.name = QStringToAnsi(form->objectName());
  texts.caption = QStringToAnsi(form->windowTitle());
  for (QObject* o : Components(form)) {
    WindowControl c;
    Read(o, c);
    texts.controls.push_back(std::move(c));
  }
  return texts;
}

// ---- TBaseForm

TBaseForm::TBaseForm(QWidget* form) : form_(form) {
  // Nothing is translated or restored yet, since the widgets of the form may not exist before
  // Created.
  guard_.emplace();
  LiveForms().push_back(this);
}

// The form leaves the list first, so SaveAllLayouts can no longer reach it. SaveLayout still reads
// the widget and its children, so they have to outlive this object. A form that never got to
// Created is not saved, which keeps its unfinished sizes out of the settings.
TBaseForm::~TBaseForm() {
  std::vector<TBaseForm*>& live = LiveForms();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (created_) SaveLayout();
  guard_.reset();
}

void TBaseForm::SaveAllLayouts() {
  for (TBaseForm* form : LiveForms())
    if (form->created_) form->SaveLayout();
}

void TBaseForm::ReleaseGuard() { guard_.reset(); }

void TBaseForm::Created() {
  // The design size has to be taken before RestoreLayout resizes the form.
  designHeight_ = form_->height();
  designWidth_ = form_->width();
  created_ = true;
  Translate();
  RestoreLayout();
}

void TBaseForm::Translate() {
  const std::vector<QObject*> components = Components(form_);
  std::vector<WindowControl> before(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) Read(components[i], before[i]);
  // The components, before and after share one index. The pointers taken below point into after,
  // which must not grow or shrink from then on.
  std::vector<WindowControl> after = before;
  std::vector<WindowControl*> pointers;
  for (WindowControl& c : after) pointers.push_back(&c);
  std::string caption = QStringToAnsi(form_->windowTitle());
  const std::string captionBefore = caption;
  TranslateFormControls(QStringToAnsi(form_->objectName()), caption, pointers);
  if (caption != captionBefore) form_->setWindowTitle(AnsiToQString(caption));
  for (std::size_t i = 0; i < components.size(); ++i) Write(components[i], after[i], before[i]);
}

void TBaseForm::RestoreLayout() {
  if (!Settings()) return;
  const int width = ReadWhole(LayoutKey(form_, "Width"), form_->width());
  const int height = ReadWhole(LayoutKey(form_, "Height"), form_->height());
  // A stored zero or negative size is raised to 1.
  form_->resize(std::max(1, width), std::max(1, height));
  // Without a stored place the window system places the form (a dialog over its owner).
  int left = 0, top = 0;
  // Both values must be stored; a lone Left does not move the form.
  if (ReadStored(LayoutKey(form_, "Left"), left) && ReadStored(LayoutKey(form_, "Top"), top)) form_->move(left, top);
  for (QObject* o : Components(form_)) {
    const std::string kind = VclClassOf(o);
    const std::string name = QStringToAnsi(o->objectName());
    if (kind == "TPaintBox") {
      o->setProperty("align", ReadWhole(LayoutKey(form_, name + "Align"), o->property("align").toInt()));
    } else if (kind == "TPanel" && o->isWidgetType()) {
      auto* panel = static_cast<QWidget*>(o);
      const int h = ReadWhole(LayoutKey(form_, name + "Height"), panel->height());
      const int w = ReadWhole(LayoutKey(form_, name + "Width"), panel->width());
      panel->resize(std::max(0, w), std::max(0, h));
    }
  }
}

void TBaseForm::SaveLayout() {
  SystemAbstract* s = Settings();
  if (!s) return;
  const Qt::WindowStates state = form_->windowState();
  // A maximized, minimized or full-screen window keeps its last normal geometry in the settings,
  // because its present size is not the one to come back to.
  if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
    // A form never shown nor moved has no place of its own to keep.
    if (form_->testAttribute(Qt::WA_WState_Created) || form_->testAttribute(Qt::WA_Moved)) {
      // x() and y() include the window frame, as move() expects, so saving and restoring does not
      // shift the form. A place set by RestoreLayout counts as moved and is kept even if the form
      // was never shown.
      s->SetConfigNumber(LayoutKey(form_, "Left"), form_->x());
      s->SetConfigNumber(LayoutKey(form_, "Top"), form_->y());
    }
    s->SetConfigNumber(LayoutKey(form_, "Width"), form_->width());
    s->SetConfigNumber(LayoutKey(form_, "Height"), form_->height());
  }
  // Panel sizes and alignments are saved in every window state, under the same keys RestoreLayout
  // reads.
  for (QObject* o : Components(form_)) {
    const std::string kind = VclClassOf(o);
    const std::string name = QStringToAnsi(o->objectName());
    if (kind == "TPanel" && o->isWidgetType()) {
      auto* panel = static_cast<QWidget*>(o);
      s->SetConfigNumber(LayoutKey(form_, name + "Height"), panel->height());
      s->SetConfigNumber(LayoutKey(form_, name + "Width"), panel->width());
    } else if (kind == "TPaintBox") {
      s->SetConfigNumber(LayoutKey(form_, name + "Align"), o->property("align").toInt());
    }
  }
}
