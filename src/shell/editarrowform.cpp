/*
 * Edits a grading arrow layer by layer in a fixed set of rows that scroll over the layers. A typed
 * value, a step button or a break mark changes the arrow at once, and RefreshRows then reads the
 * rows back from it through labels_. Mode and units live in the core while the form is open,
 * because the helper functions read them from there; done either keeps them or puts the earlier
 * ones back. The name is written only on OK. The flag filling_ silences the list handlers while
 * code fills the lists.
 */
#include "shell/editarrowform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "foundation/lengths.h"
#include "model/abstractroot.h"
#include "model/arrow.h"
#include "model/drawing.h"
#include "model/layer.h"
#include "model/systemabs.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"

namespace {

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// Without a core, values pass through unchanged in both directions.
double ToDisplay(double value) { return TheSystem ? TheSystem->ToDisplayUnits(value, 0) : value; }
double ToInternal(double value) { return TheSystem ? TheSystem->ToInternalUnits(value, 0) : value; }
// The fallbacks without a core are mode 1, the entry "X-Y" of the mode list, and unit 0, the entry
// "Decimal".
int CoreMode() { return TheSystem ? TheSystem->ArrowEditMode : 1; }
int CoreUnits() { return TheSystem ? TheSystem->ArrowEditUnits : 0; }
void SetCoreMode(int mode) {
  if (TheSystem) TheSystem->ArrowEditMode = mode;
}
void SetCoreUnits(int units) {
  if (TheSystem) TheSystem->ArrowEditUnits = units;
}
AnsiString Translated(const char* text) { return TheSystem ? TheSystem->TranslateText(text) : AnsiString(text); }
// The layer that stays fixed in the Scaled and Relative modes. LayerClick changes it; without a
// drawing it is 0.
int ReferenceLayer() { return CurrentDrawing() ? CurrentDrawing()->gradeLayer : 0; }
bool ScaledOrRelative(int mode) { return mode == 2 || mode == 3; }

// Modes are indices of the mode list, where 1 is "X-Y". Units 0 to 5 are indices of the inch list,
// while 6 and 7 stand for entries 0 and 1 of the metric list.
constexpr int Polar = 0, Scaled = 2, Relative = 3, MillimetreUnits = 6, CentimetreUnits = 7;
constexpr int LastLayer = ArrowPointClass::SizeLayers - 1;
constexpr double Degree = std::numbers::pi / 180;

// A read-only box or a label that reports a click.
template <class W>
class Clickable : public W {
 public:
  using W::W;
  std::function<void()> clicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The base class handles the press first, so the callback finds focus and cursor already
    // updated.
    W::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && clicked) clicked();
  }
};

// The layer's colour as a rounded rectangle on the row colour, framed in black.
class LayerColourBox : public QWidget {
 public:
  using QWidget::QWidget;
  QColor back, layer;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), back);
    const double w = width(), h = height();
    // The margin is a tenth of each side: a box of 38 by 24 gives an inner rectangle of 30.4 by
    // 19.2 at 3.8, 2.4.
    const QRectF inner(w / 10, h / 10, w - 2 * w / 10, h - 2 * h / 10);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(layer);
    painter.drawRoundedRect(inner, w / 4, h / 4);
  }
};

// Creates a named child at a fixed place; the parent owns and deletes it.
template <class W>
W* Make(QWidget* parent, const QString& name, const char* vclClass, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  SetVclClass(widget, vclClass);
  widget->setGeometry(x, y, w, h);
  return widget;
}

QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y, int w = 60) {
  auto* label = Make<QLabel>(parent, name, "TLabel", x, y, w, 18);
  label->setText(text);
  return label;
}

// Row 2 starts at 96 + 2 * 28 = 152, and the height of 24 leaves a gap of 4 pixels below each row.
constexpr int RowTop = 96, RowStep = 28, EditHeight = 24;

}  // namespace

