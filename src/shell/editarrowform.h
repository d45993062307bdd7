// The grading-arrow editor ("Edit Grading Arrows"): nine rows of size layers, each with the
// layer's name and colour, the arrow's two values at that layer with up/down arrows, and a
// break mark. Every edit acts on the arrow at once; the caller undoes them on Cancel. The form
// changes the core's arrow mode (0 Polar, 1 X-Y, 2 Scaled, 3 Relative) and arrow units (0
// decimal inches, 1..5 fractions 1/2..1/32, 6 mm, 7 cm) and gives back the values kept at
// creation when it closes, unless OK made the current ones the kept ones.
#pragma once

#include <QDialog>
#include <array>

#include "shell/baseform.h"
#include "shell/graphicsimp.h"

class ArrowPointClass;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

class TEditArrowForm : public QDialog {
 public:
  static constexpr int RowCount = 9;

  // The arrow may be none until the form is shown.
  TEditArrowForm(QWidget* owner, ArrowPointClass* arrow);

  void SetArrow(ArrowPointClass* arrow) { arrow_ = arrow; }
  ArrowPointClass* Arrow() const { return arrow_; }

  // Shows every row again from the arrow, the mode and the reference layer.
  void RefreshRows();
  // The up (+1) or down (-1) arrow of a row's X (column 0) or Y (column 1) edit.
  void ArrowButton(int row, int column, int direction);
  // Leaving a row's X or Y edit.
  void EditExit(int row);
  // A click on a row's break label, on its layer box.
  void BreakClick(int row);
  void LayerClick(int row);
  void SetScrollPosition(int position);
  int RowLayer(int row) const { return firstLayer_ + row; }
  // The colour a row shows its boxes in.
  QColor RowColour(int row) const;

  QComboBox* ModeList() const { return modeList_; }
  QComboBox* UnitList() const { return unitList_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QLineEdit* LayerBox(int row) const { return rows_[static_cast<std::size_t>(row)].layer; }
  QWidget* ColourBox(int row) const { return rows_[static_cast<std::size_t>(row)].colour; }
  QLineEdit* XEdit(int row) const { return rows_[static_cast<std::size_t>(row)].x; }
  QLineEdit* YEdit(int row) const { return rows_[static_cast<std::size_t>(row)].y; }
  QLabel* BreakLabel(int row) const { return rows_[static_cast<std::size_t>(row)].breakLabel; }
  QLabel* XHeader() const { return xHeader_; }
  QLabel* YHeader() const { return yHeader_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  // OK: a row's changed X or Y that is no length is refused and the form stays open on it.
  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    QLineEdit* layer = nullptr;
    QWidget* colour = nullptr;
    QLineEdit* x = nullptr;
    QLineEdit* y = nullptr;
    QLabel* breakLabel = nullptr;
  };
  // The first of a row's X and Y edits whose changed text is no length, or null.
  QLineEdit* NotALength(int row);
  // Tells why the edit's text is refused (once for a refusal just told on leaving it) and puts
  // the focus on it.
  void Refuse(QLineEdit* edit);
  void FillUnitList();
  void ModeChanged(int index);
  void UnitChanged(int index);
  // The Scaled and Relative change of one coordinate at layer L by d (drawing units).
  void Nudge(int layer, double d, bool xColumn);
  // The step of the arrow buttons in display units.
  double Step();

  ArrowPointClass* arrow_;
  QLineEdit* refused_ = nullptr;  // the edit whose refusal was told last on leaving it
  std::array<Row, RowCount> rows_{};
  int firstLayer_ = 0;
  int keptMode_ = 1, keptUnits_ = 0;
  bool filling_ = false;
  bool shown_ = false;
  QLineEdit* nameEdit_ = nullptr;
  QComboBox* modeList_ = nullptr;
  QComboBox* unitList_ = nullptr;
  QLabel *xHeader_ = nullptr, *yHeader_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
  // The labels of the arrow's values, by the core's arrow mode and units.
  GraphicsImp labels_;
  TBaseForm base_{this};
};
