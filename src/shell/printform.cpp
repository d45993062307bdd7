/*
 * Previews the drawing, the marker pieces or a given region as a grid of pages, lets the user
 * choose pages and prints them. The constructor finds region_, ComputePages derives grid_ and
 * selected_ from it, and DrawPrintArea draws the same content for the paint box and the printer. A
 * change of scale or offset rebuilds the grid and then the view, in that order. Modes outside 0 to
 * 2 have no preview_, which is why the handlers test it first. While the form lives the drawing's
 * vertices are hidden; the destructor restores them.
 */
#include "shell/printform.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/files.h"
#include "model/abstractroot.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/point.h"
#include "model/systemabs.h"
#include "shell/baseform.h"
#include "shell/dialogforms.h"
#include "shell/dialogimp.h"

namespace {

// Without a system object the text comes back untranslated, so the form can be built without one.
AnsiString Translate(const char* text) {
  return TheSystem ? TheSystem->TranslateText(AnsiString(text)) : AnsiString(text);
}

QString Tr(const char* text) { return AnsiToQString(Translate(text).str()); }

// The number an edit holds ("," read as "."); false when its text is no number (an empty text
// is 0).
bool EditNumber(const QString& text, double& value) {
  if (text.trimmed().isEmpty()) {
    value = 0;
    return true;
  }
  return FormNumber(text, value);
}

// The offset and increment edits take a text only while it converts to a number; a sign or a
// decimal point alone may start one. The scale edit takes digits only.
class NumberValidator : public QValidator {
 public:
  NumberValidator(bool digitsOnly, QObject* parent) : QValidator(parent), digitsOnly_(digitsOnly) {}
  State validate(QString& input, int&) const override {
    if (digitsOnly_) {
      // An empty text passes the loop and is Acceptable. QLineEdit sends editingFinished only for
      // acceptable text, so a cleared scale edit still reaches ScaleExit.
      for (QChar c : input)
        if (!c.isDigit()) return Invalid;
      return Acceptable;
    }
    const QString t = input.trimmed();
    // Intermediate lets the user go on typing, where Invalid would refuse the key. Without this
    // "-5" could not be entered, since its first character alone is no number.
    if (t.isEmpty() || t == "-" || t == "+" || t == "." || t == "-." || t == "+." || t == "," || t == "-," ||
        t == "+,")
      return Intermediate;
    double v;
    return EditNumber(t, v) ? Acceptable : Invalid;
  }

 private:
  bool digitsOnly_;
};

// The guides' style: fill "LINE", colour "WHITE", line width 1, solid, layer −1.
std::unique_ptr<ObjectClass> MakeGuide(int kind) {
  auto o = std::make_unique<ObjectClass>(kind);
  o->pattern = PatternType("LINE");
  o->color = ColorType("WHITE");
  o->lineWidth = 1;
  o->lineStyle = LineType();
  o->layer = -1;
  return o;
}

// Restores a graphics' view (and filter) when it leaves the scope.
class ViewKeeper {
 public:
  // View and filter are kept as copies, so whatever is assigned to the graphics inside the scope
  // is undone at its end, also when drawing throws.
  explicit ViewKeeper(AbstractGraphics& g) : g_(g), view_(g.View()), filter_(g.drawFilter) {}
  ~ViewKeeper() {
    g_.View() = view_;
    g_.drawFilter = filter_;
  }
  ViewKeeper(const ViewKeeper&) = delete;
  ViewKeeper& operator=(const ViewKeeper&) = delete;

 private:
  AbstractGraphics& g_;
  GraphicsTabData view_;
  DrawFilter filter_;
};

// Ends the printer document once begun, also when drawing throws.
class DocumentGuard {
 public:
  // If BeginDoc throws, the guard was never built and EndDoc is not called for a document that did
  // not begin.
  explicit DocumentGuard(GraphicsImp& g) : g_(g) { g_.BeginDoc(); }
  ~DocumentGuard() { g_.EndDoc(); }
  DocumentGuard(const DocumentGuard&) = delete;
  DocumentGuard& operator=(const DocumentGuard&) = delete;

 private:
  GraphicsImp& g_;
};

// An edit at least wide enough to show a text as long as the sample whole.
void WideEnoughFor(QLineEdit* edit, const char* sample) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  // The style adds its own frame and padding to the text's size, so the minimum width follows font
  // and style instead of being a fixed number.
  const QSize text(edit->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 8, edit->fontMetrics().height());
  edit->setMinimumWidth(edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
}

}  // namespace

// A component name and, when given, the kind the translation and layout rules know it by.
template <class W>
W* Name(W* widget, const char* name, const char* kind) {
  widget->setObjectName(QString::fromLatin1(name));
  // An empty kind leaves the widget without a class for those rules.
  if (*kind) SetVclClass(widget, kind);
  return widget;
}

// ---- paint box

PrintPaintBox::PrintPaintBox(TPrintForm& form, QWidget* parent)
    : QWidget(parent), form_(form), image_(1, 1, QImage::Format_RGB32), canvas_(image_) {
  // paintEvent covers the exposed area with image_, so Qt need not clear the background first,
  // which avoids flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // With tracking on, moves arrive without a button held, so the form knows the mouse position at
  // any time.
  setMouseTracking(true);
  setMinimumSize(200, 150);
}

void PrintPaintBox::paintEvent(QPaintEvent* event) {
  // The form redraws the whole image at each paint; only the exposed part is then copied to the
  // widget.
  form_.PaintBoxPaint();
  canvas_.Flush();
  QPainter p(this);
  p.drawImage(event->rect(), image_, event->rect());
}

void PrintPaintBox::resizeEvent(QResizeEvent*) {
  // The canvas is flushed before the image it was made on is replaced.
  canvas_.Flush();
  // A QImage without width or height is null and cannot be painted on, so each side is at least
  // one pixel.
  image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  image_.fill(Qt::white);
  form_.Panel5Resize();
}

void PrintPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  form_.PaintBoxMouseMove(p.x(), p.y());
}

void PrintPaintBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  // PaintBoxClick takes no position but uses the last one stored. Storing the press position first
  // makes the click count where it happened.
  form_.PaintBoxMouseMove(p.x(), p.y());
  form_.PaintBoxClick();
}

// ---- construction

