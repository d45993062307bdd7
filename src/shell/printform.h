// "Print Preview": prints an area of the drawing at a chosen scale on as many printer pages as
// it needs, tiled in rows and columns, with page labels, alignment marks and the file name.
// The preview shows the tiling; the user picks the scale, shifts the drawing on the tiles and
// deselects pages by clicking them. Printing draws each selected page with a GraphicsImp on the
// printer. The form never moves the drawing's objects: the centring shift and the offsets go
// into the view through which the objects are drawn; guides, labels and marks are placed in
// page coordinates.
//
// TPrintDIB draws a picture scaled into a rectangle of a printer page.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "model/layer.h"
#include "shell/baseform.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"
#include "shell/printpages.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QShowEvent;
class QTabWidget;
class QToolButton;
class ObjectClass;
class TPrintForm;

// The preview's paint box: shows the image that the form paints into.
class PrintPaintBox : public QWidget {
 public:
  explicit PrintPaintBox(TPrintForm& form, QWidget* parent = nullptr);
  QImage& Image() { return image_; }
  Canvas& PaintCanvas() { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TPrintForm& form_;
  QImage image_;
  Canvas canvas_;
};

// A form of the editor (TBaseForm): its controls carry their component names, through which the
// translation texts reach them.
class TPrintForm : public QDialog {
 public:
  // Modes: 0 the whole drawing, 1 the marker, 2 the rectangle given, 3 the form alone (nothing
  // set up).
  TPrintForm(QWidget* owner, int mode, double left, double right, double top, double bottom);
  ~TPrintForm() override;
  TPrintForm(const TPrintForm&) = delete;
  TPrintForm& operator=(const TPrintForm&) = delete;

  // ---- event handlers
  void PaintBoxPaint();
  void PaintBoxClick();
  // Device position over the paint box.
  void PaintBoxMouseMove(int x, int y);
  void ZoomInClick();
  void ZoomOutClick();
  void ZoomAllClick();
  void HorzScrollChange();
  void VertScrollChange();
  void Radio100Click();
  void Radio50Click();
  void Radio25Click();
  void RadioFitClick();
  void RadioScaleClick();
  void ScaleExit();
  void SelectAllButtonClick();
  void SelectNoneButtonClick();
  void HorzOffsetChange();
  // Up (true) adds the increment to the offset, down subtracts it.
  void UpDown1Click(bool up);
  void UpDown2Click(bool up);
  void PrinterSetupButtonClick();
  void PrintButtonClick();
  void PrintLayersButtonClick();
  void Panel5Resize();

  // ---- state
  const PageGrid& Grid() const { return grid_; }
  const PrintRegion& Region() const { return region_; }
  double PageFactor() const { return preview_ ? preview_->pageFactor : 1; }
  const std::vector<bool>& Selection() const { return selected_; }
  bool PageSelected(int ci, int ri) const;
  // The count label's number.
  int PageCount() const { return count_; }
  GraphicsImp* Preview() { return preview_.get(); }
  PrintPaintBox* PaintBox() { return paintBox_; }
  // The user offsets in drawing units.
  double OffsetX() const;
  double OffsetY() const;
  bool FitToPage() const;
  bool ColumnsFirst() const;
  // Moves the last mouse position to the middle of page (ci, ri) of the preview (tests).
  void PointAtPage(int ci, int ri);

  // Called for every page printed: the layer (−1 unless by layer), the page number in the
  // document (from 1) and the page.
  std::function<void(int layer, int number, const PrintedPage& page)> onPagePrinted;

  // Controls.
  QTabWidget* tabs = nullptr;
  QRadioButton* radio100 = nullptr;
  QRadioButton* radio50 = nullptr;
  QRadioButton* radio25 = nullptr;
  QRadioButton* radioFit = nullptr;
  QRadioButton* radioScale = nullptr;
  QLineEdit* scale = nullptr;
  QCheckBox* yardage = nullptr;
  QLineEdit* horzOffset = nullptr;
  QLineEdit* vertOffset = nullptr;
  QLineEdit* increment = nullptr;
  QPushButton* selectAll = nullptr;
  QPushButton* selectNone = nullptr;
  QLabel* countLabel = nullptr;
  QCheckBox* pageLabels = nullptr;
  QCheckBox* alignmentMarks = nullptr;
  QCheckBox* fileName = nullptr;
  QRadioButton* rowsFirst = nullptr;
  QRadioButton* columnsFirst = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* printerSetupButton = nullptr;
  QPushButton* printLayersButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QScrollBar* horzScroll = nullptr;
  QScrollBar* vertScroll = nullptr;

 protected:
  // The first showing zooms all on the paint box's own size.
  void showEvent(QShowEvent* event) override;

 private:
  TBaseForm base_{this};
  void BuildControls();
  void ComputePages();
  // After a scale choice: the pages, zoom all, repaint.
  void ScaleChanged();
  // Zoom in (1.5) or out (0.666666) with the scroll bars following.
  void Zoom(double factor);
  void MakeGuides();
  // Draws the print area on g: the preview (with hatching and page tiles) or a printer page
  // whose view origin is the page's corner.
  void DrawPrintArea(GraphicsImp& g, bool preview);
  void DrawGuide(GraphicsImp& g, ObjectClass& guide);
  void DrawMark(GraphicsImp& g, const AlignmentMark& mark);
  void DrawText(GraphicsImp& g, double x, double y, const AnsiString& text);
  void SetRectangle(ObjectClass& guide, double l, double b, double r, double t);
  // Prints the selected pages on the open document; first is true until a page was printed.
  void PrintPages(GraphicsImp& printer, bool& first, int layer, int& number);
  // The PDF printer asks for its file unless one was chosen; false when cancelled.
  bool ReadyToPrint();
  // True, after telling the user, when the grid has no page (nothing shown to print).
  bool NothingToPrint();
  void StepOffset(QLineEdit* edit, bool up);
  void SetSelection(bool on);
  void Repaint();

  int mode_ = 3;
  bool centre_ = false;
  PrintRegion region_;
  PageGrid grid_;
  std::vector<bool> selected_;
  int count_ = 1;
  std::unique_ptr<GraphicsImp> preview_;
  double visibleX_ = 100;
  double visibleY_ = 100;
  double zoomOriginX_ = 0;
  double zoomOriginY_ = 0;
  int mouseX_ = 0;
  int mouseY_ = 0;
  std::unique_ptr<ObjectClass> rect1_, rect2_, arc_, line_, text_;
  bool vertices_ = false;
  PrintPaintBox* paintBox_ = nullptr;
  QWidget* scrollPanel_ = nullptr;
  bool shown_ = false;
};

// Draws pictures on printer pages.
class TPrintDIB {
 public:
  // Draws the image scaled into the rectangle (device pixels of the painter). False when there
  // is no painter or image, or the painter cannot draw.
  bool StretchDrawDIB(QPainter* printer, int xDest, int yDest, int destWidth, int destHeight,
                      const QImage& bitmap);
  // Whether the default printer can draw pictures (always, with QPainter).
  bool GetDefaultBltCapable() const { return true; }
  // 0 success, 251 the drawing failed.
  int result = 0;
};
