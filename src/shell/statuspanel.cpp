/*
 * Builds one widget for each known panel name in the window model's layout and ties it to a
 * control of the model's status bar. Sync carries the model to the widgets: items, current index,
 * texts, colours, then the widths measured from them. The other way, a user's choice or the
 * control's onChange runs the same handler, which changes the current drawing or the core.
 * Handlers that alter what the bar shows mostly call UpdateStatusBar first and Sync second, since
 * Sync does no more than copy what the model holds by then. The owner-drawn boxes read the
 * drawing's colours while painting, so they rely on Sync's repaint to stay current.
 */
#include "shell/statuspanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>
#include <cstdlib>

#include "core/function.h"
#include "core/systemimp.h"
#include "core/windowmodel.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/snap.h"
#include "shell/baseform.h"
#include "shell/graphicsimp.h"

namespace {

// The command-line panel's least width.
constexpr int kCommandPanelMinimum = 120;

QColor ToQColor(const ColorType& c) { return QColor(c.red, c.green, c.blue); }
// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
QColor Packed(int rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// A colour's perceived lightness, 0 to 255.
int Lightness(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }

// With no screen the background counts as white; Foreground falls back to black to match, so
// frames stay visible.
bool WhiteBackground() {
  const AbstractGraphics* screen = AbstractGraphics::Screen();
  return !screen || screen->whiteBackground;
}

ColorType Foreground() {
  const AbstractGraphics* screen = AbstractGraphics::Screen();
  return screen ? screen->ForegroundColour() : ColorType(0, 0, 0);
}

// Matches the two exact extremes: 254, 255, 255 is neither. DrawLayerItem replaces such layer
// colours with the foreground colour.
bool IsWhiteOrBlack(const ColorType& c) {
  return (c.red == 255 && c.green == 255 && c.blue == 255) || (c.red == 0 && c.green == 0 && c.blue == 0);
}

// The colour the fill and line boxes draw in: the drawing colour, or the current layer's for
// the use-layer colour, as the screen shows it.
QColor CurrentDisplayColour() {
  // Needs a current drawing, as do the draw functions that call this.
  DrawingData* drawing = CurrentDrawing();
  ColorType c = drawing->currentColor;
  // The layer must be resolved before DisplayColour, which then gets a real colour and not the
  // use-layer mark.
  if (c.UseLayer()) c = drawing->Layer(drawing->currentLayer).color;
  const AbstractGraphics* screen = AbstractGraphics::Screen();
  return ToQColor(screen ? screen->DisplayColour(c) : c);
}

// The fill box's brush: the canvas's, the picture fill drawn solid.
Qt::BrushStyle FillBrush(int index) { return index == 8 ? Qt::SolidPattern : BrushStyleOf(index); }

// Paints the rows of the opened list with the same function that OwnerDrawCombo::paintEvent uses
// for the closed box, so both look alike.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  // The combo is also the QObject parent, so it deletes the delegate and combo_ stays valid for
  // the delegate's life.
  OwnerDrawDelegate(OwnerDrawCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view paints its rows with one shared painter; without save and restore an item's pen and
    // brush would carry over to the next row.
    painter->save();
    combo_->Draw()(*painter, option.rect, index.row());
    // Comes after the item, because item functions fill their whole rectangle and would cover the
    // mark. The inset of 1 keeps the pen of width 2 inside the row.
    if (option.state & QStyle::State_Selected) {
      painter->setPen(QPen(option.palette.highlight().color(), 2));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    }
    painter->restore();
  }

 private:
  OwnerDrawCombo* combo_;
};

// The width a panel's content needs to show its current text whole (a box also its arrow, the
// layer box its colour square); 0 for the boxes that draw a pattern.
int NeededWidth(QWidget* content) {
  const QFontMetrics metrics(content->font());
  if (auto* combo = qobject_cast<QComboBox*>(content)) {
    const std::string name = combo->objectName().toStdString();
    if (name == "FillCombo" || name == "LineCombo") return 0;
    // The style adds its own frame and arrow to the text size, so the result follows the
    // platform's look.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    int text = metrics.horizontalAdvance(combo->currentText()) + 4;
    // DrawLayerItem reserves a square as wide as the box is high at the right end; the font height
    // stands in for that side here.
    if (name == "LayerCombo") text += metrics.height() + 4;  // the colour square
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), combo).width();
  }
  if (auto* label = qobject_cast<QLabel*>(content))
    return metrics.horizontalAdvance(label->text()) + 2 * label->margin() + 2 * label->frameWidth() + 6;
  // Zero tells Sync that there is no text to measure, and a combo then gets its least width from
  // NeededPatternWidth.
  return 0;
}