TPrintForm::TPrintForm(QWidget* owner, int mode, double left, double right, double top,
                       double bottom)
    : QDialog(owner), mode_(mode) {
  setObjectName(QStringLiteral("PrintForm"));
  setWindowTitle(QStringLiteral("Print Preview"));
  // The controls come first: the preview below needs the paint box, and ComputePages reads the
  // scale buttons.
  BuildControls();
  // Three quarters of the screen until the form has a size of its own.
  if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableGeometry().size();
    // The form takes its size hint or three quarters of the screen, whichever is larger in each
    // direction, but never more than the screen. With 1920 by 1040 available it is at least 1440
    // by 780.
    resize(sizeHint().expandedTo(available * 3 / 4).boundedTo(available));
  }
  base_.Created();
  // With another mode the form has its controls but no preview_, and the drawing is not touched.
  if (mode < 0 || mode > 2) return;

  // The preview graphics on the paint box.
  preview_ = std::make_unique<GraphicsImp>(&paintBox_->PaintCanvas());
  // The screen's settings are copied first, because the lines below replace some of them with the
  // preview's own.
  if (AbstractGraphics* screen = AbstractGraphics::Screen()) preview_->CopySettings(*screen);
  preview_->whiteBackground = true;
  preview_->pageFactor = 1;  // "100%"
  preview_->deviceWidth = paintBox_->width();
  preview_->deviceHeight = paintBox_->height();

  DrawingData& drawing = *CurrentDrawing();
  // The flag is kept for the destructor, which puts it back into the drawing.
  vertices_ = drawing.showVertices != 0;
  drawing.showVertices = 0;
  DrawingIfc().ShowVertices(false, false);

  if (TheSystem) {
    // setChecked does not send clicked, the signal these boxes are connected by, so taking over
    // the stored options starts no repaint.
    fileName->setChecked(TheSystem->PrintFileName);
    pageLabels->setChecked(TheSystem->PrintLables);
    alignmentMarks->setChecked(TheSystem->PrintAligmentMarks);
    (TheSystem->PrintRowsFirst ? columnsFirst : rowsFirst)->setChecked(true);
  }
  centre_ = false;

  if (mode == 0) {
    // The first shown object sets region_ outright. Starting from a region of zeros would always
    // draw the origin into the print area.
    bool any = false;
    for (ObjectClass* o = drawing.firstObject; o; o = o->next) {
      if (!DrawingIfc().IsObjectShown(o)) continue;
      // The box without keeping it: the drawing stays as it was.
      const ObjectExtent kept = o->extent;
      const std::uint8_t keptValid = o->extentValid;
      if (!o->extentValid) o->ComputeExtent();
      const ObjectExtent e = o->extent;
      o->extent = kept;
      o->extentValid = keptValid;
      if (!any) {
        region_ = {e.left, e.right, e.top, e.bottom};
        any = true;
      } else {
        // World y grows upwards, so top takes the larger value and bottom the smaller. Boxes with
        // x 2 to 5, y 1 to 4 and x 4 to 9, y 0 to 3 join to x 2 to 9, y 0 to 4.
        region_.left = std::min(region_.left, e.left);
        region_.right = std::max(region_.right, e.right);
        region_.top = std::max(region_.top, e.top);
        region_.bottom = std::min(region_.bottom, e.bottom);
      }
    }
  } else if (mode == 1) {
    // The length is kept and put back around the check, so that measuring the used length leaves
    // the marker as it was.
    const double keptLength = drawing.markerArea.length;
    double used = 0;
    preview_->CheckMarkerPieces(false, nullptr, nullptr, nullptr, &used);
    drawing.markerArea.length = keptLength;
    // The region starts at the marker's origin and is as long as the used length but as high as
    // the whole marker area.
    region_ = {0, used, drawing.markerArea.height, 0};
  } else {
    region_ = {left, right, top, bottom};
    // A region given by the caller is centred on its pages even at 100%; see ComputePages.
    centre_ = true;
  }

  // The order matters: ZoomAllClick fits the view to the grid ComputePages makes, and
  // DrawPrintArea uses the guides without testing them, so they must exist before the first paint.
  ComputePages();
  MakeGuides();
  tabs->setCurrentIndex(0);
  ZoomAllClick();
}

TPrintForm::~TPrintForm() {
  // The test mirrors the constructor's: with another mode no vertex flag was saved and no option
  // was taken over, so there is nothing to write back.
  if (mode_ >= 0 && mode_ <= 2) {
    DrawingData& drawing = *CurrentDrawing();
    drawing.showVertices = vertices_ ? 1 : 0;
    DrawingIfc().ShowVertices(vertices_, false);
    if (TheSystem) {
      TheSystem->PrintFileName = fileName->isChecked();
      TheSystem->PrintLables = pageLabels->isChecked();
      TheSystem->PrintAligmentMarks = alignmentMarks->isChecked();
      TheSystem->PrintRowsFirst = columnsFirst->isChecked();
    }
  }
  // The canvas belongs to the paint box, so the preview lets go of it before it is destroyed.
  if (preview_) preview_->SetCanvas(nullptr);
}

void TPrintForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep the zoom the user has set.
  if (shown_) return;
  shown_ = true;
  // Activating the layout gives the paint box its real size now; otherwise the first zoom would be
  // worked out from a size that is about to change.
  if (layout()) layout()->activate();
  Panel5Resize();
  ZoomAllClick();
}

