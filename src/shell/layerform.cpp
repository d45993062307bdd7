/*
 * Edits the layers of the current drawing through a fixed set of rows that the scroll bar moves
 * over the whole layer table. Lock, current, colour, on and ratio are written to the drawing as
 * soon as they are clicked, and the cells read them back when they paint. Names are different:
 * they live in the edit fields until StoreNames copies them, on a scroll or on OK. Cancel
 * therefore drops only the names typed since the last scroll and takes back nothing else.
 * firstRow_ ties rows to layers, so names must be stored before it changes and loaded after.
 */
#include "shell/layerform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <cstdlib>

#include "model/dialogabs.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/layer.h"
#include "model/systemabs.h"
#include "shell/dialogimp.h"
#include "shell/graphicsimp.h"
#include "shell/pickbox.h"

namespace {

// Rows are 24 apart and 20 high, leaving a gap of 4: row 1 starts at y = 28, row 3 at 28 + 2 * 24
// = 76.
constexpr int kTop = 28, kPitch = 24, kCellHeight = 20;
// Column lefts: lock, current, name, colour, on, ratio, up-down, scroll bar.
constexpr int kLockX = 8, kCurrentX = 52, kNameX = 106, kNameWidth = 120, kColourX = 230, kOnX = 273, kRatioX = 316,
              kUpDownX = 350, kScrollX = 372;

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }

// Without a system object the text is shown untranslated.
AnsiString Translated(const AnsiString& text) { return TheSystem ? TheSystem->TranslateText(text) : text; }


}  // namespace

// Two 17 x 10 buttons stacked to the height of one row. The callback is tested at each click, so
// the owner may set it after construction, as TLayerForms does.
TUpDown::TUpDown(QWidget* parent, const char* name) : QWidget(parent) {
  setObjectName(name);
  SetVclClass(this, "TUpDown");
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  // Without focus of their own the arrows leave the keyboard in the name field being edited.
  for (QToolButton* b : {up_, down_}) b->setFocusPolicy(Qt::NoFocus);
  up_->setGeometry(0, 0, 17, 10);
  down_->setGeometry(0, 10, 17, 10);
  connect(up_, &QToolButton::clicked, this, [this] {
    if (clicked) clicked(true);
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (clicked) clicked(false);
  });
}

