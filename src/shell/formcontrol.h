// Building a form's controls by hand: a widget with its component name, its kind for the
// translation and layout rules (baseform.h) and its place.
#pragma once

#include <QString>
#include <QWidget>

#include "shell/baseform.h"

template <class W>
W* Control(QWidget* parent, const QString& name, const char* vclClass, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  SetVclClass(widget, vclClass);
  widget->setGeometry(x, y, w, h);
  return widget;
}
