/*
 * Lets the user pick something to insert: a tab fills the name list, a name loads that item's
 * objects into the caller's request and fits the preview to them, and OK adds the rest of the
 * answer. The request is shared by reference, so it changes while the form is still open, and the
 * preview paints whatever objects it holds at that moment. Control runs from TabChange to
 * ListClick and on to a repaint through PaintBoxPaint. OkButtonClick relies on an earlier
 * ListClick, since it reads the base point from the view set there.
 */
#include "shell/insertform.h"

#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "foundation/mathcommon.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "model/insertdata.h"
#include "model/object.h"
#include "model/systemabs.h"
#include "shell/dialogimp.h"
#include "shell/placedcontrol.h"

namespace {

QString Q(const AnsiString& text) { return AnsiToQString(text.str()); }
AnsiString A(const QString& text) { return AnsiString(QStringToAnsi(text)); }

// The preview box: paints the form's preview image, drawn anew on every paint.
class PreviewBox : public QWidget {
 public:
  PreviewBox(QWidget* parent, std::function<const QImage&()> draw) : QWidget(parent), draw_(std::move(draw)) {
    // The image is as large as the box and has no transparency, so Qt need not erase the
    // background before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& image = draw_();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
  }

 private:
  std::function<const QImage&()> draw_;
};

// A device coordinate from a world one, truncated toward zero and kept in the int range.
int Truncated(double value) {
  // The tests are negated so that NaN, for which both comparisons are false, lands in this branch
  // and becomes 0. The bounds matter because casting a double outside the int range is undefined:
  // -2.7 gives -2, 1e12 gives INT_MAX.
  if (!(value > INT_MIN)) return std::isnan(value) ? 0 : INT_MIN;
  if (!(value < INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

}  // namespace

PreviewFit FitPreview(double left, double right, double bottom, double top, int boxWidth, int boxHeight) {
  double w = right - left, h = top - bottom;
  if (NearlyEqual(w, 0, 0)) {
    if (NearlyEqual(h, 0, 0)) w = h = 1;
    else w = h;
  } else if (NearlyEqual(h, 0, 0)) {
    h = w;
  }
  PreviewFit fit;
  // For a box 10 wide and 5 high on 161 x 161 pixels the width decides: 0.9 * min(16.1, 32.2) =
  // 14.49. The view then spans 11.11 each way, which puts the origin 0.56 left of the box and 3.06
  // below it.
  fit.scale = 0.9 * std::min(boxWidth / w, boxHeight / h);
  const double viewWidth = boxWidth / fit.scale, viewHeight = boxHeight / fit.scale;
  fit.originX = left - (viewWidth - w) / 2;
  fit.originY = bottom - (viewHeight - h) / 2;
  return fit;
}

bool RequestBox(const InsertDataType& request, double& left, double& right, double& bottom, double& top) {
  left = right = bottom = top = 0;
  bool any = false;
  for (ObjectClass* o : request.objects) {
    if (!o) continue;
    if (!o->extentValid) o->ComputeExtent();
    const ObjectExtent& e = o->extent;
    // The first object sets the box instead of widening the zeros above; otherwise objects between
    // 10 and 20 would give a box from 0 to 20.
    if (!any) {
      left = e.left;
      right = e.right;
      bottom = e.bottom;
      top = e.top;
      any = true;
      continue;
    }
    left = std::min(left, e.left);
    right = std::max(right, e.right);
    bottom = std::min(bottom, e.bottom);
    top = std::max(top, e.top);
  }
  return any;
}

// image_, canvas_ and preview_ are built in this order, each on the one before, and go in reverse.
// A current drawing must exist, as its vertex display is changed below.
TInsertForm::TInsertForm(QWidget* owner, InsertDataType& request)
    : QDialog(owner), request_(request), image_(PreviewSize, PreviewSize, QImage::Format_RGB32), canvas_(image_),
      preview_(std::make_unique<GraphicsImp>(&canvas_)) {
  setObjectName("InsertForm");
  setModal(true);
  setWindowTitle("Select an item to insert:");
  tab_ = PlacedControl<QTabWidget>(this, "Tab", "TTabControl", QRect(0, 0, 400, 244));
  for (const char* caption : {"Insert Symbol", "Insert Named Object", "Insert Named Goup"})
    tab_->addTab(new QWidget(tab_), caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tab_);
  // The controls stand on the tab control itself, the same for every tab.
  list_ = PlacedControl<QListWidget>(tab_, "List", "TListBox", QRect(8, 36, 214, PreviewSize));
  // The return type is spelled out because a plain lambda would return a copy of the image, and
  // the reference handed to PreviewBox would then dangle.
  paintBox_ = new PreviewBox(tab_, [this]() -> const QImage& {
    PaintBoxPaint();
    return image_;
  });
  paintBox_->setObjectName("PaintBox");
  SetVclClass(paintBox_, "TPaintBox");
  paintBox_->setGeometry(231, 36, PreviewSize, PreviewSize);
  ok_ = PlacedControl<QPushButton>(tab_, "OkButton", "TButton", QRect(211, 206, 88, 28));
  ok_->setText("OK");
  ok_->setDefault(true);
  cancel_ = PlacedControl<QPushButton>(tab_, "CancelButton", "TButton", QRect(303, 206, 88, 28));
  cancel_->setText("Cancel");
  // The tab pages are siblings of these controls and would otherwise cover them.
  for (QWidget* w : {static_cast<QWidget*>(list_), paintBox_, static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_)})
    w->raise();
  // Connected only now because adding the first tab already emits currentChanged, and TabChange
  // needs the list and the buttons. The first fill comes from showEvent.
  connect(tab_, &QTabWidget::currentChanged, this, [this] { TabChange(); });
  connect(list_, &QListWidget::itemClicked, this, [this] { ListClick(); });
  // The keys move the selection as a click does; the list being filled is no choice.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_ && row >= 0) ListClick();
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    OkButtonClick();
    done(1);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  resize(400, 244);

  preview_->deviceWidth = PreviewSize;
  preview_->deviceHeight = PreviewSize;
  image_.fill(Qt::white);
  // Has to follow the creation of the paint box, which ClearRequest updates.
  ClearRequest();
  // No vertex marks in the preview.
  DrawingData* drawing = CurrentDrawing();
  savedVertices_ = drawing->GetShowVertices();
  drawing->showVertices = 0;
  DrawingIfc().ShowVertices(false, true);
  base_.Created();
}

TInsertForm::~TInsertForm() {
  // The saved state goes to the drawing that is current now. The canvas is flushed while its image
  // still exists, since members are destroyed only after this body.
  CurrentDrawing()->showVertices = savedVertices_ ? 1 : 0;
  DrawingIfc().ShowVertices(savedVertices_, true);
  canvas_.Flush();
}

void TInsertForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  TabChange();
}

void TInsertForm::ClearRequest() {
  request_.Clear(false);
  paintBox_->update();
}

void TInsertForm::TabChange() {
  // Keeps the row changes caused by clearing, filling and preselecting from reaching ListClick,
  // which is called once at the end instead. Each way out must reset the flag.
  filling_ = true;
  list_->clear();
  ClearRequest();
  ok_->setEnabled(false);
  const DrawingData* library = SystemIfc().SymbolLibrary;
  const int tab = tab_->currentIndex();
  if (tab == 0) {
    // Library symbols first, then the drawing's; a name already listed (in any case) once.
    auto addSymbols = [this](const DrawingData& drawing) {
      for (const auto& block : drawing.symbols) {
        const QString name = Q(block->GetName());
        if (list_->findItems(name, Qt::MatchFixedString).isEmpty()) list_->addItem(name);
      }
    };
    if (library) addSymbols(*library);
    addSymbols(*CurrentDrawing());
  } else if (tab == 1 && library) {
    for (ObjectClass* o = library->firstObject; o; o = o->next)
      if (!o->GetName().IsEmpty()) list_->addItem(Q(o->GetName()));
  } else if (tab == 2 && library) {
    for (int id : library->WalkGroups().ids) list_->addItem(Q(library->GroupName(id)));
  }
  // With nothing listed, as on the last two tabs when there is no library, the request stays empty
  // and OK stays disabled.
  if (list_->count() == 0) {
    filling_ = false;
    return;
  }
  // A remembered row past the end, such as row 7 of a list of five, falls back to the first. The
  // clamp keeps the index valid even for tab -1, Qt's value for no current tab.
  int position = positions_[static_cast<std::size_t>(std::clamp(tab, 0, 2))];
  if (position < 0 || position >= list_->count()) position = 0;
  list_->setCurrentRow(position);
  filling_ = false;
  ListClick();
  ok_->setEnabled(true);
}

// One mouse pick can arrive here twice, by the row change and by the click, so each call empties
// the request and builds it anew.
void TInsertForm::ListClick() {
  ClearRequest();
  const QListWidgetItem* item = list_->currentItem();
  const AnsiString name = item ? A(item->text()) : AnsiString();
  const int tab = tab_->currentIndex();
  // The preview's objects only: the kind and name are the answer's, set by OK.
  const int kind = request_.kind;
  const AnsiString answered = request_.name;
  request_.Request(tab, name, CurrentDrawing(), SystemIfc().SymbolLibrary);
  request_.kind = kind;
  request_.name = answered;
  if (tab >= 0 && tab <= 2) positions_[static_cast<std::size_t>(tab)] = list_->currentRow();
  double left = 0, right = 0, bottom = 0, top = 0;
  // The result can be ignored: without objects the box stays 0, FitPreview takes it as 1 x 1 and
  // the scale becomes 0.9 * 161 = 144.9.
  RequestBox(request_, left, right, bottom, top);
  const PreviewFit fit = FitPreview(left, right, bottom, top, PreviewSize, PreviewSize);
  GraphicsTabData& view = preview_->View();
  view.SetScale(fit.scale);
  view.SetOrigin(fit.originX, fit.originY);
  paintBox_->update();
}

void TInsertForm::PaintBoxPaint() {
  // The objects are drawn through canvas_, while the fill and PreviewBox use image_ directly,
  // hence a flush on either side of the drawing.
  canvas_.Flush();
  image_.fill(Qt::white);
  preview_->SetWhiteBackground(true);
  for (ObjectClass* o : request_.objects)
    if (o) preview_->DrawObject(*o);
  canvas_.Flush();
}

void TInsertForm::OkButtonClick() {
  request_.kind = tab_->currentIndex();
  const QListWidgetItem* item = list_->currentItem();
  request_.name = item ? A(item->text()) : AnsiString();
  // For objects from x = 5 to 15 that set the scale, the origin is 4.44 and the base 4, so the
  // base lies a little outside the objects.
  request_.baseX = Truncated(preview_->View().originX);
  request_.baseY = Truncated(preview_->View().originY);
}

bool InsertFormAnswer(const InsertDataType& request, int result) {
  SystemAbstract& system = SystemIfc();
  // Cancel ends with 2 and Escape with QDialog's own 0, so whatever is not 1 counts as a refusal.
  if (result != 1) {
    system.LastInsertedSymbol = AnsiString();
    return false;
  }
  system.LastInsertedSymbol = request.name;
  return true;
}

bool DialogImp::AskInsert(InsertDataType& insert) {
  int result = 0;
  {
    // The inner block destroys the form, and so restores the vertex display, before the answer is
    // settled. A refusal does not empty the request here; the caller has to go by the returned
    // bool.
    TInsertForm form(mainWindow, insert);
    result = ExecModal(form);
  }
  return InsertFormAnswer(insert, result);
}
