// The drawing frame: a widget showing an RGB32 image into which the screen graphics draws. A
// repaint request redraws the drawing into the image (the paint order of the main window); XOR
// drawing between repaints goes into the image and is shown at the next paint event.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "core/windowmodel.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"

class DrawFrame : public QWidget, public DrawingFrame {
 public:
  explicit DrawFrame(QWidget* parent = nullptr);
  // Deletes its graphics, taking it out of the screen slot when it is the screen graphics.
  ~DrawFrame() override;

  GraphicsImp& Graphics() { return *graphics_; }
  // Installs its graphics as the screen graphics (the frame still owns it).
  void InstallAsScreen();
  const QImage& Surface() const { return image_; }

  int FrameWidth() const override { return width(); }
  int FrameHeight() const override { return height(); }
  void Invalidate() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Clears the image and draws the drawing into it.
  void Redraw();
  void RequestPaint();

  QImage image_;
  Canvas canvas_;
  std::unique_ptr<GraphicsImp> graphics_;
  bool dirty_ = true;
  bool redrawing_ = false;
};
