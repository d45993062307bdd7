// Widgets of the forms placed as their form descriptions place them.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "shell/baseform.h"

// A new child widget with its component name, its kind for the translation and layout rules
// (none: left without one) and its geometry.
template <class W>
W* PlacedControl(QWidget* parent, const QString& name, const char* vclClass, const QRect& geometry) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  if (vclClass) SetVclClass(widget, vclClass);
  widget->setGeometry(geometry);
  return widget;
}

template <class W>
W* PlacedControl(QWidget* parent, const QString& name, const char* vclClass, int x, int y, int w, int h) {
  return PlacedControl<W>(parent, name, vclClass, QRect(x, y, w, h));
}
