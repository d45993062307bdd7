// Making a form's controls: a widget with its component name, its kind for the translation and
// layout rules (vclClass) and its place on the parent.
#pragma once

#include <QRect>
#include <QWidget>

#include "shell/baseform.h"

template <class W>
W* NewControl(QWidget* parent, const char* name, const char* vclClass, const QRect& geometry) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  SetVclClass(widget, vclClass);
  widget->setGeometry(geometry);
  return widget;
}