// Builds and connects the controls; their contents come with the first showEvent. The arrow is not
// owned and may be null, which leaves the value fields empty.
TEditArrowForm::TEditArrowForm(QWidget* owner, ArrowPointClass* arrow) : QDialog(owner), arrow_(arrow) {
  setObjectName("EditArrowForm");
  setWindowTitle("Edit Grading Arrows");
  setModal(true);
  Label(this, "NameLabel", "Name", 8, 12, 48);
  nameEdit_ = Make<QLineEdit>(this, "NameEdit", "TEdit", 60, 8, 180, EditHeight);
  Label(this, "ModeLabel", "Mode", 8, 44, 48);
  modeList_ = Make<QComboBox>(this, "ModeList", "TComboBox", 60, 40, 110, EditHeight);
  modeList_->addItems({"Polar", "X-Y", "Scaled", "Relative"});
  Label(this, "UnitLabel", "Units", 182, 44, 44);
  unitList_ = Make<QComboBox>(this, "UnitList", "TComboBox", 228, 40, 100, EditHeight);
  Label(this, "LayerHeader", "Layer", 8, RowTop - 20);
  Label(this, "ColorHeader", "Color", 110, RowTop - 20, 40);
  xHeader_ = Label(this, "XHeader", "dX", 154, RowTop - 20, 80);
  yHeader_ = Label(this, "YHeader", "dY", 258, RowTop - 20, 80);
  Label(this, "BreakHeader", "Break", 360, RowTop - 20, 40);
  // The handlers capture the row number and not a layer, so after scrolling the same control acts
  // on the layer its row then shows.
  for (int i = 0; i < RowCount; ++i) {
    const int y = RowTop + i * RowStep;
    const QString n = QString::number(i + 1);
    Row& row = rows_[static_cast<std::size_t>(i)];
    auto* layer = Make<Clickable<QLineEdit>>(this, "Layer" + n, "TEdit", 8, y, 98, EditHeight);
    layer->setReadOnly(true);
    layer->setCursor(Qt::PointingHandCursor);
    layer->clicked = [this, i] { LayerClick(i); };
    row.layer = layer;
    row.colour = Make<LayerColourBox>(this, "Color" + n, "TPaintBox", 110, y, 38, EditHeight);
    row.x = Make<QLineEdit>(this, "X" + n, "TEdit", 154, y, 80, EditHeight);
    row.y = Make<QLineEdit>(this, "Y" + n, "TEdit", 258, y, 80, EditHeight);
    for (int column = 0; column < 2; ++column) {
      const QString c = column == 0 ? "X" : "Y";
      // The fields are 80 pixels wide, so the step buttons stand 2 pixels beside them: 154 + 82 =
      // 236 for X. Each takes half of the row height.
      const int x = (column == 0 ? 154 : 258) + 82;
      auto* up = Make<QPushButton>(this, c + "Up" + n, "TButton", x, y, 16, EditHeight / 2);
      auto* down = Make<QPushButton>(this, c + "Down" + n, "TButton", x, y + EditHeight / 2, 16, EditHeight / 2);
      up->setText(QString(QChar(0x25B4)));
      down->setText(QString(QChar(0x25BE)));
      // A button that takes no focus leaves it in the field, so pressing it does not raise
      // editingFinished and with it EditExit.
      up->setFocusPolicy(Qt::NoFocus);
      down->setFocusPolicy(Qt::NoFocus);
      connect(up, &QPushButton::clicked, this, [this, i, column] { ArrowButton(i, column, 1); });
      connect(down, &QPushButton::clicked, this, [this, i, column] { ArrowButton(i, column, -1); });
    }
    // This comes on Return as well as on leaving the field, so EditExit must cope with calls where
    // nothing was changed.
    connect(row.x, &QLineEdit::editingFinished, this, [this, i] { EditExit(i); });
    connect(row.y, &QLineEdit::editingFinished, this, [this, i] { EditExit(i); });
    auto* mark = Make<Clickable<QLabel>>(this, "Break" + n, "TLabel", 362, y, 30, EditHeight);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFrameShape(QFrame::Panel);
    mark->setFrameShadow(QFrame::Sunken);
    mark->setCursor(Qt::PointingHandCursor);
    mark->clicked = [this, i] { BreakClick(i); };
    row.breakLabel = mark;
  }
  scroll_ = Make<QScrollBar>(this, "ScrollBar", "TScrollBar", 400, RowTop, 16, RowCount * RowStep - 4);
  scroll_->setOrientation(Qt::Vertical);
  scroll_->setRange(0, 15);
  scroll_->setPageStep(RowCount);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int position) { SetScrollPosition(position); });
  const int buttonsTop = RowTop + RowCount * RowStep + 8;
  ok_ = Make<QPushButton>(this, "OkButton", "TButton", 248, buttonsTop, 80, 28);
  ok_->setText("OK");
  ok_->setDefault(true);
  cancel_ = Make<QPushButton>(this, "CancelButton", "TButton", 336, buttonsTop, 80, 28);
  cancel_->setText("Cancel");
  // QDialog::accept is virtual, so this reaches the override below, which can refuse to close.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(modeList_, &QComboBox::currentIndexChanged, this, [this](int index) { ModeChanged(index); });
  connect(unitList_, &QComboBox::currentIndexChanged, this, [this](int index) { UnitChanged(index); });
  // Taken before FillUnitList can replace units that do not suit the current list; done restores
  // these values on Cancel.
  keptMode_ = CoreMode();
  keptUnits_ = CoreUnits();
  resize(424, buttonsTop + 40);
  base_.Created();
}

