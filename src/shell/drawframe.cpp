/*
 * Keeps the drawing in an off-screen image and copies that image to the widget in paint events.
 * Invalidate and a resize only mark the image as stale; the next paint event lets Redraw rebuild
 * it, background first and drawing after. Drawing through the canvas between rebuilds changes the
 * image directly and just asks for a paint. The canvas is flushed before the image is replaced,
 * rebuilt or shown.
 */
#include "shell/drawframe.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>

#include "core/function.h"
#include "model/abstractroot.h"
#include "model/systemabs.h"

bool DrawFramePaint(AbstractGraphics& graphics, int height, const std::function<void()>& drawBackground) {
  // Set before the suspension test, so the height is current even when nothing is painted.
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
  // Redraw runs inside a paint event, so its own drawing must not ask for another one.
  canvas_.changed = [this] {
    if (!redrawing_) RequestPaint();
  };
  graphics_->KeepXorFigures(true);
}

DrawFrame::~DrawFrame() {
  // The callback captures this, so it is dropped before the members are torn down.
  canvas_.changed = nullptr;
  if (AbstractGraphics::Screen() == graphics_.get()) {
    graphics_->SetCanvas(nullptr);
    // The screen slot deletes the graphics below; without the release the unique_ptr would delete
    // it a second time.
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
  // A QImage with a zero side is null and cannot be painted on, so a collapsed frame still gets 1
  // by 1 pixel.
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
  // During the command whose XOR previews are kept, its preview objects are left out and its
  // previews drawn again instead: what it erases with its next move is then on the screen.
  TFunction* command = TheSystem && !TheSystem->ActiveSelection ? TheSystem->CurrentCommand() : nullptr;
  const bool previews = command && graphics_->XorFiguresOwner() == command;
  if (!previews) graphics_->ForgetXorFigures();
  graphics_->KeepXorFigures(false);
  const DrawFilter filter = graphics_->drawFilter;
  if (previews) {
    // The temporary filter wraps the caller's one, kept in filter and put back after painting.
    // With no filter set it falls back to IsObjectShown, so the other objects appear as usual.
    graphics_->drawFilter = [filter, preview = command->FPreviewObject, temp = command->FTempObject](
                                ObjectClass* object, int view) {
      if (object == preview || object == temp) return false;
      return filter ? filter(object, view) : DrawingIfc().IsObjectShown(object);
    };
  }
  DrawFramePaint(*graphics_, image_.height(), [this] {
    // The shared pointer keeps the picture alive while it is drawn, even if its source replaces
    // it.
    const std::shared_ptr<const QImage> picture = background ? background() : nullptr;
    if (!picture || picture->isNull()) return;
    QPainter* painter = canvas_.Painter();
    if (!painter) return;
    // Saving and restoring hands the canvas its painter back with the composition mode it had.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (stretchBackground && stretchBackground()) painter->drawImage(image_.rect(), *picture);
    else painter->drawImage(0, 0, *picture);
    painter->restore();
  });
  graphics_->drawFilter = filter;
  if (previews) graphics_->RedrawXorFigures();
  graphics_->KeepXorFigures(true);
  redrawing_ = false;
  // Reached only after a complete rebuild: the early return for suspended output leaves the flag
  // set, so a later paint event tries again.
  dirty_ = false;
}

void DrawFrame::paintEvent(QPaintEvent* event) {
  if (dirty_) Redraw();
  canvas_.Flush();
  QPainter p(this);
  p.drawImage(event->rect(), image_, event->rect());
}