// Creates the two tabs and the button row, and gives each control its starting value before any
// signal is connected, so that building the form runs none of the handlers. The connections at the
// end decide which handler each control drives.
void TPrintForm::BuildControls() {
  auto* top = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  Name(tabs, "PageControl1", "");
  top->addWidget(tabs);

  // "Print Area"
  auto* area = new QWidget(tabs);
  Name(area, "TabSheet1", "TTabSheet");
  auto* areaLayout = new QHBoxLayout(area);
  scrollPanel_ = new QWidget(area);
  Name(scrollPanel_, "Panel5", "");
  auto* scrollGrid = new QGridLayout(scrollPanel_);
  scrollGrid->setContentsMargins(0, 0, 0, 0);
  scrollGrid->setSpacing(0);
  paintBox_ = new PrintPaintBox(*this, scrollPanel_);
  Name(paintBox_, "PaintBox", "");
  horzScroll = new QScrollBar(Qt::Horizontal, scrollPanel_);
  vertScroll = new QScrollBar(Qt::Vertical, scrollPanel_);
  Name(horzScroll, "HorzScroll", "");
  Name(vertScroll, "VertScroll", "");
  for (QScrollBar* bar : {horzScroll, vertScroll}) {
    // The bars count in percent of the pages. A range of 0 to 0 means all is visible and there is
    // nothing to scroll.
    bar->setRange(0, 0);
    bar->setPageStep(100);
  }
  scrollGrid->addWidget(paintBox_, 0, 0);
  scrollGrid->addWidget(vertScroll, 0, 1);
  scrollGrid->addWidget(horzScroll, 1, 0);
  areaLayout->addWidget(scrollPanel_, 1);

  auto* side = new QVBoxLayout;
  auto* scaleBox = new QGroupBox(QStringLiteral("Print Scale:"), area);
  Name(scaleBox, "ScaleBox", "TGroupBox");
  auto* scaleLayout = new QVBoxLayout(scaleBox);
  radio100 = new QRadioButton(QStringLiteral("100%"), scaleBox);
  radio50 = new QRadioButton(QStringLiteral("50%"), scaleBox);
  radio25 = new QRadioButton(QStringLiteral("25%"), scaleBox);
  radioFit = new QRadioButton(QStringLiteral("Fit to Page"), scaleBox);
  radioScale = new QRadioButton(QStringLiteral("Scale:"), scaleBox);
  scale = new QLineEdit(QStringLiteral("100"), scaleBox);
  Name(radio100, "Radio100", "TRadioButton");
  Name(radio50, "Radio50", "TRadioButton");
  Name(radio25, "Radio25", "TRadioButton");
  Name(radioFit, "RadioFit", "TRadioButton");
  Name(radioScale, "RadioScale", "TRadioButton");
  Name(scale, "Scale", "TEdit");
  // The edit opens for typing when its radio button is clicked.
  scale->setEnabled(false);
  scale->setValidator(new NumberValidator(true, scale));
  WideEnoughFor(scale, "00000");
  radio100->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(radio100), static_cast<QWidget*>(radio50),
                     static_cast<QWidget*>(radio25), static_cast<QWidget*>(radioFit),
                     static_cast<QWidget*>(radioScale), static_cast<QWidget*>(scale)})
    scaleLayout->addWidget(w);
  side->addWidget(scaleBox);
  yardage = new QCheckBox(QStringLiteral("Yardage Grid"), area);
  Name(yardage, "Yardage", "TCheckBox");
  side->addWidget(yardage);

  auto* zoomRow = new QHBoxLayout;
  auto zoomButton = [&](const char* name, const char* text, const char* tip) {
    auto* b = new QToolButton(area);
    b->setText(QString::fromLatin1(text));
    b->setToolTip(Tr(tip));
    Name(b, name, "");
    zoomRow->addWidget(b);
    return b;
  };
  QToolButton* zoomIn = zoomButton("ZoomIn", "+", "Zoom In");
  QToolButton* zoomOut = zoomButton("ZoomOut", "-", "Zoom Out");
  QToolButton* zoomAll = zoomButton("ZoomAll", "[ ]", "Zoom All");
  side->addLayout(zoomRow);

  auto* offsetBox = new QGroupBox(QStringLiteral("Offset"), area);
  Name(offsetBox, "OffsetBox", "TGroupBox");
  auto* offsetGrid = new QGridLayout(offsetBox);
  horzOffset = new QLineEdit(QStringLiteral("0"), offsetBox);
  vertOffset = new QLineEdit(QStringLiteral("0"), offsetBox);
  increment = new QLineEdit(QStringLiteral("0.25"), offsetBox);
  Name(horzOffset, "HorzOffset", "TEdit");
  Name(vertOffset, "VertOffset", "TEdit");
  Name(increment, "Increment", "TEdit");
  for (QLineEdit* e : {horzOffset, vertOffset, increment}) {
    e->setValidator(new NumberValidator(false, e));
    WideEnoughFor(e, "-0000.000");
  }
  auto upDown = [&](int row, const char* name, const std::function<void(bool)>& step) {
    auto* up = new QToolButton(offsetBox);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(offsetBox);
    down->setArrowType(Qt::DownArrow);
    Name(up, (std::string(name) + "Up").c_str(), "");
    Name(down, (std::string(name) + "Down").c_str(), "");
    // The lambda keeps its own copy of step, because the reference passed in is to a temporary
    // that is gone when the button is clicked.
    connect(up, &QToolButton::clicked, this, [step] { step(true); });
    connect(down, &QToolButton::clicked, this, [step] { step(false); });
    offsetGrid->addWidget(up, row, 2);
    offsetGrid->addWidget(down, row, 3);
  };
  offsetGrid->addWidget(Name(new QLabel(QStringLiteral("Horizontal "), offsetBox), "Label1", "TLabel"), 0, 0);
  offsetGrid->addWidget(horzOffset, 0, 1);
  upDown(0, "UpDown1", [this](bool up) { UpDown1Click(up); });
  offsetGrid->addWidget(Name(new QLabel(QStringLiteral("Vertical"), offsetBox), "Label2", "TLabel"), 1, 0);
  offsetGrid->addWidget(vertOffset, 1, 1);
  upDown(1, "UpDown2", [this](bool up) { UpDown2Click(up); });
  offsetGrid->addWidget(Name(new QLabel(QStringLiteral("Increment"), offsetBox), "Label3", "TLabel"), 2, 0);
  offsetGrid->addWidget(increment, 2, 1);
  side->addWidget(offsetBox);

  selectNone = new QPushButton(QStringLiteral("Unselect All"), area);
  selectAll = new QPushButton(QStringLiteral("Select All"), area);
  Name(selectNone, "SelectNoneButton", "TButton");
  Name(selectAll, "SelectAllButton", "TButton");
  // All pages start selected, so only "Unselect All" is offered; SetSelection swaps the two
  // buttons.
  selectAll->setVisible(false);
  // Enter in the offset edits must not press these (the dialog's first buttons).
  selectNone->setAutoDefault(false);
  selectAll->setAutoDefault(false);
  side->addWidget(selectNone);
  side->addWidget(selectAll);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(Name(new QLabel(QStringLiteral("No. of pages:"), area), "Label4", "TLabel"));
  countLabel = new QLabel(QStringLiteral("1"), area);
  Name(countLabel, "PageCount", "");
  countRow->addWidget(countLabel);
  side->addLayout(countRow);
  side->addStretch(1);
  areaLayout->addLayout(side);
  tabs->addTab(area, QStringLiteral("Print Area"));

  // "Print Options"
  auto* options = new QWidget(tabs);
  Name(options, "TabSheet2", "TTabSheet");
  auto* optionsLayout = new QVBoxLayout(options);
  pageLabels = new QCheckBox(QStringLiteral("Include Page labels"), options);
  Name(pageLabels, "PageLabels", "TCheckBox");
  pageLabels->setChecked(true);
  alignmentMarks = new QCheckBox(QStringLiteral("Include Alignment Marks"), options);
  Name(alignmentMarks, "AlignmentMarks", "TCheckBox");
  alignmentMarks->setChecked(true);
  fileName = new QCheckBox(QStringLiteral("Include File Name"), options);
  Name(fileName, "FileName", "TCheckBox");
  auto* orderBox = new QGroupBox(QStringLiteral("Print"), options);
  Name(orderBox, "PrintOrder", "TRadioGroup");
  auto* orderLayout = new QVBoxLayout(orderBox);
  rowsFirst = new QRadioButton(QStringLiteral("Rows first"), orderBox);
  columnsFirst = new QRadioButton(QStringLiteral("Columns first"), orderBox);
  rowsFirst->setChecked(true);
  orderLayout->addWidget(rowsFirst);
  orderLayout->addWidget(columnsFirst);
  for (QWidget* w : {static_cast<QWidget*>(pageLabels), static_cast<QWidget*>(alignmentMarks),
                     static_cast<QWidget*>(fileName), static_cast<QWidget*>(orderBox)})
    optionsLayout->addWidget(w);
  optionsLayout->addStretch(1);
  tabs->addTab(options, QStringLiteral("Print Options"));

  auto* buttons = new QHBoxLayout;
  printButton = new QPushButton(QStringLiteral("Print"), this);
  printerSetupButton = new QPushButton(QStringLiteral("Printer Setup..."), this);
  printLayersButton = new QPushButton(QStringLiteral("Print By Layer"), this);
  cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch(1);
  Name(printButton, "PrintButton", "TButton");
  Name(printerSetupButton, "PrinterSetupButton", "TButton");
  Name(printLayersButton, "PrintLayersButton", "TButton");
  Name(cancelButton, "CancelButton", "TButton");
  for (QPushButton* b : {printButton, printerSetupButton, printLayersButton, cancelButton}) {
    b->setAutoDefault(false);  // Enter in the scale edit reads the scale, it does not print
    buttons->addWidget(b);
  }
  top->addLayout(buttons);

  if (mode_ < 0 || mode_ > 2) return;  // built for its texts only
  // The handlers hang on clicked, not toggled, so they run for the user's choice and not when code
  // checks a button.
  connect(radio100, &QRadioButton::clicked, this, [this] { Radio100Click(); });
  connect(radio50, &QRadioButton::clicked, this, [this] { Radio50Click(); });
  connect(radio25, &QRadioButton::clicked, this, [this] { Radio25Click(); });
  connect(radioFit, &QRadioButton::clicked, this, [this] { RadioFitClick(); });
  connect(radioScale, &QRadioButton::clicked, this, [this] { RadioScaleClick(); });
  // editingFinished comes with Enter and also when the edit loses the focus.
  connect(scale, &QLineEdit::editingFinished, this, [this] { ScaleExit(); });
  connect(yardage, &QCheckBox::clicked, this, [this] { Repaint(); });
  connect(pageLabels, &QCheckBox::clicked, this, [this] { Repaint(); });
  connect(alignmentMarks, &QCheckBox::clicked, this, [this] { Repaint(); });
  connect(fileName, &QCheckBox::clicked, this, [this] { Repaint(); });
  connect(zoomIn, &QToolButton::clicked, this, [this] { ZoomInClick(); });
  connect(zoomOut, &QToolButton::clicked, this, [this] { ZoomOutClick(); });
  connect(zoomAll, &QToolButton::clicked, this, [this] { ZoomAllClick(); });
  // valueChanged also comes when code moves a bar, which is why ZoomAllClick and Zoom block the
  // bars' signals while they set them.
  connect(horzScroll, &QScrollBar::valueChanged, this, [this] { HorzScrollChange(); });
  connect(vertScroll, &QScrollBar::valueChanged, this, [this] { VertScrollChange(); });
  connect(horzOffset, &QLineEdit::textChanged, this, [this] { HorzOffsetChange(); });
  // Both offset edits share one handler. textChanged also follows setText, and that is how the
  // arrow buttons take effect.
  connect(vertOffset, &QLineEdit::textChanged, this, [this] { HorzOffsetChange(); });
  connect(selectAll, &QPushButton::clicked, this, [this] { SelectAllButtonClick(); });
  connect(selectNone, &QPushButton::clicked, this, [this] { SelectNoneButtonClick(); });
  connect(printButton, &QPushButton::clicked, this, [this] { PrintButtonClick(); });
  connect(printerSetupButton, &QPushButton::clicked, this, [this] { PrinterSetupButtonClick(); });
  connect(printLayersButton, &QPushButton::clicked, this, [this] { PrintLayersButtonClick(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

void TPrintForm::MakeGuides() {
  rect1_ = MakeGuide(ObjectPoly);
  rect2_ = MakeGuide(ObjectPoly);
  // The four corners are placeholders: SetRectangle moves them before each drawing, so one pair of
  // rectangles serves all pages.
  for (ObjectClass* r : {rect1_.get(), rect2_.get()})
    for (int i = 0; i < 4; ++i) r->AddPoint(0, 0, PointLine);
  arc_ = MakeGuide(ObjectPoly);
  // The arc needs its start, its corner and its end, in this order; DrawMark walks the points the
  // same way.
  arc_->AddPoint(0, 0, PointXarc);
  arc_->AddPoint(0, 0, PointCorner);
  arc_->AddPoint(0, 0, PointOpen);
  line_ = MakeGuide(ObjectPoly);
  line_->AddPoint(0, 0, PointLine);
  line_->AddPoint(0, 0, PointOpen);
  text_ = MakeGuide(ObjectText);
  text_->pattern = PatternType("NONE");
  text_->AddPoint(0, 0, PointLine);
  text_->size = 0.12;
  text_->width = 0.12;
  text_->angle = 0;
  text_->font = FontTypeClass();
}

// ---- pages

bool TPrintForm::FitToPage() const { return radioFit->isChecked(); }
bool TPrintForm::ColumnsFirst() const { return columnsFirst->isChecked(); }

double TPrintForm::OffsetX() const {
  // A text that is no number, such as a lone "-" while typing, counts as 0. The number is in the
  // user's units and is converted for the drawing.
  double v = 0;
  if (!EditNumber(horzOffset->text(), v)) v = 0;
  return TheSystem ? TheSystem->ToInternalUnits(v, 0) : v;
}

double TPrintForm::OffsetY() const {
  double v = 0;
  if (!EditNumber(vertOffset->text(), v)) v = 0;
  return TheSystem ? TheSystem->ToInternalUnits(v, 0) : v;
}

void TPrintForm::ComputePages() {
  if (!preview_) return;
  // Centring applies at 50%, 25% and a typed scale. At 100% and "Fit to Page" it applies only to a
  // region given by the caller.
  const bool centre = (!radio100->isChecked() && !radioFit->isChecked()) || centre_;
  // The leading :: picks the free function; without it the name would find this member.
  grid_ = ::ComputePages(region_, preview_->PageWidth(), preview_->PageHeight(), centre);
  // There is one flag for each page, in the order of grid_.Index. A new grid starts with every
  // page selected, so an earlier choice of pages is lost.
  selected_.assign(static_cast<std::size_t>(grid_.Count()), true);
}

bool TPrintForm::PageSelected(int ci, int ri) const {
  // Positions outside the grid count as not selected, which also keeps the index below within
  // selected_.
  if (ci < 0 || ri < 0 || ci >= grid_.columns || ri >= grid_.rows) return false;
  return selected_[static_cast<std::size_t>(grid_.Index(ci, ri))];
}

void TPrintForm::ScaleChanged() {
  // The grid must be new before the zoom, which takes its scale and origin from the grid's edges.
  ComputePages();
  ZoomAllClick();
}

void TPrintForm::Radio100Click() {
  if (!preview_) return;
  preview_->pageFactor = 1;
  ScaleChanged();
}

void TPrintForm::Radio50Click() {
  if (!preview_) return;
  // The page factor is the inverse of the print scale: 2 for 50%, 4 for 25%. PrintPages divides
  // the printer's resolution by it.
  preview_->pageFactor = 2;
  ScaleChanged();
}

void TPrintForm::Radio25Click() {
  if (!preview_) return;
  preview_->pageFactor = 4;
  ScaleChanged();
}

void TPrintForm::RadioFitClick() {
  if (!preview_) return;
  // The factor goes back to 1 first, so that the fit is worked out from the page size at 100% and
  // not at the scale chosen before.
  preview_->pageFactor = 1;
  preview_->pageFactor = FitToPageFactor(region_, preview_->PageWidth(), preview_->PageHeight());
  ScaleChanged();
}

void TPrintForm::RadioScaleClick() {
  if (!preview_) return;
  scale->setEnabled(true);
  ZoomAllClick();
  // Choosing "Scale:" applies the number already in the edit at once.
  ScaleExit();
}

void TPrintForm::ScaleExit() {
  // Leaving the edit also sends this while another scale is chosen, and the text must not override
  // that choice then.
  if (!preview_ || !radioScale->isChecked()) return;
  double factor = 0;
  // 0, an empty edit and more than 100000 % leave the page factor as it is.
  if (ScaleEditFactor(scale->text().toStdString(), factor)) preview_->pageFactor = factor;
  ScaleChanged();
}

// ---- view

void TPrintForm::ZoomAllClick() {
  if (!preview_) return;
  GraphicsTabData& v = preview_->View();
  // With the origin at zero, the world position of the device's upper right corner is the visible
  // width and height.
  v.originX = 0;
  v.originY = 0;
  double w = grid_.Right() - grid_.Left(), h = grid_.Top() - grid_.Bottom();
  // An empty grid would make the divisions below divide by zero.
  if (w == 0 || h == 0) w = h = 1;
  double vw = 0, vh = 0;
  preview_->DeviceToWorld(paintBox_->width(), 0, vw, vh);
  // The smaller ratio decides, so that both directions fit. With a grid of 17 by 22 and a view of
  // 34 by 33 the ratios are 2 and 1.5, and the factor is 0.9 * 1.5 = 1.35; the grid then takes 90%
  // of the height.
  const double factor = 0.9 * std::min(std::fabs(vw) / w, std::fabs(vh) / h);
  if (factor > 0 && std::isfinite(factor)) v.SetScale(v.scale * factor);
  // The lower left corner keeps a margin of 5% of the grid. This origin is also the base from
  // which the scroll handlers count.
  zoomOriginX_ = grid_.Left() - 0.05 * w;
  zoomOriginY_ = grid_.Bottom() - 0.05 * h;
  v.originX = zoomOriginX_;
  v.originY = zoomOriginY_;
  visibleX_ = visibleY_ = 100;
  for (QScrollBar* bar : {horzScroll, vertScroll}) {
    // A signal from a half-set bar would run the scroll handler and move the origin just set.
    const QSignalBlocker block(bar);
    bar->setPageStep(100);
    bar->setRange(0, 0);
    bar->setValue(0);
  }
  Repaint();
}

void TPrintForm::ZoomInClick() { Zoom(1.5); }
void TPrintForm::ZoomOutClick() { Zoom(0.666666); }

void TPrintForm::Zoom(double factor) {
  if (!preview_) return;
  GraphicsTabData& view = preview_->View();
  view.SetScale(view.scale * factor);  // clamped into the view's range
  // The shares say what percentage of the pages is visible. One step in gives 100 / 1.5 = 66.67,
  // and one step out from there 66.67 / 0.666666, slightly above 100, which locks the bars again.
  visibleX_ /= factor;
  visibleY_ /= factor;
  // A share above 100: the whole bar; otherwise its page is the share.
  auto set = [](QScrollBar* bar, double share, bool vertical) {
    const QSignalBlocker block(bar);
    if (share > 100) {
      bar->setPageStep(100);
      bar->setRange(0, 0);
      bar->setValue(0);
    } else {
      // After two steps in the share is 44.44, so the page is 44 and the bar runs from 0 to 56. At
      // least 1 is kept, however far the zoom goes.
      const int page = std::max(1, static_cast<int>(share));
      bar->setPageStep(page);
      bar->setRange(0, 100 - page);
      // Bar values grow downwards and world y upwards, so the largest value shows the bottom of
      // the pages. The vertical bar starts there; the horizontal one keeps its value as far as the
      // new range allows.
      if (vertical) bar->setValue(static_cast<int>(100 - share));
    }
  };
  set(horzScroll, visibleX_, false);
  set(vertScroll, visibleY_, true);
  // The bars' signals were blocked, so the origins are brought up to date by calling the handlers
  // here.
  HorzScrollChange();
  VertScrollChange();
  Repaint();
}


void TPrintForm::HorzScrollChange() {
  if (!preview_) return;
  const double free = 100 - visibleX_;
  GraphicsTabData& v = preview_->View();
  // When all is visible the origin goes back to where ZoomAllClick put it, and the division by
  // free below is never reached with zero.
  if (free <= 0) {
    v.originX = zoomOriginX_;
    const QSignalBlocker block(horzScroll);
    horzScroll->setValue(0);
  } else {
    v.originX = (grid_.Right() - grid_.Left()) * horzScroll->value() / free + zoomOriginX_;
  }
  Repaint();
}

void TPrintForm::VertScrollChange() {
  if (!preview_) return;
  const double free = 100 - visibleY_;
  GraphicsTabData& v = preview_->View();
  if (free <= 0) {
    v.originY = zoomOriginY_;
    const QSignalBlocker block(vertScroll);
    vertScroll->setValue(0);
  } else {
    // The value is counted from the top: at value = free the term is 0 and the origin is the
    // lowest one, while at 0 it is highest.
    v.originY = (grid_.Top() - grid_.Bottom()) * (free - vertScroll->value()) / free + zoomOriginY_;
  }
  Repaint();
}

void TPrintForm::Panel5Resize() {
  if (!preview_) return;
  // The device size must be known before ZoomAllClick turns device positions into world ones.
  preview_->deviceWidth = paintBox_->width();
  preview_->deviceHeight = paintBox_->height();
  // The preview grows with the form: the pages fill it again.
  if (shown_) ZoomAllClick();
}

void TPrintForm::Repaint() {
  // update() only asks for a paint, so several calls within one handler end in a single drawing.
  if (paintBox_) paintBox_->update();
}

// ---- offsets and selection

void TPrintForm::HorzOffsetChange() {
  // The offsets only move what is drawn: the pages stay, every page selected again.
  ComputePages();
  ZoomAllClick();
}

void TPrintForm::StepOffset(QLineEdit* edit, bool up) {
  double value = 0, step = 0;
  // An unreadable value or increment counts as 0, so an arrow then still leaves a proper number in
  // the edit.
  if (!EditNumber(edit->text(), value)) value = 0;
  if (!EditNumber(increment->text(), step)) step = 0;
  // Twelve digits hide binary rounding: 0.1 + 0.2 gives "0.3". With the increment 0.25 a step down
  // from 0 gives "-0.25". Setting the text triggers HorzOffsetChange.
  edit->setText(QString::number(up ? value + step : value - step, 'g', 12));
}

void TPrintForm::UpDown1Click(bool up) { StepOffset(horzOffset, up); }
void TPrintForm::UpDown2Click(bool up) { StepOffset(vertOffset, up); }

void TPrintForm::PaintBoxMouseMove(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
}

void TPrintForm::PointAtPage(int ci, int ri) {
  if (!preview_) return;
  int x = 0, y = 0;
  // The half aims at the middle of the page: with c0 = 0, ci = 1 and a page width of 8, x is 1.5 *
  // 8 = 12. A following PaintBoxClick then toggles that page.
  preview_->WorldToDevice((grid_.c0 + ci + 0.5) * grid_.pw, (grid_.r0 + ri + 0.5) * grid_.ph, x, y);
  PaintBoxMouseMove(x, y);
}

void TPrintForm::PaintBoxClick() {
  if (!preview_) return;
  double x = 0, y = 0;
  preview_->DeviceToWorld(mouseX_, mouseY_, x, y);
  int ci = 0, ri = 0;
  // A click beside the pages changes nothing.
  if (!PageAt(grid_, x, y, ci, ri)) return;
  const std::size_t i = static_cast<std::size_t>(grid_.Index(ci, ri));
  selected_[i] = !selected_[i];
  Repaint();
}

void TPrintForm::SetSelection(bool on) {
  // Only the button that would change something is left visible.
  std::fill(selected_.begin(), selected_.end(), on);
  selectNone->setVisible(on);
  selectAll->setVisible(!on);
  Repaint();
}

void TPrintForm::SelectAllButtonClick() { SetSelection(true); }
void TPrintForm::SelectNoneButtonClick() { SetSelection(false); }

// ---- drawing

void TPrintForm::SetRectangle(ObjectClass& guide, double l, double b, double r, double t) {
  // The corners run from the lower left round by the lower right, so consecutive points share an
  // edge.
  const double xs[4] = {l, r, r, l}, ys[4] = {b, b, t, t};
  int i = 0;
  for (PointClass* p = guide.firstPoint; p && i < 4; p = p->next, ++i) {
    p->x = xs[i];
    p->y = ys[i];
  }
  // The points were moved directly, so the box computed for the old corners no longer holds.
  guide.extentValid = 0;
}

void TPrintForm::DrawGuide(GraphicsImp& g, ObjectClass& guide) {
  g.DrawObject(&guide, ColorType("WHITE"), 0, nullptr, 0, 1);
}

void TPrintForm::DrawMark(GraphicsImp& g, const AlignmentMark& m) {
  // The mark is an arc around the point with a line to it. For the point (8, 0) with dx = -1 and
  // dy = 1, the arc goes from (7.75, 0) by the corner (7.75, 0.25) to (8, 0.25).
  const double q = 0.25;
  PointClass* a = arc_->firstPoint;
  PointClass* k = a->next;
  PointClass* e = k->next;
  a->x = m.x + m.dx * q;
  a->y = m.y;
  k->x = m.x + m.dx * q;
  k->y = m.y + m.dy * q;
  e->x = m.x;
  e->y = m.y + m.dy * q;
  DrawGuide(g, *arc_);
  PointClass* s = line_->firstPoint;
  PointClass* t = s->next;
  s->x = m.x;
  s->y = m.y;
  // 0.707 is about the cosine of 45 degrees, so the diagonal line is as long as the arc's radius:
  // from (8, 0) it ends near (7.823, 0.177).
  t->x = m.x + 0.707 * m.dx * q;
  t->y = m.y + 0.707 * m.dy * q;
  DrawGuide(g, *line_);
}

void TPrintForm::DrawText(GraphicsImp& g, double x, double y, const AnsiString& text) {
  // One text object serves all labels, and each call overwrites its place and words before drawing
  // it.
  text_->firstPoint->x = x;
  text_->firstPoint->y = y;
  text_->text = text;
  DrawGuide(g, *text_);
}

void TPrintForm::DrawPrintArea(GraphicsImp& g, bool preview) {
  // Offsets are read from the edits at each drawing, so the preview and the print use the same
  // values.
  const double ox = OffsetX(), oy = OffsetY();
  const bool fit = FitToPage();
  const PageGrid& G = grid_;
  // Nothing to print (no shown object, no marker piece): an empty preview of no page.
  if (G.Count() == 0) {
    count_ = 0;
    if (preview) countLabel->setText(QStringLiteral("0"));
    return;
  }
  const AnsiString name = TheSystem ? StripExtension(TheSystem->FileName, true) : AnsiString();

  // Four rectangles cover what lies outside the pages: the full-height strips to the right and
  // left, then the pieces above and below the grid between them.
  if (preview && !fit) {
    const double vl = g.ViewLeft(), vr = g.ViewRight(), vt = g.ViewTop(), vb = g.ViewBottom();
    SetRectangle(*rect1_, G.Right(), vb, vr, vt);
    DrawGuide(g, *rect1_);
    SetRectangle(*rect1_, vl, vb, G.Left(), vt);
    DrawGuide(g, *rect1_);
    SetRectangle(*rect1_, G.Left(), G.Top(), G.Right(), vt);
    DrawGuide(g, *rect1_);
    SetRectangle(*rect1_, G.Left(), vb, G.Right(), G.Bottom());
    DrawGuide(g, *rect1_);
  }

  int count = 0;
  if (!fit) {
    // The formats are translated once, before the loop, and filled in for each label.
    const AnsiString rowFormat = Translate("Row %d of %d");
    const AnsiString columnFormat = Translate("column %d of %d");
    for (int ci = 0; ci < G.columns; ++ci) {
      for (int ri = 0; ri < G.rows; ++ri) {
        // An unselected page is hatched in the preview and left without marks on paper.
        if (!PageSelected(ci, ri)) {
          if (preview) {
            const double c = G.c0 + ci, r = G.r0 + ri;
            SetRectangle(*rect2_, c * G.pw, r * G.ph, (c + 1) * G.pw, (r + 1) * G.ph);
            DrawGuide(g, *rect2_);
          }
          continue;
        }
        // A single page has no neighbour to be joined to and needs no marks or labels. It is not
        // counted here, and the block after the loop sets the count to 1.
        if (G.Count() <= 1) continue;
        ++count;
        // Marks of all selected pages are drawn for each printed sheet as well; the view's origin
        // decides which of them fall on it.
        if (alignmentMarks->isChecked())
          for (const AlignmentMark& m : PageMarks(G, ci, ri)) DrawMark(g, m);
        for (const PageText& t : PageTexts(G, ci, ri, pageLabels->isChecked(), fileName->isChecked())) {
          switch (t.kind) {
            case PageTextKind::FileName: DrawText(g, t.x, t.y, name); break;
            case PageTextKind::Row:
              DrawText(g, t.x, t.y, FormatTranslated(rowFormat, "Row %d of %d", t.number, t.of));
              break;
            case PageTextKind::Column:
              DrawText(g, t.x, t.y, FormatTranslated(columnFormat, "column %d of %d", t.number, t.of));
              break;
          }
        }
      }
    }
  }
  if (count == 0) {
    // A single page and "Fit to Page" come here with no page counted in the loop, so the file name
    // has not been drawn yet.
    count = 1;
    if (fileName->isChecked()) {
      // On a "Fit to Page" sheet the name goes on the sheet printed, whose corner is the view's.
      const bool sheet = fit && !preview;
      const double x = sheet ? g.View().originX : G.Left(), y = sheet ? g.View().originY : G.Bottom();
      DrawText(g, x + 0.25, y + 0.65, name);
    }
  }
  count_ = count;
  if (preview) countLabel->setText(QString::number(count));

  // The drawing through a view moved by the shift and the offsets: its objects stay put.
  {
    // The keeper gives the view back at the end of this block, so the page tiles drawn after it
    // lie on the unmoved grid.
    ViewKeeper keep(g);
    GraphicsTabData& v = g.View();
    // Moving the origin one way moves the picture the other: with a shift of 1 and an offset of
    // 0.5 the origin drops by 1.5, and an object at x = 2 appears where 3.5 was.
    v.originX -= G.shiftX + ox;
    v.originY -= G.shiftY + oy;
    if (yardage->isChecked()) g.DrawYardage(0, 0);
    g.DrawAllObjects();
  }
  if (preview && !fit) g.DrawPageTiles();
}

void TPrintForm::PaintBoxPaint() {
  Canvas& canvas = paintBox_->PaintCanvas();
  // The canvas is flushed before the image is filled directly, and again after drawing so that the
  // image is complete when it is copied to the widget.
  canvas.Flush();
  paintBox_->Image().fill(Qt::white);
  if (!preview_) return;
  // The sizes come from the image, since that is what the preview draws on.
  preview_->deviceWidth = paintBox_->Image().width();
  preview_->deviceHeight = paintBox_->Image().height();
  DrawPrintArea(*preview_, true);
  canvas.Flush();
}

// ---- printing

namespace {

// Starts a printer page: a new one unless it is the first; what falls outside the printable
// area (the marks and labels of the neighbouring pages) is clipped, as on paper.
void StartPage(GraphicsImp& printer, bool& first) {
  // A document that has begun already stands on its first page; calling NewPage for it would put
  // out a blank sheet.
  if (!first) printer.NewPage();
  first = false;
  Canvas* canvas = printer.GetCanvas();
  if (QPainter* p = canvas ? canvas->Painter() : nullptr)
    p->setClipRect(QRect(0, 0, canvas->Width(), canvas->Height()));
}

}  // namespace

void TPrintForm::PrintPages(GraphicsImp& printer, bool& first, int layer, int& number) {
  const double dpi = ShellPrinter().resolution();
  GraphicsTabData& v = printer.View();
  // At 600 dpi and 50% (factor 2) one drawing unit takes 600 / 2 = 300 device pixels.
  v.scale = dpi / preview_->pageFactor;
  // "Fit to Page" prints one sheet, whatever pages are selected.
  if (FitToPage()) {
    const PrintRegion& R = region_;
    StartPage(printer, first);
    // The region as the objects appear, in the middle of the sheet.
    v.originX = R.left + grid_.shiftX - (grid_.pw - (R.right - R.left)) / 2;
    // The space left over is split evenly: with a page 11 high and a region 9 high, the origin
    // lies (11 - 9) / 2 = 1 below the region's lower edge.
    v.originY = R.bottom + grid_.shiftY - (grid_.ph - (R.top - R.bottom)) / 2;
    DrawPrintArea(printer, false);
    // The number is passed by reference and runs on from layer to layer when printing by layer.
    if (onPagePrinted) onPagePrinted(layer, ++number, PrintedPage{0, 0});
    return;
  }
  // The list follows the chosen order and the selection, so each entry is one sheet; with no page
  // selected nothing is started here.
  for (const PrintedPage& page : PrintOrder(grid_, ColumnsFirst(), selected_)) {
    StartPage(printer, first);
    // The view starts at the page's lower left corner: with c0 = -1, ci = 2 and a page width of 8,
    // x is (-1 + 2) * 8 = 8.
    v.originX = (grid_.c0 + page.ci) * grid_.pw;
    v.originY = (grid_.r0 + page.ri) * grid_.ph;
    DrawPrintArea(printer, false);
    if (onPagePrinted) onPagePrinted(layer, ++number, page);
  }
}

namespace {

// Asks for the PDF file to print to, proposing the one given. A print is written to a ".pdf"
// file: a name typed without that extension gets it (a drawing's own file, "piece.pat", is never
// written over), and an existing file is replaced only when the user says so. Empty when
// cancelled.
QString AskPdfFile(QWidget* parent, const QString& caption, QString proposed) {
  for (;;) {
    // The existing file is asked about below, of the name written.
    QString file = AskSaveFile(parent, caption, QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), proposed, false);
    if (file.isEmpty()) return QString();
    // "piece.pat" becomes "piece.pat.pdf", while "A.PDF" stays as it is. This has to come before
    // the test for an existing file, which must look at the final name.
    if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0) file += ".pdf";
    if (!QFileInfo::exists(file)) return file;
    const QString question = Tr("%1 already exists. Do you want to replace it?").arg(QFileInfo(file).fileName());
    if (Box(parent, QMessageBox::Warning, AnsiString(QStringToAnsi(caption)), AnsiString(QStringToAnsi(question)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
      return file;
    // After a "No" the dialog opens again with the refused name, so the user can alter it instead
    // of typing it anew.
    proposed = file;
  }
}
}  // namespace

// A PDF file set up beforehand (Printer Setup, or the program's options) takes every print. Else
// each print asks for its file, proposing the drawing's name with ".pdf", so that a print never
// replaces an earlier one unasked.
bool TPrintForm::ReadyToPrint() {
  QPrinter& printer = ShellPrinter();
  // A real printer needs no file, and a PDF file chosen beforehand is used without asking.
  if (printer.outputFormat() != QPrinter::PdfFormat || PdfFileChosen()) return true;
  QString proposed = printer.outputFileName();
  // Upper case on both sides makes the comparison with the default names ignore case.
  const AnsiString name = TheSystem ? TheSystem->FileName.UpperCase() : AnsiString();
  // A new drawing has no name of its own: its default name, translated or not.
  if (TheSystem && name != "NONAME.PAT" && name != DefaultFileName().UpperCase())
    proposed = AnsiToQString(ReplaceExtension(TheSystem->FileName, "pdf").str());
  const QString file = AskPdfFile(this, Tr("Print"), proposed);
  if (file.isEmpty()) return false;
  // The choice is not marked as made beforehand, so the next print asks again.
  printer.setOutputFileName(file);
  return true;
}

namespace {

// The printer graphics: the printable page in device pixels, white, at the printer's resolution.
void SetUpPrinterGraphics(GraphicsImp& g, Canvas& canvas, const GraphicsImp& preview) {
  // The copy comes first, because the settings below must win over the preview's.
  g.CopySettings(preview);
  // PrintPages puts the preview's page factor into the view's scale; keeping it here too would
  // apply it twice.
  g.pageFactor = 1;
  g.whiteBackground = true;
  g.deviceWidth = canvas.Width();
  g.deviceHeight = canvas.Height();
  g.View().originX = 0;
  g.View().originY = 0;
}

}  // namespace

bool TPrintForm::NothingToPrint() {
  // Callers test this before ReadyToPrint, so nobody is asked for a file when there is no page to
  // put into it.
  if (grid_.Count() > 0) return false;
  DialogIfc().ShowMessage("There is nothing to print", "Print Preview");
  return true;
}

void TPrintForm::PrintButtonClick() {
  if (!preview_ || NothingToPrint() || !ReadyToPrint()) return;
  // The canvas is declared before the graphics that draws on it and so outlives it.
  Canvas canvas(ShellPrinter());
  GraphicsImp printer(&canvas);
  SetUpPrinterGraphics(printer, canvas, *preview_);
  {
    // The inner block ends the document before accept() closes the form.
    DocumentGuard document(printer);
    bool first = true;
    int number = 0;
    // -1 tells the page callback that the sheet is not of a single layer.
    PrintPages(printer, first, -1, number);
  }
  accept();
}

void TPrintForm::PrintLayersButtonClick() {
  if (!preview_ || NothingToPrint() || !ReadyToPrint()) return;
  DrawingData& drawing = *CurrentDrawing();
  Canvas canvas(ShellPrinter());
  GraphicsImp printer(&canvas);
  SetUpPrinterGraphics(printer, canvas, *preview_);
  {
    DocumentGuard document(printer);
    // These two live outside the loop, so all layers go into one document with running page
    // numbers.
    bool first = true;
    int number = 0;
    for (int layer = 0; layer < LayerCount; ++layer) {
      if (!drawing.Layer(layer).on) continue;
      // The objects of this layer alone, as shown now; the layers themselves stay as they are.
      const layerlist* record = &drawing.Layer(layer);
      // Layer records are compared by address, so an object belongs to the layer whose record its
      // number leads to.
      auto onLayer = [record, &drawing](ObjectClass* o, int) {
        return &drawing.Layer(o->layer) == record && DrawingIfc().IsObjectShown(o);
      };
      bool any = false;
      // The search stops at the first object found. A layer without shown objects is skipped,
      // since it would otherwise print sheets holding only marks and labels.
      for (ObjectClass* o = drawing.firstObject; o && !any; o = o->next) any = onLayer(o, 0);
      if (!any) continue;
      // Filter and view are put back after each layer, so the next one starts from the same state.
      ViewKeeper keep(printer);
      printer.drawFilter = onLayer;
      PrintPages(printer, first, layer, number);
    }
  }
  accept();
}

void TPrintForm::PrinterSetupButtonClick() {
  if (!preview_) return;
  QPrinter& printer = ShellPrinter();
  // For PDF output the setup consists of choosing the file.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    const QString file = AskPdfFile(this, Tr("Printer Setup..."), printer.outputFileName());
    if (file.isEmpty()) return;
    printer.setOutputFileName(file);
    // From here on ReadyToPrint no longer asks, and later prints go to this file.
    SetPdfFileChosen(true);
  } else {
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
  }
  // The page may have changed: the current scale choice again.
  if (radioFit->isChecked()) RadioFitClick();
  else ScaleChanged();
}

// ---- TPrintDIB

bool TPrintDIB::StretchDrawDIB(QPainter* printer, int xDest, int yDest, int destWidth,
                               int destHeight, const QImage& bitmap) {
  // The failure value is set first, so each early return leaves it; only a finished drawing sets
  // 0.
  result = 251;
  if (!printer || !printer->isActive() || bitmap.isNull() || destWidth <= 0 || destHeight <= 0)
    return false;
  // save and restore give the caller its painter back with the composition mode it had.
  printer->save();
  printer->setCompositionMode(QPainter::CompositionMode_SourceOver);
  printer->drawImage(QRect(xDest, yDest, destWidth, destHeight), bitmap);
  printer->restore();
  result = 0;
  return true;
}