// The width of a box that draws a pattern with room for a short sample and its arrow.
int NeededPatternWidth(QComboBox* combo) {
  // A sample of 8 pixels takes the place of the text; the style adds the frame and the arrow.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QFontMetrics metrics(combo->font());
  return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(8, metrics.height()), combo).width();
}

// A status-bar panel: as wide as its model asks; narrower when the window is, but never
// narrower than its text needs (least).
template <class Base>
class PanelOf : public Base {
 public:
  explicit PanelOf(QWidget* parent) : Base(parent) {}
  // Sync overwrites this on every pass; 80 serves until then. A change takes effect in the layout
  // once updateGeometry has run.
  int width = 80;
  int textWidth = 0;  // the widest its text has needed
  int least = 0;
  QSize sizeHint() const override { return QSize(width, Base::sizeHint().height()); }
  QSize minimumSizeHint() const override { return QSize(least, Base::minimumSizeHint().height()); }
};

// The least width of the font box: it gives way first when the window is narrow.
constexpr int kFontPanelLeast = 32;


}  // namespace

// The delegate serves the opened list; the closed box does not use it and is drawn in paintEvent.
OwnerDrawCombo::OwnerDrawCombo(QWidget* parent, DrawItem draw) : QComboBox(parent), draw_(std::move(draw)) {
  setItemDelegate(new OwnerDrawDelegate(this));
}

void OwnerDrawCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The frame and arrow come from the style; the content is left to draw_.
  option.currentText.clear();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // With no current item the box stays empty, so draw_ gets no negative index from here.
  if (currentIndex() < 0) return;
  // The edit field leaves out the arrow, which the item's background fill would otherwise paint
  // over.
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.save();
  draw_(painter, field, currentIndex());
  painter.restore();
}

StatusPanel::StatusPanel(QWidget* parent, SystemImp& system, WindowModel& window, std::function<void()> focusForm,
                         std::function<void(char)> keyPress)
    : QWidget(parent), system_(system), window_(window), focusForm_(std::move(focusForm)),
      keyPress_(std::move(keyPress)) {
  setObjectName("StatusPanel");
  SetVclClass(this, "TPanel");
  // AddPanel fetches this layout again through layout() and casts it to QHBoxLayout, so it must
  // exist, with this type, before the first panel is added.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  StatusBarModel& s = window_.status;

  // The order of the layout's panels is the order from left to right. A name without a branch
  // below gets no widget, and Combo or Label then returns null for its control.
  for (const StatusPanelModel& panel : window_.layout.panels) {
    const std::string& name = panel.name;
    if (name == "ModePanel") AddCombo(name, new QComboBox(this), s.modeCombo, &StatusPanel::ModeComboChange);
    else if (name == "DigitPanel") AddCombo(name, new QComboBox(this), s.digitCombo, &StatusPanel::DigitComboChange);
    else if (name == "ColorPanel") AddLabel(name, s.colorPanel, "TPanel");
    else if (name == "FillPanel")
      AddCombo(name, new OwnerDrawCombo(this, [this](QPainter& p, const QRect& r, int i) { DrawFillItem(p, r, i); }),
               s.fillCombo, &StatusPanel::FillComboChange);
    else if (name == "LinePanel")
      AddCombo(name, new OwnerDrawCombo(this, [this](QPainter& p, const QRect& r, int i) { DrawLineItem(p, r, i); }),
               s.lineCombo, &StatusPanel::LineComboChange);
    else if (name == "LineWidthPanel")
      AddCombo(name, new QComboBox(this), s.widthCombo, &StatusPanel::WidthComboChange);
    else if (name == "LayerPanel")
      AddCombo(name, new OwnerDrawCombo(this, [this](QPainter& p, const QRect& r, int i) { DrawLayerItem(p, r, i); }),
               s.layerCombo, &StatusPanel::LayerComboChange);
    else if (name == "MousePanel") AddLabel(name, s.mouseText, "TLabel");
    else if (name == "SnapPanel") AddCombo(name, new QComboBox(this), s.snapCombo, &StatusPanel::SnapComboChange);
    else if (name == "YardPanel") AddLabel(name, s.yardText, "TLabel");
    else if (name == "FontPanel") AddCombo(name, new QComboBox(this), s.fontCombo, &StatusPanel::FontComboChange);
    else if (name == "CommandPanel") AddLabel(name, s.commandEdit, "TLabel");
  }
  // The colour panel's text is set once here from the panel's caption, since Sync leaves that
  // label's text alone.
  if (QLabel* colour = Label("ColorPanel"))
    if (const StatusPanelModel* panel = window_.layout.FindPanel("ColorPanel")) colour->setText(QString::fromStdString(panel->caption));
  // The mode panel's own clicks count as clicks on the drawing (the window listens).
  Sync();
}

