#pragma once

#include <QWidget>

namespace pelm {

// Stores a property that the widget draws, repainting only when the value really changes.
template <typename T>
void SetAndRepaint(QWidget& widget, T& field, const T& value) {
  if (field == value) return;
  field = value;
  widget.update();
}

}  // namespace pelm