void TEditArrowForm::showEvent(QShowEvent* event) {
  // Only the first show loads the controls, so hiding and showing the form again keeps its state.
  // The handlers stay silent during the fill, and one direct ModeChanged then sets the headers and
  // rows.
  if (!shown_) {
    shown_ = true;
    filling_ = true;
    firstLayer_ = 0;
    scroll_->setValue(0);
    nameEdit_->setText(arrow_ ? Q(arrow_->GetName()) : QString());
    FillUnitList();
    // A number beyond the list leaves no entry current, and ModeChanged then receives -1.
    modeList_->setCurrentIndex(CoreMode());
    filling_ = false;
    ModeChanged(modeList_->currentIndex());
  }
  QDialog::showEvent(event);
}

void TEditArrowForm::FillUnitList() {
  // The earlier value is put back at the end instead of false, so a call from within showEvent
  // does not end the silence too soon.
  const bool filling = filling_;
  filling_ = true;
  unitList_->clear();
  if (TheSystem && TheSystem->IsMetric()) {
    unitList_->addItems({"mm", "cm"});
    // Any unit other than centimetres becomes millimetres, for example a 3 left from the inch
    // list.
    if (CoreUnits() == CentimetreUnits) {
      unitList_->setCurrentIndex(1);
    } else {
      unitList_->setCurrentIndex(0);
      SetCoreUnits(MillimetreUnits);
    }
  } else {
    const QString inch = "\"";
    unitList_->addItem(Q(Translated("Decimal")));
    for (const char* fraction : {"1/2", "1/4", "1/8", "1/16", "1/32"}) unitList_->addItem(fraction + inch);
    int units = CoreUnits();
    // A metric 6 or 7 left in the core falls outside the inch list and becomes 0, "Decimal".
    if (units < 0 || units > 5) units = 0;
    SetCoreUnits(units);
    unitList_->setCurrentIndex(units);
  }
  filling_ = filling;
}

void TEditArrowForm::ModeChanged(int index) {
  if (filling_) return;
  // A core mode the list does not hold (the labels' 4) stays until a mode is chosen.
  if (index >= 0) SetCoreMode(index);
  xHeader_->setText(Q(Translated(index == Polar ? "Distance" : "dX")));
  yHeader_->setText(Q(Translated(index == Polar ? "Angle" : "dY")));
  RefreshRows();
}

void TEditArrowForm::UnitChanged(int index) {
  if (filling_ || index < 0) return;
  // The metric list has two entries and the inch list six, so the count tells which one is loaded.
  // Index 1 means unit 7 in the first and unit 1, the entry 1/2", in the second.
  const bool metric = unitList_->count() == 2;
  SetCoreUnits(metric ? MillimetreUnits + index : index);
  RefreshRows();
}

void TEditArrowForm::SetScrollPosition(int position) {
  // The upper limit leaves a full set of RowCount layers from firstLayer_ on.
  firstLayer_ = std::clamp(position, 0, ArrowPointClass::SizeLayers - RowCount);
  RefreshRows();
}

