// The main window's status bar: the panels with the settings boxes (fill, line style, layer,
// line width, snap mode, drawing mode, mouse or digitizer, font), the colour panel, the
// pointer position, the command-line label and the fabric use. Each control is a widget named
// as its control in the core's window model; Sync shows the model, and a user's choice runs
// the control's handler on the core. The fill, line and layer boxes draw their own items.
#pragma once

#include <QComboBox>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class SystemImp;
class WindowModel;
struct WindowControl;

// A combo box whose items (and the closed box's current item) are drawn by a function.
class OwnerDrawCombo : public QComboBox {
 public:
  using DrawItem = std::function<void(QPainter& painter, const QRect& rect, int index)>;
  OwnerDrawCombo(QWidget* parent, DrawItem draw);
  const DrawItem& Draw() const { return draw_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DrawItem draw_;
};

class StatusPanel : public QWidget {
 public:
  // focusForm gives the keyboard back to the main window; keyPress is the window's key entry.
  StatusPanel(QWidget* parent, SystemImp& system, WindowModel& window, std::function<void()> focusForm,
              std::function<void(char)> keyPress);
  ~StatusPanel() override;

  // Items, current items, texts, colours, panel widths and visibility from the model.
  void Sync();
  QComboBox* Combo(const std::string& name) const;
  QLabel* Label(const std::string& name) const;

  // The handlers of the controls (a choice of index in a box).
  void ColorPanelClick();
  void FillComboChange(int index);
  void LineComboChange(int index);
  void LayerComboChange(int index);
  void WidthComboChange(int index);
  void FontComboChange(int index);
  void ModeComboChange(int index);
  void DigitComboChange(int index);
  void SnapComboChange(int index);
  // A click on the command-line label: repeats the shown command when none runs.
  void CommandEditChange();
  // The hint of the command-line label.
  QString CommandEditHint() const;
  void MouseEditClick();
  void YardTextClick();

  // The window may be narrower than the panels' least widths together: the panels at the end
  // are then cut off rather than the window kept wide.
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Bound {
    QComboBox* combo;
    WindowControl* control;
    std::function<void(StatusPanel&, int)> change;
  };
  QWidget* AddPanel(const std::string& name, QWidget* content);
  void AddCombo(const std::string& panel, QComboBox* combo, WindowControl& control,
                std::function<void(StatusPanel&, int)> change);
  QLabel* AddLabel(const std::string& panel, WindowControl& control, const char* vclClass);
  void DrawFillItem(QPainter& painter, const QRect& rect, int index) const;
  void DrawLineItem(QPainter& painter, const QRect& rect, int index) const;
  void DrawLayerItem(QPainter& painter, const QRect& rect, int index) const;

  SystemImp& system_;
  WindowModel& window_;
  std::function<void()> focusForm_;
  std::function<void(char)> keyPress_;
  std::vector<Bound> combos_;
  std::vector<std::pair<QLabel*, WindowControl*>> labels_;
  std::vector<QWidget*> panels_;
  std::vector<QWidget*> splitters_;
};