QSize StatusPanel::minimumSizeHint() const { return QSize(0, QWidget::minimumSizeHint().height()); }

// The onChange functions hold this pointer, while the controls belong to the window model.
// Clearing them stops the core from calling into a destroyed panel; the model must therefore still
// exist at this point.
StatusPanel::~StatusPanel() {
  for (const Bound& b : combos_) b.control->onChange = nullptr;
}

// Puts the content into a wrapper panel and adds it, with a divider behind it, to the row. The
// name must end in "Panel", as five characters are cut off: "FillPanel" gives "Fill" and the
// divider "FillSplit", the name by which Sync looks it up. The colour panel gets no wrapper,
// because its label is the panel itself.
QWidget* StatusPanel::AddPanel(const std::string& name, QWidget* content) {
  const std::string base = name.substr(0, name.size() - 5);  // without "Panel"
  auto* row = static_cast<QHBoxLayout*>(layout());
  // The panels give way when the window is narrow.
  if (name != "ColorPanel") content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QWidget* panel = content;
  if (name != "ColorPanel") {
    // The wrapper carries the panel's name and the content keeps its control's name, so Sync can
    // find the panel model by one and the control by the other.
    panel = new PanelOf<QWidget>(this);
    panel->setObjectName(QString::fromStdString(name));
    SetVclClass(panel, "TPanel");
    auto* inner = new QHBoxLayout(panel);
    inner->setContentsMargins(1, 1, 1, 1);
    content->setParent(panel);
    inner->addWidget(content);
  }
  panels_.push_back(panel);
  // The stretch of 1 gives the command panel the width left over; the others are capped by the
  // maximum width that Sync sets.
  row->addWidget(panel, name == "CommandPanel" ? 1 : 0);
  if (name != "CommandPanel") {
    auto* split = new QFrame(this);
    split->setObjectName(QString::fromStdString(base + "Split"));
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Sunken);
    splitters_.push_back(split);
    row->addWidget(split);
  }
  return panel;
}

