// Widgets of the forms placed as their form descriptions place them.
#pragma once

#include <QWidget>

#include "shell/baseform.h"

// A new child widget with its component name, its kind for the translation and layout rules
// (none: left without one) and its geometry.
template <class W>
W* PlacedControl(QWidget* parent, const char* name, const char* vclClass, int x, int y, int w, int h) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  if (vclClass) SetVclClass(widget, vclClass);
  widget->setGeometry(x, y, w, h);
  return widget;
}