// Cyan marks the row that Nudge leaves alone in the Scaled and Relative modes; the other rows take
// the normal field colour.
QColor TEditArrowForm::RowColour(int row) const {
  if (RowLayer(row) == ReferenceLayer() && ScaledOrRelative(CoreMode())) return QColor(0, 255, 255);
  return palette().color(QPalette::Base);
}

// Overwrites the texts of all rows, so typed text must be read before anything that ends here. The
// labels written are the same ones EditExit and NotALength compare with to find what the user
// changed.
void TEditArrowForm::RefreshRows() {
  DrawingData* drawing = CurrentDrawing();
  for (int i = 0; i < RowCount; ++i) {
    Row& row = rows_[static_cast<std::size_t>(i)];
    const int layer = RowLayer(i);
    row.layer->setText(drawing ? Q(drawing->Layer(layer).name) : QString());
    const QColor colour = RowColour(i);
    for (QLineEdit* edit : {row.layer, row.x, row.y}) {
      QPalette p = edit->palette();
      p.setColor(QPalette::Base, colour);
      edit->setPalette(p);
    }
    row.x->setText(arrow_ ? Q(labels_.GradingArrowLabel(*arrow_, layer, false)) : QString());
    row.y->setText(arrow_ ? Q(labels_.GradingArrowSecondLabel(*arrow_, layer, false)) : QString());
    // Setting a text puts the cursor at its end, which would scroll a long value out of view;
    // position 0 shows its beginning.
    row.x->setCursorPosition(0);
    row.y->setCursorPosition(0);
    row.breakLabel->setText(arrow_ && arrow_->HasBreak(layer) ? "B" : " ");
    // The constructor makes this widget as a LayerColourBox in each row, which is what the cast
    // relies on.
    auto* box = static_cast<LayerColourBox*>(row.colour);
    box->back = colour;
    if (drawing) {
      const ColorType& c = drawing->Layer(layer).color;
      box->layer = QColor(c.red, c.green, c.blue);
    }
    // The two colours are plain fields, so a repaint has to be asked for.
    box->update();
  }
}

// One step is the smallest fraction of the chosen units: a denominator of 8 gives 0.125.
double TEditArrowForm::Step() { return 1.0 / labels_.FractionDenominator(); }

// Column 0 is the X or distance field and 1 the Y or angle field; direction is 1 for up and -1 for
// down.
void TEditArrowForm::ArrowButton(int row, int column, int direction) {
  if (!arrow_) return;
  const int layer = RowLayer(row);
  const double s = direction * Step();
  const int mode = CoreMode();
  if (ScaledOrRelative(mode)) {
    Nudge(layer, s, column == 0);
    return;
  }
  // The step is applied in display units, so the value moves by what the user sees, and the result
  // is converted back for the arrow.
  double x = ToDisplay(arrow_->GetX(layer)), y = ToDisplay(arrow_->GetY(layer));
  if (mode == Polar) {
    // With x 3 and y 4 the distance is 5 and the angle about 53.13 degrees. A step changes one of
    // them and both coordinates are computed anew.
    double r = std::hypot(x, y);
    double a = x == 0 && y == 0 ? 0 : std::atan2(y, x) / Degree;
    // The distance moves by the step of the units, the angle by one whole degree whatever the
    // units are.
    if (column == 0) r += s;
    else a += s > 0 ? 1 : -1;
    x = r * std::cos(a * Degree);
    y = r * std::sin(a * Degree);
  } else if (column == 0) {
    x += s;
  } else {
    y += s;
  }
  arrow_->SetBreakAt(ToInternal(x), ToInternal(y), layer);
  RefreshRows();
}