// Connects a box both ways: Sync reaches it through combos_, and its choices reach the handler
// through activated or onChange.
void StatusPanel::AddCombo(const std::string& panel, QComboBox* combo, WindowControl& control,
                           std::function<void(StatusPanel&, int)> change) {
  // NeededWidth picks its special cases by this object name.
  combo->setObjectName(QString::fromStdString(control.name));
  SetVclClass(combo, "TComboBox");
  // A click gives the box focus but the Tab key does not, as the keyboard belongs to the drawing
  // window.
  combo->setFocusPolicy(Qt::ClickFocus);
  // Together with the minimum of one character this keeps long items from widening the box; Sync
  // decides the panel's width.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->setMinimumContentsLength(1);
  // Lets eventFilter take key presses before the box can use them to change its item.
  combo->installEventFilter(this);
  AddPanel(panel, combo);
  combos_.push_back(Bound{combo, &control, change});
  // A box the core selects runs its handler as a user's choice does.
  control.onChange = [this, &control, change] { change(*this, control.itemIndex); };
  // Qt emits activated for a user's choice, even of the item already current, and not for
  // setCurrentIndex. Sync can thus move the index without running a handler.
  connect(combo, &QComboBox::activated, this, [this, change](int index) { change(*this, index); });
}

QLabel* StatusPanel::AddLabel(const std::string& panel, WindowControl& control, const char* vclClass) {
  // When the control has the panel's own name the label is also the panel, so it needs the width
  // fields of PanelOf for Sync.
  QLabel* label = panel == control.name ? new PanelOf<QLabel>(this) : new QLabel(this);
  label->setObjectName(QString::fromStdString(control.name));
  SetVclClass(label, vclClass);
  // Without this the palette's Window colour set in Sync would not be painted.
  label->setAutoFillBackground(true);
  // Move events then arrive with no button pressed, which the command label's hint in eventFilter
  // depends on.
  label->setMouseTracking(true);
  label->installEventFilter(this);
  AddPanel(panel, label);
  labels_.emplace_back(label, &control);
  return label;
}

// Looks up by the control's name, not the panel's; null when the layout had no panel for it.
QComboBox* StatusPanel::Combo(const std::string& name) const {
  for (const Bound& b : combos_)
    if (b.control->name == name) return b.combo;
  return nullptr;
}

QLabel* StatusPanel::Label(const std::string& name) const {
  for (const auto& [label, control] : labels_)
    if (control->name == name) return label;
  return nullptr;
}

