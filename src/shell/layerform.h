// The layer form "Set/Edit Layers": nine rows of the current drawing's 24 layers with a scroll
// bar; per row the lock, current, name, colour, on and ratio cells and an up-down pair for the
// ratio. Every click changes the drawing's layer records at once; typed names reach the drawing
// when the rows scroll or OK is pressed, so Cancel drops only the names typed since the last
// scroll.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ansistring.h"
#include "shell/baseform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
class TPickBox;
class layerlist;

// An up-down button pair (vclClass "TUpDown"); clicked(true) for up.
class TUpDown : public QWidget {
 public:
  TUpDown(QWidget* parent, const char* name);
  std::function<void(bool up)> clicked;
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class TLayerForms : public QDialog {
 public:
  static constexpr int Rows = 9;

  explicit TLayerForms(QWidget* owner);

  // The layer shown in row 1 (0 .. 15).
  int FirstRow() const { return firstRow_; }

  TPickBox* Lock(int row) const { return lock_[row - 1]; }
  TPickBox* Current(int row) const { return current_[row - 1]; }
  QLineEdit* Name(int row) const { return name_[row - 1]; }
  TPickBox* Color(int row) const { return colour_[row - 1]; }
  TPickBox* On(int row) const { return on_[row - 1]; }
  TPickBox* Ratio(int row) const { return ratio_[row - 1]; }
  TUpDown* UpDown(int row) const { return upDown_[row - 1]; }
  QScrollBar* ScrollBar1() const { return scrollBar_; }
  QPushButton* Reset() const { return reset_; }
  QPushButton* AllOnButton() const { return allOn_; }
  QPushButton* AllOffButton() const { return allOff_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The cell texts of a row's layer.
  AnsiString LockText(int row) const;
  AnsiString CurrentText(int row) const;
  AnsiString OnText(int row) const;
  AnsiString RatioText(int row) const;

  void FormShow();
  void LockClick(int row);
  void CurrentClick(int row);
  void ColorClick(int row);
  void OnClick(int row);
  void UpDownClick(int row, bool up);
  void ScrollBar1Change();
  void ResetClick();
  void OkButtonClick();
  void AllOnButtonClick();
  void AllOffButtonClick();

  // White fill and black pen on r, the text centred and clipped to r, a black frame.
  static void PaintCellText(QPainter& painter, const QRect& r, const AnsiString& text);
  // The layer's colour as shown on the screen graphics, filled into r and framed in black.
  static void PaintColourCell(QPainter& painter, const QRect& r, const layerlist& layer);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The layer of a row, none without a drawing.
  layerlist* RowLayer(int row) const;
  void StoreNames();
  void LoadNames();
  void RepaintColumn(TPickBox* const (&cells)[Rows]);

  TBaseForm base_{this};
  int firstRow_ = 0;
  TPickBox* lock_[Rows] = {};
  TPickBox* current_[Rows] = {};
  QLineEdit* name_[Rows] = {};
  TPickBox* colour_[Rows] = {};
  TPickBox* on_[Rows] = {};
  TPickBox* ratio_[Rows] = {};
  TUpDown* upDown_[Rows] = {};
  QScrollBar* scrollBar_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* allOn_ = nullptr;
  QPushButton* allOff_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The layers of the current drawing as the layer form leaves them: "current N", then per layer
// `layer N "NAME" on 0|1 lock 0|1 ratio N colour R,G,B`.
std::vector<std::string> LayerFormAnswerLines();
