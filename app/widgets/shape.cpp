/*
 * Paints a filled rectangle and its outline from three stored properties, each changed through
 * SetAndRepaint.
 */
#include "shape.h"

#include <QPainter>

#include "repaint.h"

namespace pelm {

PelmShape::PelmShape(QWidget* parent) : QWidget(parent) {}

void PelmShape::setBrushColor(const QColor& color) {
  SetAndRepaint(*this, brush_, color);
}

void PelmShape::setPenColor(const QColor& color) {
  SetAndRepaint(*this, pen_, color);
}

void PelmShape::setPenVisible(bool on) {
  SetAndRepaint(*this, outlined_, on);
}

void PelmShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), brush_);
  if (outlined_ && width() > 0 && height() > 0) {
    painter.setPen(pen_);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so a 10-pixel
    // control needs 9 to keep them visible.
    painter.drawRect(0, 0, width() - 1, height() - 1);
  }
}

}  // namespace pelm
