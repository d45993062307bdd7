/*
 * Keeps the registered forms by name and runs one of them. RunForm gets the widget from the form's
 * maker, shows it, passes each action to Act, and then prints the answers and the tree and saves
 * the picture. RunHost lends the maker its services and starts a core only when asked for one. Its
 * destructor ends that core, so the widget must be gone before the host is. Tree and FindControl
 * both read captions through TextOf, so a caption printed in the tree also works as a "=Caption"
 * name.
 */
#include "formshot_run.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>
#include <iostream>
#include <map>

#include "core/drive.h"
#include "core/systemimp.h"
#include "files/editorstart.h"
#include "foundation/datafolders.h"
#include "formshot.h"
#include "model/drawing.h"
#include "shell/baseform.h"
#include "shell/dialogimp.h"
#include "shell/modelservices.h"

namespace formshot {

namespace {

// The map is a local static because Register runs while other files' statics are being
// initialised. The first call builds it, whichever file comes first.
std::map<std::string, Form>& Forms() {
  static std::map<std::string, Form> forms;
  return forms;
}

// The maker's access to the program. Services and core are made on first use and then kept, so
// later calls return the same objects.
class RunHost : public Host {
 public:
  explicit RunHost(const std::string& lang) : lang_(lang) {}
  ~RunHost() override {
    // A form that never asked for the core skips all of this, and no settings file is written for
    // it.
    if (core_) {
      // The exit of the editor without saving the drawing: the settings file is written.
      std::string error;
      core_->System().SaveOnExit = false;
      if (!core_->Run().Exit(error)) std::fprintf(stderr, "formshot: %s\n", error.c_str());
      // services_ is set whenever the core has started, because Core() calls Services(). The
      // services come out only after Exit has run with them in place.
      services_->Uninstall();
      // TheDialog would otherwise point into this host after it is gone. A pointer set by someone
      // else is left alone.
      if (TheDialog == &dialogs_) TheDialog = nullptr;
    }
  }
  DialogImp& Dialogs() override { return dialogs_; }
  ShellServices& Services() override {
    if (!services_) {
      services_ = std::make_unique<ShellServices>();
      services_->fonts.FillFromSystem();
    }
    return *services_;
  }
  DriveRun& Core() override {
    if (!core_) {
      // The stream given here has no buffer, so what is written to it goes nowhere and stays out
      // of the printed tree and answers.
      core_ = std::make_unique<EditorRun>(discard_);
      ShellServices& services = Services();
      DriveOptions options;
      options.settingsFile = DataFolderFile("Config/SV.cfg").str();
      options.settingsMayBeMissing = true;
      options.firstRunSettings = FirstRunSettings;
      // The capture refers to the object held by services_, which stays in place until the host is
      // destroyed.
      options.installServices = [this, &services] {
        TheDialog = &dialogs_;
        services.Install();
        DrawingIfc().InitLayers(*CurrentDrawing());
      };
      std::string error;
      if (!core_->Start(options, error)) throw std::runtime_error(error);
      // This must follow Start: LoadLanguage returns without reading while TheSystem is null.
      LoadLanguage();
    }
    return core_->Run();
  }
  void LoadLanguage() override {
    // Returning here keeps lang_, so a call made too early does not use up the one reading.
    if (lang_.empty() || !TheSystem) return;
    auto* system = dynamic_cast<SystemImp*>(TheSystem);
    if (!system) return;
    std::FILE* file = std::fopen(lang_.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot read " + lang_);
    system->Translations().Read(file, TheCommandModules(), system->Window().Controls());
    std::fclose(file);
    system->Translations().Reindex();
    lang_.clear();  // read once
  }
  std::ostream& Out() override { return std::cout; }

 private:
  // Members are destroyed from the last to the first. core_ therefore goes before the services,
  // the dialogs and the stream it was set up with; keep it last.
  std::string lang_;
  std::ostream discard_{nullptr};
  DialogImp dialogs_;
  std::unique_ptr<ShellServices> services_;
  std::unique_ptr<EditorRun> core_;
};

// ---- texts of the tree

std::string Utf8(const QString& text) { return text.toStdString(); }

// Keeps a caption inside its quotes and on one line of the tree: a"b becomes a\"b, and a line
// break becomes the two characters \n. Going byte by byte does not harm UTF-8, since these three
// characters never occur inside a longer sequence.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Direct children only, so the buttons of a nested box do not shift the numbering. TextOf and
// --select both use this order, which makes the position in the tree line the index to select.
std::vector<QRadioButton*> RadioItems(QGroupBox* box) {
  std::vector<QRadioButton*> out;
  for (QRadioButton* b : box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) out.push_back(b);
  return out;
}

// Items "mm" and "inch" with current 1 give "mm|*inch". A current of -1, meaning no selection,
// marks none.
QString Items(const QStringList& items, int current) {
  QStringList out;
  for (int i = 0; i < items.size(); ++i) out << (i == current ? "*" : "") + items[i];
  return out.join("|");
}

// The text of a tree line: the caption, or a list's items with the current one marked.
QString TextOf(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) return a->text();
  if (auto* combo = qobject_cast<QComboBox*>(o)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return Items(items, combo->currentIndex());
  }
  if (auto* list = qobject_cast<QListWidget*>(o)) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return Items(items, list->currentRow());
  }
  if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    QStringList items;
    for (int i = 0; i < tabs->count(); ++i) items << tabs->tabText(i);
    return Items(items, tabs->currentIndex());
  }
  if (auto* bar = qobject_cast<QTabBar*>(o)) {
    QStringList items;
    for (int i = 0; i < bar->count(); ++i) items << bar->tabText(i);
    return Items(items, bar->currentIndex());
  }
  // This test must come before the plain group box below, which would return the title instead of
  // the items.
  if (auto* box = qobject_cast<QGroupBox*>(o); box && VclClassOf(box) == "TRadioGroup") {
    QStringList items;
    int current = -1;
    const std::vector<QRadioButton*> radios = RadioItems(box);
    for (std::size_t i = 0; i < radios.size(); ++i) {
      items << radios[i]->text();
      if (radios[i]->isChecked()) current = static_cast<int>(i);
    }
    return Items(items, current);
  }
  if (auto* box = qobject_cast<QGroupBox*>(o)) return box->title();
  if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(o)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) return memo->toPlainText();
  if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) return w->windowTitle();
  // An object without this property gives an invalid variant, which turns into an empty string.
  return o->property("caption").toString();
}