// Adds d to one layer and then writes its neighbours, so that the change stays local. In Relative
// mode the neighbour on the side away from the reference takes the opposite change. With reference
// 2, layer 4 at 1.5, layer 5 at 2.0 and d 0.25, both become 1.75 and their sum stays 3.5.
void TEditArrowForm::Nudge(int layer, double d, bool xColumn) {
  const int reference = ReferenceLayer();
  if (!arrow_ || layer == reference) return;
  ArrowPointClass& arrow = *arrow_;
  auto value = [&](int l) { return xColumn ? arrow.GetX(l) : arrow.GetY(l); };
  auto set = [&](int l, double v) {
    if (xColumn) arrow.SetX(v, l);
    else arrow.SetY(v, l);
  };
  // All values are read before the first write, so the neighbours are computed from the old state
  // of the arrow.
  const double here = value(layer), below = value(layer - 1), above = value(layer + 1), above2 = value(layer + 2);
  const bool relative = CoreMode() == Relative;
  set(layer, here + d);
  // Above the reference the compensating neighbour is the next higher layer, below it the next
  // lower one.
  if (layer > reference) {
    if (layer + 1 <= LastLayer) {
      set(layer + 1, relative ? above - d : above);
      if (relative && layer + 2 <= LastLayer) set(layer + 2, above2);
    }
  } else {
    // Layer 0 has no lower neighbour. The write to layer + 1 needs no upper test, because that
    // layer is at most the reference here.
    if (layer >= 1) set(layer - 1, relative ? below - d : below);
    set(layer + 1, above);
  }
  RefreshRows();
}

// Takes over a row's text when the user leaves a field. Only a text that differs from its label is
// parsed, so merely passing through a field does not replace the stored value by its rounded
// display.
void TEditArrowForm::EditExit(int row) {
  if (!arrow_) return;
  ArrowPointClass& arrow = *arrow_;
  const int layer = RowLayer(row), reference = ReferenceLayer(), mode = CoreMode();
  if (mode == Scaled && layer < reference && !arrow.HasBreak(reference)) {
    // Looks for a break strictly between the edited layer and the reference: for layer 2 and
    // reference 5 these are layers 3 and 4. With none there, the edit could reach the reference
    // itself, so that layer is given a break of its own.
    bool between = false;
    for (int l = layer + 1; l <= reference - 1; ++l) between = between || arrow.HasBreak(l);
    // The base size keeps its value.
    if (!between) arrow.SetBreakAt(arrow.GetX(reference), arrow.GetY(reference), reference);
  }
  const AnsiString xText = A(rows_[static_cast<std::size_t>(row)].x->text());
  const AnsiString yText = A(rows_[static_cast<std::size_t>(row)].y->text());
  const bool xChanged = xText != labels_.GradingArrowLabel(arrow, layer, false);
  const bool yChanged = yText != labels_.GradingArrowSecondLabel(arrow, layer, false);
  if (!xChanged && !yChanged) {
    RefreshRows();
    return;
  }
  if (QLineEdit* edit = NotALength(row)) {
    // Nothing changes: the text stays for the user to mend.
    refused_ = nullptr;
    // With refused_ empty this call gives the full refusal. The field is remembered only
    // afterwards, so if it was the OK button that took the focus, accept does not report the same
    // field twice.
    Refuse(edit);
    refused_ = edit;
    return;
  }
  // Typed numbers read "," as ".".
  const AnsiString xTyped = DecimalPointText(rows_[static_cast<std::size_t>(row)].x->text());
  const AnsiString yTyped = DecimalPointText(rows_[static_cast<std::size_t>(row)].y->text());
  if (ScaledOrRelative(mode)) {
    // Nudge works with changes, so the typed value is turned into a difference: 1.75 typed over
    // 1.5 gives 0.25. Both differences are computed first, because the first Nudge already
    // rewrites the rows.
    const double dx = labels_.ParseLength(xTyped) - labels_.ParseLength(labels_.GradingArrowLabel(arrow, layer, true));
    const double dy =
        labels_.ParseLength(yTyped) - labels_.ParseLength(labels_.GradingArrowSecondLabel(arrow, layer, true));
    if (xChanged) Nudge(layer, ToInternal(dx), true);
    if (yChanged) Nudge(layer, ToInternal(dy), false);
    return;
  }
  // Lengths typed in millimetres are centimetres in display units.
  const double lengthScale = CoreUnits() == MillimetreUnits ? 0.1 : 1.0;
  // Starts from the stored pair, so the component the user did not touch keeps its value.
  double x = ToDisplay(arrow.GetX(layer)), y = ToDisplay(arrow.GetY(layer));
  if (mode == Polar) {
    double r = std::hypot(x, y);
    double a = x == 0 && y == 0 ? 0 : std::atan2(y, x) / Degree;
    // A distance is a length and takes the scale, an angle is in degrees and does not: in
    // millimetres a typed 25 becomes 2.5, while 90 stays 90.
    if (xChanged) r = TextToNumber(xTyped) * lengthScale;
    if (yChanged) a = TextToNumber(yTyped);
    x = r * std::cos(a * Degree);
    y = r * std::sin(a * Degree);
  } else {
    if (xChanged) x = TextToNumber(xTyped) * lengthScale;
    if (yChanged) y = TextToNumber(yTyped) * lengthScale;
  }
  arrow.SetBreakAt(ToInternal(x), ToInternal(y), layer);
  RefreshRows();
}