// Copies the model in dependent order: items before the index that points into them, and texts and
// fonts before the widths measured from them. It is cheap to repeat, as lists and geometry are
// touched when they differ.
void StatusPanel::Sync() {
  for (const Bound& b : combos_) {
    QStringList items;
    for (const std::string& item : b.control->items) items << AnsiToQString(item);
    QStringList shown;
    for (int i = 0; i < b.combo->count(); ++i) shown << b.combo->itemText(i);
    // Keeps the refill and the index change silent, so a copy from the model is not taken for a
    // change by the user.
    const QSignalBlocker block(b.combo);
    // A refill loses the current item, so it is done when the texts differ and before the index is
    // set below.
    if (shown != items) {
      b.combo->clear();
      b.combo->addItems(items);
    }
    // An index beyond the list becomes -1, no selection: with 3 items, 2 stays and 3 turns into
    // -1.
    const int index = b.control->itemIndex < b.combo->count() ? b.control->itemIndex : -1;
    if (b.combo->currentIndex() != index) b.combo->setCurrentIndex(index);
    b.combo->setVisible(b.control->visible);
    // The drawing's colour can change while items and index stay the same, and the owner-drawn
    // boxes show that colour; hence a repaint on every pass.
    b.combo->update();
  }
  for (const auto& [label, control] : labels_) {
    if (control->name != "ColorPanel") {
      const QString text = AnsiToQString(control->caption);
      if (label->text() != text) label->setText(text);
    }
    QPalette palette = label->palette();
    QColor text = Packed(control->fontColour);
    if (control->name == "ColorPanel") {
      // The caption stays readable on whatever colour the panel shows.
      const QColor back = Packed(control->colour);
      palette.setColor(QPalette::Window, back);
      // Too little contrast, less than 100 steps of lightness, swaps the text for white or black.
      // Black text on pure blue: 29 against 0 is too close, and 29 is below 128, so the text turns
      // white. Black on white differs by 255 and stays.
      if (std::abs(Lightness(text) - Lightness(back)) < 100) text = Lightness(back) < 128 ? Qt::white : Qt::black;
    }
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    // Bold and italic must be set before the panel loop, since they change the text width measured
    // there.
    QFont font = label->font();
    font.setBold(control->bold);
    font.setItalic(control->italic);
    label->setFont(font);
  }
  for (QWidget* panel : panels_) {
    // A panel is matched by its object name; one the layout does not know keeps its present size
    // and visibility.
    const StatusPanelModel* model = window_.layout.FindPanel(panel->objectName().toStdString());
    if (!model) continue;
    panel->setVisible(model->visible && model->enabled);
    if (model->name == "CommandPanel") {
      // The command line keeps room for a command's name when the window is narrow.
      panel->setMinimumWidth(kCommandPanelMinimum);
      // No maximum width is set here, so the panel can take the spare room its stretch gives it.
      continue;
    }
    // At least as wide as the model asks, and wide enough for the panel's current text; a
    // panel does not narrow again when its text gets shorter (the pointer's position).
    int width = model->width, least = 0;
    // The cast separates the wrappers from the colour label, which is a panel without content.
    if (auto* box = dynamic_cast<PanelOf<QWidget>*>(panel)) {
      if (QLayout* inner = box->layout(); inner && inner->count() > 0 && inner->itemAt(0)->widget()) {
        const QMargins m = inner->contentsMargins();
        QWidget* content = inner->itemAt(0)->widget();
        const int needed = NeededWidth(content);
        // With a model width of 60 and a text needing 70, the margins of 1 on each side make it
        // 72. If the text later needs 50, textWidth still holds 72.
        width = std::max({width, box->textWidth, needed + m.left() + m.right()});
        // The stored value includes the model's width, so a later, smaller request from the model
        // does not narrow the panel either.
        box->textWidth = width;
        // Unlike width, least follows the present content and may fall again. The font box gets a
        // fixed small value, so its text may be cut off.
        if (model->name == "FontPanel") least = kFontPanelLeast;
        else if (needed > 0) least = needed + m.left() + m.right();
        else if (auto* combo = qobject_cast<QComboBox*>(content)) least = NeededPatternWidth(combo) + m.left() + m.right();
        // A minimum above the maximum width set below would contradict it, so least stops at
        // width.
        least = std::min(least, width);
      }
      box->width = width;
      // updateGeometry makes the row lay itself out again, so it is called when the minimum really
      // changed.
      if (box->least != least) {
        box->least = least;
        box->updateGeometry();
      }
    } else if (auto* label = dynamic_cast<PanelOf<QLabel>*>(panel)) {
      // The colour panel does not grow with its text: at a model width of 40 and a text needing
      // 56, both width and least are 40.
      label->width = width;
      least = std::min(width, NeededWidth(label));
      if (label->least != least) {
        label->least = least;
        label->updateGeometry();
      }
    }
    // The maximum keeps spare room away from this panel and leaves it to the command panel.
    if (panel->maximumWidth() != width) {
      panel->setMaximumWidth(width);
      panel->updateGeometry();
    }
  }
  for (QWidget* split : splitters_)
    if (const SplitterModel* model = window_.layout.FindSplitter(split->objectName().toStdString()))
      split->setVisible(model->visible);
}

// ---- handlers

void StatusPanel::ColorPanelClick() {
  // The dialog starts from the present colour, and whatever it returns becomes the drawing colour.
  // This handler's order holds for most others: change the drawing, let the core refresh, copy
  // with Sync, then give the keyboard back.
  DrawingData* drawing = CurrentDrawing();
  drawing->currentColor = DialogIfc().AskColor(drawing->currentColor, true);
  system_.UpdateStatusBar(true);
  Sync();
  focusForm_();
}

// The index is cast straight to PatternType, so the model's fill items must stand in the order of
// that enum. FillBrush takes the same index.
void StatusPanel::FillComboChange(int index) {
  CurrentDrawing()->SetPattern(PatternType(index));
  system_.UpdateStatusBar(true);
  Sync();
  focusForm_();
}

