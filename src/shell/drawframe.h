// The drawing frame: a widget showing an RGB32 image into which the screen graphics draws. A
// repaint request redraws the drawing into the image (the paint order of the main window); XOR
// drawing between repaints goes into the image and is shown at the next paint event. A repaint
// while a command runs draws the command's XOR previews again (GraphicsImp::KeepXorFigures).
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/windowmodel.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"

class AbstractGraphics;

// The paint order of the drawing frame on a graphics whose device is height pixels high:
// nothing at all while its output is suspended (false); else the background picture
// (drawBackground), then the drawing (grids, objects, the snap mark).
bool DrawFramePaint(AbstractGraphics& graphics, int height, const std::function<void()>& drawBackground);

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

  // The picture behind the drawing (a QImage, none: nothing) and whether it is stretched over
  // the whole frame.
  std::function<std::shared_ptr<const QImage>()> background;
  std::function<bool()> stretchBackground;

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