TLayerForms::TLayerForms(QWidget* owner) : QDialog(owner) {
  setObjectName("LayerForms");
  setModal(true);
  setWindowTitle("Set/Edit Layers");
  // CustomizeWindowHint turns off the default decorations, so the title, system menu and close
  // button have to be asked for by name.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  const struct {
    const char* text;
    int x, width;
  } headings[] = {{"Lock", kLockX, 40},    {"Current", kCurrentX, 50}, {"Name", kNameX, kNameWidth},
                  {"Color", kColourX, 39}, {"On", kOnX, 39},           {"Ratio", kRatioX, 33}};
  int label = 1;
  for (const auto& h : headings) {
    auto* l = new QLabel(h.text, this);
    l->setObjectName("Label" + QString::number(label++));
    SetVclClass(l, "TLabel");
    l->setGeometry(h.x, 6, h.width, 18);
  }
  for (int row = 1; row <= Rows; ++row) {
    const int y = kTop + (row - 1) * kPitch;
    const std::string n = std::to_string(row);
    // Captures y and n by reference, which is fine only because it is called within the same pass
    // of the loop. The paint and click handlers below outlive the loop and so capture row by
    // value.
    const auto cell = [&](const std::string& name, int x, int width) {
      auto* box = new TPickBox(this, name.c_str(), "TPaintBox", false);
      box->setGeometry(x, y, width, kCellHeight);
      return box;
    };
    TPickBox* lock = lock_[row - 1] = cell("Lock" + n, kLockX, 40);
    lock->paint = [this, row](QPainter& p, const QRect& r) { PaintCellText(p, r, LockText(row)); };
    lock->click = [this, row] { LockClick(row); };
    TPickBox* current = current_[row - 1] = cell("Current" + n, kCurrentX, 50);
    current->paint = [this, row](QPainter& p, const QRect& r) { PaintCellText(p, r, CurrentText(row)); };
    current->click = [this, row] { CurrentClick(row); };
    QLineEdit* name = name_[row - 1] = new QLineEdit(this);
    name->setObjectName(Q("Name" + n));
    SetVclClass(name, "TEdit");
    name->setGeometry(kNameX, y, kNameWidth, kCellHeight);
    TPickBox* colour = colour_[row - 1] = cell("Color" + n, kColourX, 39);
    colour->paint = [this, row](QPainter& p, const QRect& r) {
      // Without a drawing there is no layer, and the cell paints nothing.
      if (const layerlist* layer = RowLayer(row)) PaintColourCell(p, r, *layer);
    };
    colour->click = [this, row] { ColorClick(row); };
    TPickBox* on = on_[row - 1] = cell("On" + n, kOnX, 39);
    on->paint = [this, row](QPainter& p, const QRect& r) { PaintCellText(p, r, OnText(row)); };
    on->click = [this, row] { OnClick(row); };
    TPickBox* ratio = ratio_[row - 1] = cell("Ratio" + n, kRatioX, 33);
    ratio->paint = [this, row](QPainter& p, const QRect& r) { PaintCellText(p, r, RatioText(row)); };
    TUpDown* upDown = upDown_[row - 1] = new TUpDown(this, ("UpDown" + n).c_str());
    upDown->setGeometry(kUpDownX, y, 17, kCellHeight);
    upDown->clicked = [this, row](bool up) { UpDownClick(row, up); };
  }
  scrollBar_ = new QScrollBar(Qt::Vertical, this);
  scrollBar_->setObjectName("ScrollBar1");
  SetVclClass(scrollBar_, "TScrollBar");
  // Takes off the gap under the last row so that the bar ends level with its cells: nine rows give
  // 9 * 24 - 4 = 212.
  scrollBar_->setGeometry(kScrollX, kTop, 17, Rows * kPitch - (kPitch - kCellHeight));
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->setPageStep(0);
  // Holds the bar at 0 until FormShow sets the real range.
  scrollBar_->setRange(0, 0);
  connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });
  const int buttons = kTop + Rows * kPitch + 8;
  reset_ = FormButton(this, "Reset", "Reset", 8, buttons, 72);
  allOn_ = FormButton(this, "AllOnButton", "All On", 84, buttons, 72);
  allOff_ = FormButton(this, "AllOffButton", "All Off ", 160, buttons, 72);
  ok_ = FormButton(this, "OkButton", "OK", 236, buttons, 72);
  cancel_ = FormButton(this, "CancelButton", "Cancel", 312, buttons, 72);
  ok_->setDefault(true);
  connect(reset_, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(allOn_, &QPushButton::clicked, this, [this] { AllOnButtonClick(); });
  connect(allOff_, &QPushButton::clicked, this, [this] { AllOffButtonClick(); });
  connect(ok_, &QPushButton::clicked, this, [this] { OkButtonClick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  setFixedSize(kScrollX + 17 + 8, buttons + 25 + 8);
  base_.Created();
}

// Rows count from 1 and layers from 0: with firstRow_ 4, row 3 is layer 6. The pointer leads into
// the drawing itself, so writing through it changes the drawing at once; it is null without a
// drawing.
layerlist* TLayerForms::RowLayer(int row) const {
  DrawingData* drawing = CurrentDrawing();
  return drawing ? &drawing->Layer(firstRow_ + row - 1) : nullptr;
}

AnsiString TLayerForms::LockText(int row) const {
  const layerlist* layer = RowLayer(row);
  return layer && layer->locked ? " * " : "   ";
}

AnsiString TLayerForms::CurrentText(int row) const {
  const DrawingData* drawing = CurrentDrawing();
  return drawing && drawing->currentLayer == firstRow_ + row - 1 ? " * " : "   ";
}

AnsiString TLayerForms::OnText(int row) const {
  const layerlist* layer = RowLayer(row);
  if (!layer) return AnsiString();
  return Translated(layer->on ? "On" : "Off");
}

AnsiString TLayerForms::RatioText(int row) const {
  const layerlist* layer = RowLayer(row);
  return layer ? " " + AnsiString(layer->cutRatio) + " " : AnsiString();
}

void TLayerForms::PaintCellText(QPainter& painter, const QRect& r, const AnsiString& text) {
  painter.fillRect(r, Qt::white);
  painter.setPen(Qt::black);
  const QString t = Q(text);
  const QFontMetrics metrics = painter.fontMetrics();
  // Centres the text: 12 pixels in a cell 40 wide start 14 from its left edge. Text wider than the
  // cell starts left of it and is clipped at both ends.
  const int x = r.left() + (r.width() - metrics.horizontalAdvance(t)) / 2;
  const int y = r.top() + (r.height() - metrics.height()) / 2;
  painter.save();
  painter.setClipRect(r);
  // drawText takes the baseline, not the top of the text, hence the added ascent.
  painter.drawText(x, y + metrics.ascent(), t);
  painter.restore();
  painter.setBrush(Qt::NoBrush);
  // A one-pixel frame drawn by drawRect reaches one pixel beyond the rectangle's width and height,
  // so it is shrunk to stay inside the cell.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void TLayerForms::PaintColourCell(QPainter& painter, const QRect& r, const layerlist& layer) {
  ColorType c = layer.color;
  // Works on a copy, so the screen's version of the colour is only shown and never stored in the
  // layer.
  if (const AbstractGraphics* screen = AbstractGraphics::Screen()) c = screen->DisplayColour(c);
  painter.fillRect(r, PackedToQColor(PackRGB(c.red, c.green, c.blue)));
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

// Takes the array by reference with its size, so a column of another length does not compile. The
// cells fetch their values when they paint, so the update need not carry them.
void TLayerForms::RepaintColumn(TPickBox* const (&cells)[Rows]) {
  for (TPickBox* cell : cells) cell->update();
}

void TLayerForms::LoadNames() {
  for (int row = 1; row <= Rows; ++row)
    if (const layerlist* layer = RowLayer(row)) name_[row - 1]->setText(Q(layer->name));
}

// Writes to the layers that firstRow_ points at now, so it must run while the fields still show
// those same layers.
void TLayerForms::StoreNames() {
  for (int row = 1; row <= Rows; ++row)
    if (layerlist* layer = RowLayer(row)) layer->name = AnsiString(QStringToAnsi(name_[row - 1]->text()));
}

void TLayerForms::FormShow() {
  LoadNames();  // layers 0 .. 8 when the form first shows
  // Changing the range can move the value, and the signal would run ScrollBar1Change in the middle
  // of the setup.
  QSignalBlocker block(scrollBar_);
  // At this maximum the last row shows layer LayerCount - 1, so scrolling cannot lead a row past
  // the table.
  scrollBar_->setMaximum(LayerCount - Rows);
}

void TLayerForms::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TLayerForms::LockClick(int row) {
  DrawingData* drawing = CurrentDrawing();
  if (!drawing) return;
  drawing->ToggleLayerLock(firstRow_ + row - 1);
  RepaintColumn(lock_);
}

void TLayerForms::CurrentClick(int row) {
  DrawingData* drawing = CurrentDrawing();
  if (!drawing) return;
  drawing->currentLayer = firstRow_ + row - 1;
  // The whole column is repainted because the mark also has to vanish from the row that had it.
  RepaintColumn(current_);
}

void TLayerForms::ColorClick(int row) {
  layerlist* layer = RowLayer(row);
  if (!layer) return;
  const ColorType answer = DialogIfc().AskColor(layer->color, false);
  layer = RowLayer(row);  // the drawing may not have changed, but the row's layer is read again
  if (!layer) return;
  // The absolute value turns a negative packed answer positive before it is unpacked.
  layer->color = ColorType::FromPacked(std::abs(answer.ToInt()));
  colour_[row - 1]->update();
}

void TLayerForms::OnClick(int row) {
  layerlist* layer = RowLayer(row);
  if (!layer) return;
  layer->on = layer->on ? 0 : 1;
  on_[row - 1]->update();
}

void TLayerForms::UpDownClick(int row, bool up) {
  layerlist* layer = RowLayer(row);
  if (!layer) return;
  const int ratio = layer->cutRatio;
  // Steps through 1 to 9 in a ring. Up takes 3 to 4 and 9 to 9 % 9 + 1 = 1; down takes 5 to 12 % 9
  // + 1 = 4 and 1 to 8 % 9 + 1 = 9. Adding 7 instead of subtracting 2 keeps the remainder from
  // going negative.
  layer->cutRatio = up ? ratio % 9 + 1 : (ratio + 7) % 9 + 1;
  ratio_[row - 1]->update();
}

void TLayerForms::ScrollBar1Change() {
  // Must come before firstRow_ changes. Scrolling from 0 to 3 first saves row 1 to layer 0 and
  // then loads layer 3 into it; the other way round, layer 3 would get the name of layer 0.
  StoreNames();
  firstRow_ = scrollBar_->value();
  LoadNames();
  RepaintColumn(lock_);
  RepaintColumn(current_);
  RepaintColumn(colour_);
  RepaintColumn(on_);
  RepaintColumn(ratio_);
}

void TLayerForms::ResetClick() {
  if (!DialogIfc().AskYesNo("Reset layers to defaults?")) return;
  DrawingData* drawing = CurrentDrawing();
  if (!drawing) return;
  DrawingIfc().InitLayers(*drawing);
  // The fields must take over the reset names, or the next StoreNames would write the old ones
  // back.
  LoadNames();
  update();
}

void TLayerForms::OkButtonClick() {
  StoreNames();
  done(1);
}

// Covers the whole layer table, not just the rows in view. The name fields are not reloaded, so
// text being typed stays.
void TLayerForms::AllOnButtonClick() {
  if (DrawingData* drawing = CurrentDrawing())
    for (int n = 0; n < LayerCount; ++n) drawing->Layer(n).on = 1;
  update();
}

void TLayerForms::AllOffButtonClick() {
  if (DrawingData* drawing = CurrentDrawing())
    for (int n = 0; n < LayerCount; ++n) drawing->Layer(n).on = 0;
  update();
}

// Escape and the close button arrive here; they end with 2 like Cancel instead of QDialog's 0.
void TLayerForms::reject() { done(2); }

// Gives the current layer and then one line per layer, such as: layer 3 "Rim" on 1 lock 0 ratio 5
// colour 255,0,0. It reads the drawing, so names still waiting in the fields do not appear.
// Without a drawing the list is empty.
std::vector<std::string> LayerFormAnswerLines() {
  std::vector<std::string> lines;
  const DrawingData* drawing = CurrentDrawing();
  if (!drawing) return lines;
  lines.push_back("current " + std::to_string(drawing->currentLayer));
  for (int n = 0; n < LayerCount; ++n) {
    const layerlist& layer = drawing->Layer(n);
    lines.push_back("layer " + std::to_string(n) + " \"" + layer.name.str() + "\" on " + (layer.on ? "1" : "0") +
                    " lock " + (layer.locked ? "1" : "0") + " ratio " + std::to_string(layer.cutRatio) + " colour " +
                    std::to_string(layer.color.red) + "," + std::to_string(layer.color.green) + "," +
                    std::to_string(layer.color.blue));
  }
  return lines;
}

// The result is not needed, since the form has already written its changes to the drawing.
void DialogImp::ShowLayers() {
  TLayerForms form(mainWindow);
  ExecModal(form);
}