// Qt gives its own inner widgets names that start with "qt_", such as the viewport of a scroll
// area. They count as unnamed, so the tree shows the form's controls and not Qt's parts.
bool Named(const QObject* o) {
  const QString n = o->objectName();
  return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

void TreeLine(QWidget& form, QObject* o, int level, std::ostream& out) {
  const std::string name = Named(o) ? Utf8(o->objectName()) : "-";
  std::string kind = VclClassOf(o);
  if (kind.empty()) kind = o->metaObject()->className();
  // An action has no rectangle and keeps the "-", so each line has the same number of fields.
  std::string geometry = "-";
  std::string state;
  if (auto* w = qobject_cast<QWidget*>(o)) {
    // Positions are relative to the form at any depth of nesting. mapTo requires the form to be an
    // ancestor of the widget.
    const QPoint p = w == &form ? QPoint(0, 0) : w->mapTo(&form, QPoint(0, 0));
    geometry = std::to_string(p.x()) + "," + std::to_string(p.y()) + "," + std::to_string(w->width()) + "," +
               std::to_string(w->height());
    // isVisibleTo ignores whether the form itself is shown. After the form has closed its own line
    // says "hidden", while its controls still report their own state.
    state = w == &form ? (w->isVisible() ? "visible" : "hidden") : (w->isVisibleTo(&form) ? "visible" : "hidden");
    state += w->isEnabled() ? ",enabled" : ",disabled";
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable() && b->isChecked()) state += ",checked";
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    state = a->isVisible() ? "visible" : "hidden";
    state += a->isEnabled() ? ",enabled" : ",disabled";
    if (a->isCheckable() && a->isChecked()) state += ",checked";
  }
  // A QPushButton named ok at 10,20, sized 75 by 25, with no class from VclClassOf, prints as: ok
  // QPushButton 10,20,75,25 visible,enabled "OK".
  out << std::string(static_cast<std::size_t>(2 * level), ' ') << name << ' ' << kind << ' ' << geometry << ' '
      << state << " \"" << Escaped(Utf8(TextOf(o))) << "\"\n";
}