void StatusPanel::LineComboChange(int index) {
  // The line items must likewise follow the order of LineType.
  CurrentDrawing()->currentLineStyle = LineType(index);
  system_.UpdateStatusBar(true);
  Sync();
  focusForm_();
}

void StatusPanel::LayerComboChange(int index) {
  // The position in the box is the layer number itself; DrawLayerItem uses the same index for the
  // layer's colour.
  CurrentDrawing()->currentLayer = index;
  system_.UpdateStatusBar(true);
  system_.Redraw();
  Sync();
  focusForm_();
}

void StatusPanel::WidthComboChange(int index) {
  // The list starts at width 1: index 0 gives 1, index 4 gives 5.
  CurrentDrawing()->currentLineWidth = index + 1;
  focusForm_();
}

void StatusPanel::FontComboChange(int index) {
  const std::vector<std::string>& items = window_.status.fontCombo.items;
  // An index outside the list changes nothing; the keyboard still goes back to the window.
  if (index >= 0 && static_cast<std::size_t>(index) < items.size()) {
    const AnsiString name(items[static_cast<std::size_t>(index)]);
    CurrentDrawing()->textFont = FontTypeClass(name);
    system_.DefaultFontName = name;
    // This handler calls neither UpdateStatusBar nor Sync, so it records the choice itself; the
    // next Sync sets the box from this field.
    window_.status.fontCombo.itemIndex = index;
  }
  focusForm_();
}

void StatusPanel::ModeComboChange(int index) {
  system_.SetMarkerMode(index != 0, false);
  system_.UpdateStatusBar(true);
  system_.Redraw();
  Sync();
  focusForm_();
}

void StatusPanel::DigitComboChange(int index) {
  // The core offers a toggle, not a setter, so the wanted state (index 1 means digitizer) is
  // compared first. Choosing the current entry again would otherwise switch the mode off.
  if ((index == 1) != system_.IsDigitizerMode()) system_.ToggleDigitizerMode();
  system_.UpdateStatusBar(false);
  Sync();
  focusForm_();
}

void StatusPanel::SnapComboChange(int index) {
  // Snap types are numbered from 1 here and box items from 0. A null result leaves the present
  // snap in place, and the refresh below still runs.
  SnapType* mode = SystemAbstract::CreateSnapType(index + 1, true);
  if (mode) {
    system_.ReplaceSnap(mode);
    system_.ShowStatusF("%s", AnsiString(" *Snap to " + mode->Name() + "* -").Trim().c_str());
  }
  system_.UpdateStatusBar(false);
  Sync();
  focusForm_();
}

void StatusPanel::CommandEditChange() {
  if (!system_.CurrentCommand()) system_.RunCommand(AnsiString(window_.status.commandEdit.caption), false);
  focusForm_();
}

QString StatusPanel::CommandEditHint() const {
  // The text is translated before the value goes in, so a translation may put %s anywhere; if it
  // has none, the value is left out.
  auto format = [this](const char* text, const AnsiString& value) {
    QString translated = AnsiToQString(system_.TranslateText(text).str());
    const int at = translated.indexOf("%s");
    if (at >= 0) translated.replace(at, 2, AnsiToQString(value.str()));
    return translated;
  };
  // A running command comes first, then the last command if the core still finds it by name, and
  // otherwise the plain word.
  if (system_.CurrentCommand()) return format("Currently running command %s", AnsiString(window_.status.commandEdit.caption));
  if (TFunction* last = system_.FindCommand(system_.LastCommand))
    return format("Click to repeat last command (%s)", last->DisplayName());
  return AnsiToQString(system_.TranslateText("Command").str());
}

void StatusPanel::MouseEditClick() { system_.ChooseUnits(); }

void StatusPanel::YardTextClick() { system_.SetFabricWidth(); }

