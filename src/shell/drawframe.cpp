#include "shell/drawframe.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "model/systemabs.h"

bool DrawFramePaint(AbstractGraphics& graphics, int height, const std::function<void()>& drawBackground) {
  graphics.deviceHeight = height;
  if (graphics.OutputSuspended()) return false;
  if (drawBackground) drawBackground();
  PaintDrawing(graphics, TheSystem && TheSystem->Snap);
  return true;
}

DrawFrame::DrawFrame(QWidget* parent)
    : QWidget(parent), image_(1, 1, QImage::Format_RGB32), canvas_(image_),
      graphics_(std::make_unique<GraphicsImp>(&canvas_)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_.changed = [this] {
    if (!redrawing_) RequestPaint();
  };
}

DrawFrame::~DrawFrame() {
  canvas_.changed = nullptr;
  if (AbstractGraphics::Screen() == graphics_.get()) {
    graphics_->SetCanvas(nullptr);
    graphics_.release();
    AbstractGraphics::SetScreen(nullptr);  // the slot deletes it
  }
}

void DrawFrame::InstallAsScreen() { AbstractGraphics::SetScreen(graphics_.get()); }

void DrawFrame::Invalidate() {
  dirty_ = true;
  RequestPaint();
}

void DrawFrame::RequestPaint() {
  // A macro's thread may draw: widgets are only touched on their own thread.
  if (QThread::currentThread() == thread()) update();
  else QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void DrawFrame::resizeEvent(QResizeEvent*) {
  canvas_.Flush();
  image_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  graphics_->deviceWidth = image_.width();
  graphics_->deviceHeight = image_.height();
  dirty_ = true;
}

void DrawFrame::Redraw() {
  canvas_.Flush();
  // While output is suspended the frame keeps what it shows and paints again afterwards.
  if (graphics_->OutputSuspended()) return;
  image_.fill(graphics_->whiteBackground ? Qt::white : Qt::black);
  redrawing_ = true;
  DrawFramePaint(*graphics_, image_.height(), [this] {
    const std::shared_ptr<const QImage> picture = background ? background() : nullptr;
    if (!picture || picture->isNull()) return;
    QPainter* painter = canvas_.Painter();
    if (!painter) return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (stretchBackground && stretchBackground()) painter->drawImage(image_.rect(), *picture);
    else painter->drawImage(0, 0, *picture);
    painter->restore();
  });
  redrawing_ = false;
  dirty_ = false;
}

void DrawFrame::paintEvent(QPaintEvent* event) {
  if (dirty_) Redraw();
  canvas_.Flush();
  QPainter p(this);
  p.drawImage(event->rect(), image_, event->rect());
}