// Depth first from o; listed: named widgets and actions, and every action of a menu.
void Tree(QWidget& form, QObject* o, int level, std::ostream& out, bool menuAction = false) {
  const bool listed =
      o == &form || ((o->isWidgetType() || qobject_cast<QAction*>(o)) && (Named(o) || menuAction));
  if (listed) TreeLine(form, o, level, out);
  // An object that is not listed adds no level. A named button in an unnamed panel on the form is
  // printed at level 1, as if it sat on the form directly.
  const int next = listed ? level + 1 : level;
  // A menu's items in menu order (an item inserted later among them stands where it is shown).
  auto* menu = qobject_cast<QMenu*>(o);
  if (menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      // A submenu is walked as a menu, not as an action. If it has no name it gets no line, and
      // its items appear at the level of their neighbours.
      if (a->menu()) Tree(form, a->menu(), next, out);
      else Tree(form, a, next, out, true);
    }
  }
  if (auto* bar = qobject_cast<QMenuBar*>(o)) {
    for (QAction* a : bar->actions()) {
      if (a->menu()) Tree(form, a->menu(), next, out);
      else if (a->parent() != bar) Tree(form, a, next, out, true);
    }
  }
  for (QObject* child : o->children()) {
    if (qobject_cast<QMenu*>(child) && qobject_cast<QMenuBar*>(o)) continue;  // listed above
    // A submenu reached through its action in the loop above is also a child object here and would
    // be printed twice.
    if (auto* sub = qobject_cast<QMenu*>(child); sub && menu && menu->actions().contains(sub->menuAction())) continue;
    const bool inMenu = menu && qobject_cast<QAction*>(child);
    if (inMenu && menu->actions().contains(static_cast<QAction*>(child))) continue;  // listed above
    if (inMenu && static_cast<QAction*>(child)->isSeparator()) continue;
    // Without this test the menu would appear as an item inside itself, since inMenu lists even
    // unnamed actions.
    if (inMenu && static_cast<QAction*>(child)->menu() == o) continue;  // the menu's own action
    if (auto* a = qobject_cast<QAction*>(child); a && !inMenu) {
      // An action shown in a menu is listed under that menu.
      bool shown = false;
      for (QObject* user : a->associatedObjects()) shown = shown || qobject_cast<QMenu*>(user) || qobject_cast<QMenuBar*>(user);
      if (shown) continue;
    }
    Tree(form, child, next, out, inMenu);
  }
}

// ---- actions

QObject* FindControl(QWidget& form, const std::string& name) {
  // "=Open" finds a control whose text is "Open" or "&Open"; the first match wins. The text is
  // what TextOf gives, so a list matches by its joined items and an edit by its content.
  if (!name.empty() && name[0] == '=') {
    const QString caption = QString::fromStdString(name.substr(1));
    for (QObject* o : form.findChildren<QObject*>()) {
      if (!o->isWidgetType() && !qobject_cast<QAction*>(o)) continue;
      const QString text = TextOf(o);
      if (text == caption || QString(text).remove('&') == caption) return o;
    }
    return nullptr;
  }
  const QString wanted = QString::fromStdString(name);
  // findChild looks only below the form, so the form's own name is compared first.
  if (form.objectName() == wanted) return &form;
  return form.findChild<QObject*>(wanted);
}