// Returns the first changed field of the row whose text is no length, X before Y, or null when
// there is none. Unchanged labels pass without being parsed.
QLineEdit* TEditArrowForm::NotALength(int row) {
  if (!arrow_) return nullptr;
  const Row& edits = rows_[static_cast<std::size_t>(row)];
  const int layer = RowLayer(row);
  double value = 0;
  if (A(edits.x->text()) != labels_.GradingArrowLabel(*arrow_, layer, false) && !FormLength(edits.x->text(), value))
    return edits.x;
  if (A(edits.y->text()) != labels_.GradingArrowSecondLabel(*arrow_, layer, false) &&
      !FormLength(edits.y->text(), value))
    return edits.y;
  return nullptr;
}

// A field that was just refused gets only the focus and a selection, without a second message. The
// mark is used up by that, so the next refusal is reported in full again.
void TEditArrowForm::Refuse(QLineEdit* edit) {
  if (edit == refused_) {
    refused_ = nullptr;  // told just now on leaving the edit
    edit->setFocus();
    edit->selectAll();
    return;
  }
  // The text has already failed FormLength in NotALength, so the result is of no interest here.
  AcceptNumber(edit, FormLength);
}

void TEditArrowForm::accept() {
  // Goes through the rows from the top and stops at the first bad field, which keeps the form
  // open.
  for (int i = 0; i < RowCount; ++i)
    if (QLineEdit* edit = NotALength(i)) {
      Refuse(edit);
      return;
    }
  QDialog::accept();
}

void TEditArrowForm::BreakClick(int row) {
  if (!arrow_) return;
  const int layer = RowLayer(row);
  // Layer 0 always keeps its break: it holds the arrow's base offset.
  if (layer == 0) return;
  // A new break is set at the values the layer already has, so the click alone does not move it.
  if (arrow_->HasBreak(layer)) arrow_->RemoveBreak(layer);
  else arrow_->SetBreakAt(arrow_->GetX(layer), arrow_->GetY(layer), layer);
  RefreshRows();
}

void TEditArrowForm::LayerClick(int row) {
  // This changes the drawing at once and does not wait for OK. The refresh moves the cyan row and
  // recomputes the labels.
  if (DrawingData* drawing = CurrentDrawing()) drawing->gradeLayer = RowLayer(row);
  RefreshRows();
}

// Both OK and Cancel end here. On OK the kept values are first replaced by the current ones, so
// writing them back changes nothing; on Cancel the core gets the mode and units from before the
// form opened.
void TEditArrowForm::done(int result) {
  if (result == QDialog::Accepted) {
    keptMode_ = CoreMode();
    keptUnits_ = CoreUnits();
    if (arrow_) arrow_->SetName(A(nameEdit_->text()));
  }
  SetCoreMode(keptMode_);
  SetCoreUnits(keptUnits_);
  QDialog::done(result);
}

// ---- the dialog service's arrow editor

void DialogImp::EditArrow(bool& cancelled, NameType* arrow) {
  // The callers pass the arrow of a point (an ArrowPointClass).
  TEditArrowForm form(mainWindow, static_cast<ArrowPointClass*>(arrow));
  // A missing arrow counts as cancelled and the form is never shown. The flag is assigned in
  // either case, so the caller need not prepare it.
  cancelled = !arrow || ExecModal(form) != QDialog::Accepted;
}
