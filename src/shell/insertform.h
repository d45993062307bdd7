// The insert form "Select an item to insert:": three tabs (a symbol of the drawing or of the
// symbol library, a named object of the library, a named group of the library), the list of
// their names and a preview. A chosen item fills the caller's request with references to its
// objects; OK adds its kind, name and base point (the preview's origin).
//
// The preview is drawn through a graphics of its own on a 161 x 161 image, white, the objects
// in their own colours, without vertex marks (the drawing's vertex display is off while the form
// lives).
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <memory>

#include "foundation/ansistring.h"
#include "shell/baseform.h"
#include "shell/canvas.h"
#include "shell/graphicsimp.h"

class InsertDataType;
class QListWidget;
class QPushButton;
class QTabWidget;

// The preview's view for a box of objects: the objects fill 90 % of the surface in the tighter
// direction, centred. A box without width takes its height as width (and the other way); a box
// with neither is 1 x 1 inch.
struct PreviewFit {
  double originX = 0;
  double originY = 0;
  double scale = 0;  // device pixels per inch
};
PreviewFit FitPreview(double left, double right, double bottom, double top, int boxWidth, int boxHeight);

// The box of the request's objects from their extents (computed where not valid); false (all 0)
// without objects.
bool RequestBox(const InsertDataType& request, double& left, double& right, double& bottom, double& top);

class TInsertForm : public QDialog {
 public:
  static constexpr int PreviewSize = 161;

  // Empties the request's object list (the objects stay) and turns the drawing's vertex display
  // off until the form goes.
  TInsertForm(QWidget* owner, InsertDataType& request);
  ~TInsertForm() override;

  // Lists the names of the current tab and selects its remembered item.
  void TabChange();
  // The selected item's objects into the request, the preview fitted to them.
  void ListClick();
  // Draws the preview into its image.
  void PaintBoxPaint();
  // The request's kind, name and base point (the preview's origin, truncated toward zero).
  void OkButtonClick();

  QTabWidget* Tab() const { return tab_; }
  QListWidget* List() const { return list_; }
  QWidget* PaintBox() const { return paintBox_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  GraphicsImp& Preview() { return *preview_; }
  const QImage& PreviewImage() const { return image_; }
  InsertDataType& Request() { return request_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Empties the request without deleting, invalidates the preview.
  void ClearRequest();

  TBaseForm base_{this};
  InsertDataType& request_;
  QTabWidget* tab_ = nullptr;
  QListWidget* list_ = nullptr;
  QWidget* paintBox_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QImage image_;
  Canvas canvas_;
  std::unique_ptr<GraphicsImp> preview_;
  std::array<int, 3> positions_{0, 0, 0};
  bool savedVertices_ = false;
  bool filling_ = false;
};

// The form's answer once it closed with result: after OK (1) the core's last inserted symbol
// name becomes the request's name and the answer is true; otherwise that name is emptied.
bool InsertFormAnswer(const InsertDataType& request, int result);