// The event goes straight to the widget and is handled before sendEvent returns, so no real
// pointer is needed and the event can live on the stack.
void MouseAt(QWidget* w, QEvent::Type type) {
  const QPointF centre(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent event(type, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// Carries out one action. The control is looked up anew each time, so one created by an earlier
// action can be found. On false, error holds the message and RunForm stops the sequence.
bool Act(QWidget& form, const std::string& action, const std::string& argument, std::string& error) {
  std::string name = argument, value;
  if (action != "--click" && action != "--double-click") {
    // NAME=VALUE; a caption name "=Caption" keeps its first "=".
    const std::size_t eq = argument.find('=', argument.empty() || argument[0] != '=' ? 0 : 1);
    if (eq == std::string::npos) {
      error = action + " needs NAME=VALUE";
      return false;
    }
    name = argument.substr(0, eq);
    value = argument.substr(eq + 1);
  }
  QObject* o = FindControl(form, name);
  if (!o) {
    error = action + ": no control " + name;
    return false;
  }
  auto* w = qobject_cast<QWidget*>(o);
  if (action == "--click") {
    if (auto* a = qobject_cast<QAction*>(o)) a->trigger();
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->click();
    else if (w) {
      MouseAt(w, QEvent::MouseButtonPress);
      MouseAt(w, QEvent::MouseButtonRelease);
    }
  } else if (action == "--double-click") {
    // The signal is emitted directly for the current item, which an earlier --select may have set.
    // Without a current item the list gets mouse events like other widgets.
    if (auto* list = qobject_cast<QListWidget*>(o); list && list->currentItem()) {
      emit list->itemDoubleClicked(list->currentItem());
    } else if (w) {
      // Qt delivers a real double click in this order, with the first click complete before the
      // double-click event.
      MouseAt(w, QEvent::MouseButtonPress);
      MouseAt(w, QEvent::MouseButtonRelease);
      MouseAt(w, QEvent::MouseButtonDblClick);
      MouseAt(w, QEvent::MouseButtonRelease);
    }
  } else if (action == "--text") {
    const QString text = QString::fromStdString(value);
    if (auto* edit = qobject_cast<QLineEdit*>(o)) {
      edit->setFocus();
      // With everything selected, insert replaces the old text, and an empty value clears the
      // field. Unlike setText, insert validates the result.
      edit->selectAll();
      edit->insert(text);
      // insert does not emit this signal, so handlers waiting for the end of the edit are called
      // here.
      emit edit->editingFinished();
      edit->clearFocus();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
      memo->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable()) {
      combo->setEditText(text);
    } else {
      error = "--text: " + name + " takes no text";
      return false;
    }
  } else if (action == "--select") {
    char* end = nullptr;
    const long index = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "3x" is refused. The empty value needs
    // its own test because its end is also '\0'.
    if (value.empty() || *end != '\0') {
      error = "--select needs NAME=INDEX";
      return false;
    }
    const int i = static_cast<int>(index);
    if (auto* combo = qobject_cast<QComboBox*>(o)) combo->setCurrentIndex(i);
    else if (auto* list = qobject_cast<QListWidget*>(o)) {
      list->setCurrentRow(i);
      // setCurrentRow emits no click. item returns null for an index outside the list, and then no
      // signal is sent.
      if (QListWidgetItem* item = list->item(i)) emit list->itemClicked(item);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) tabs->setCurrentIndex(i);
    else if (auto* bar = qobject_cast<QTabBar*>(o)) bar->setCurrentIndex(i);
    else if (auto* box = qobject_cast<QGroupBox*>(o)) {
      const std::vector<QRadioButton*> radios = RadioItems(box);
      // click runs the handlers a user's click would, which setChecked does not. An index outside
      // the group presses nothing and is no error.
      if (i >= 0 && i < static_cast<int>(radios.size())) radios[static_cast<std::size_t>(i)]->click();
    } else {
      error = "--select: " + name + " has no items";
      return false;
    }
  } else if (action == "--key") {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(value));
    // A key needs a widget to receive it, so naming an action fails here.
    if (sequence.isEmpty() || !w) {
      error = "--key needs NAME=KEY";
      return false;
    }
    // Only the first combination of a sequence is sent. The events carry no text, so they serve
    // handlers that look at the key and do not type characters.
    const QKeyCombination key = sequence[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  return true;
}

}  // namespace

// A name registered twice keeps the later form. The constant result exists for FORMSHOT_FORM,
// which needs a value to initialise its static.
bool Register(const char* name, Form form) {
  Forms()[name] = std::move(form);
  return true;
}

// The pointer stays valid when more forms are registered, since std::map does not move its
// entries.
const Form* Find(const std::string& name) {
  auto it = Forms().find(name);
  return it == Forms().end() ? nullptr : &it->second;
}

int RunForm(const RunOptions& options) {
  const Form* entry = Find(options.form);
  if (!entry) return 2;
  // The hook below is set before the maker runs, so it is already in place for dialogs opened
  // while the form is being made.
  std::ostream& out = std::cout;
  // Message boxes close by their default button; other modal forms are cancelled.
  SetModalHook([&out](QDialog& d) {
    if (auto* box = qobject_cast<QMessageBox*>(&d)) {
      const char* kind = box->icon() == QMessageBox::Critical   ? "error"
                         : box->icon() == QMessageBox::Question ? "question"
                                                                : "message";
      out << kind << ": " << Utf8(box->text()) << "\n";
      // click makes the box return that button's answer to the code that opened it. A box without
      // a default button is rejected.
      if (QAbstractButton* b = box->defaultButton()) b->click();
      else box->reject();
      return;
    }
    d.reject();
  });
  int code = 0;
  {
    // Declared before the form, so the form is destroyed first on every way out. On the normal
    // path the block also ends the host while the hook is still set, which covers dialogs raised
    // by the core's exit.
    RunHost host(options.lang);
    // A copy, because the maker removes the options it knows.
    std::vector<std::string> formOptions = options.formOptions;
    std::string error;
    std::unique_ptr<QWidget> form = entry->make(host, formOptions, error);
    if (!form) {
      std::fprintf(stderr, "formshot: %s\n", error.c_str());
      SetModalHook(nullptr);
      // The exit code depends on the wording of the error: a message starting with "unknown
      // option" gives 2, others give 1.
      return error.rfind("unknown option", 0) == 0 ? 2 : 1;
    }
    // A maker may succeed and leave options behind; those are refused here.
    if (!formOptions.empty()) {
      std::fprintf(stderr, "formshot: unknown option %s\n", formOptions.front().c_str());
      SetModalHook(nullptr);
      return 2;
    }
    if (options.sized) form->resize(options.width, options.height);
    bool closed = false;
    int result = 0;
    if (auto* dialog = qobject_cast<QDialog*>(form.get())) {
      QObject::connect(dialog, &QDialog::finished, [&](int r) {
        closed = true;
        result = r;
      });
    }
    form->show();
    QApplication::processEvents();
    // Taken before the first action, so there is a picture even if that action closes the form.
    QPixmap shot = form->grab();
    for (const auto& [action, argument] : options.actions) {
      if (closed) break;
      if (!Act(*form, action, argument, error)) {
        std::fprintf(stderr, "formshot: %s\n", error.c_str());
        code = 2;
        break;
      }
      QApplication::processEvents();
      // QDialog reports its end through finished; other windows are recognised by being hidden,
      // and their result stays 0.
      if (!closed && !form->isVisible()) closed = true;  // a window that is not a dialog closed
      // A closed form is not grabbed again, so the saved picture shows the last state before
      // closing.
      if (!closed) shot = form->grab();
    }
    if (closed) {
      out << "result: " << result << "\n";
      if (entry->answers) entry->answers(*form, result, out);
    } else {
      shot = form->grab();
    }
    // The form object still exists after closing, so the tree shows the state its controls were
    // left in.
    if (options.tree) Tree(*form, form.get(), 0, out);
    out.flush();
    if (!shot.save(QString::fromStdString(options.out), "PNG")) {
      std::fprintf(stderr, "formshot: cannot write %s\n", options.out.c_str());
      code = 1;
    }
    // Needs the form alive and the core still running, so it stands before both are released.
    if (entry->finish) entry->finish(*form);
    form.reset();
  }
  SetModalHook(nullptr);
  return code;
}

}  // namespace formshot