// Handles key presses for the boxes and clicks and hints for the labels; other events pass on to
// the base class.
bool StatusPanel::eventFilter(QObject* watched, QEvent* event) {
  if (auto* combo = qobject_cast<QComboBox*>(watched); combo && event->type() == QEvent::KeyPress) {
    // Keys typed into a box go to the window; the box keeps none.
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // One character is passed on. Keys without text, such as the arrows, send nothing, but they
    // too are consumed and return the focus, so they cannot move the box's selection.
    if (!text.isEmpty()) keyPress_(text.toLatin1().at(0));
    focusForm_();
    return true;
  }
  auto* label = qobject_cast<QLabel*>(watched);
  if (!label) return QWidget::eventFilter(watched, event);
  const std::string name = label->objectName().toStdString();
  // Acts on the release of the left button. The label's object name, which is its control's name,
  // picks the handler.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (name == "ColorPanel") ColorPanelClick();
    else if (name == "CommandEdit") CommandEditChange();
    else if (name == "MouseText") MouseEditClick();
    else if (name == "YardText") YardTextClick();
    // The handlers for the units, the fabric width and the command do not call Sync themselves, so
    // it is done here for all labels.
    Sync();
    return true;
  }
  // The hint is built anew as the pointer enters or moves, so it follows the command state. The
  // event is passed on, not consumed.
  if (name == "CommandEdit" && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter))
    label->setToolTip(CommandEditHint());
  return QWidget::eventFilter(watched, event);
}

// ---- owner-drawn items

void StatusPanel::DrawFillItem(QPainter& painter, const QRect& rect, int index) const {
  const QColor pen = WhiteBackground() ? Qt::black : Qt::white;
  painter.fillRect(rect, Packed(window_.colour));
  painter.setPen(pen);
  painter.setBrush(QBrush(CurrentDisplayColour(), FillBrush(index)));
  // An outline of one pixel reaches one past the rectangle's right and bottom, hence 3 there
  // against 2: in a box 20 wide it covers 2 to 17 and leaves two pixels free on each side.
  painter.drawRect(rect.adjusted(2, 2, -3, -3));
}

void StatusPanel::DrawLineItem(QPainter& painter, const QRect& rect, int index) const {
  painter.fillRect(rect, Packed(window_.colour));
  painter.setPen(ToQColor(Foreground()));
  painter.setBrush(Qt::NoBrush);
  // Shortened by 1 so that the right and bottom edges fall inside the item.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  QPen line(CurrentDisplayColour());
  line.setStyle(PenStyleOf(index));
  painter.setPen(line);
  // The line runs through the middle, two pixels short of each side, so it does not touch the
  // frame.
  const int middle = rect.top() + rect.height() / 2;
  painter.drawLine(rect.left() + 2, middle, rect.right() - 2, middle);
}

void StatusPanel::DrawLayerItem(QPainter& painter, const QRect& rect, int index) const {
  painter.fillRect(rect, palette().color(QPalette::Base));
  DrawingData* drawing = CurrentDrawing();
  const ColorType layer = drawing->Layer(index).color;
  // A pure white or black layer is shown in the screen's foreground colour, all others as they
  // are.
  const QColor fill = ToQColor(IsWhiteOrBlack(layer) ? Foreground() : layer);
  const int side = rect.height();
  const int inset = side / 8;
  // The square sits at the right end with an eighth of the height free around it. For height 16
  // and right edge 99 the inset is 2, so it starts at 86 and is 12 wide.
  const QRect square(rect.right() - side + 1 + inset, rect.top() + inset, side - 2 * inset, side - 2 * inset);
  painter.fillRect(square, fill);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(square);
  // The names come from the model, not from the combo; an index beyond them draws the square with
  // no text.
  const std::vector<std::string>& names = window_.status.layerCombo.items;
  const QString text = index >= 0 && static_cast<std::size_t>(index) < names.size()
                           ? AnsiToQString(names[static_cast<std::size_t>(index)])
                           : QString();
  // The text area ends one item height before the right edge, where the square's slot begins, so a
  // long name is clipped there if clipping applies to the rectangle.
  painter.drawText(rect.adjusted(2, 0, -side, 0), Qt::AlignLeft | Qt::AlignTop, text);
}
