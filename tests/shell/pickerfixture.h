// The fixture of the picker and layer form tests: the headless core's services with the Qt
// dialog service, a drawing of its own with the default layers as the current drawing, and
// mouse clicks sent to a widget's centre. Each modal dialog goes to answer (none: rejected).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <functional>

#include "core/session.h"
#include "model/abstractroot.h"
#include "model/drawing.h"
#include "shell/dialogimp.h"

inline void MouseAtCentre(QWidget* w, QEvent::Type type) {
  const QPointF centre(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent event(type, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

inline void Click(QWidget* w) {
  MouseAtCentre(w, QEvent::MouseButtonPress);
  MouseAtCentre(w, QEvent::MouseButtonRelease);
}

inline void DoubleClick(QWidget* w) {
  Click(w);
  MouseAtCentre(w, QEvent::MouseButtonDblClick);
  MouseAtCentre(w, QEvent::MouseButtonRelease);
}

class PickerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    session.Install();
    TheDialog = &dialogs;
    DrawingIfc().InitLayers(drawing);
    previous = SetCurrentDrawing(&drawing);
    SetModalHook([this](QDialog& d) {
      ++opened;
      if (!answer || !answer(d)) d.reject();
    });
  }
  void TearDown() override {
    SetModalHook(nullptr);
    SetCurrentDrawing(previous);
    TheDialog = nullptr;
    session.Uninstall();
  }

  HeadlessSession session;
  DialogImp dialogs;
  DrawingData drawing;
  DrawingData* previous = nullptr;
  int opened = 0;
  // Answers a dialog; false when it does not know it.
  std::function<bool(QDialog&)> answer;
};
