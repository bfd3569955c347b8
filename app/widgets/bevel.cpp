#include "bevel.h"

#include <QPainter>

#include "repaint.h"

namespace pelm {

PelmBevel::PelmBevel(QWidget* parent) : QWidget(parent) {}

void PelmBevel::setEdge(Edge edge) {
  SetAndRepaint(*this, side_, edge);
}

void PelmBevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The highlight lies above the shadow; a box one pixel high shows only one of them.
  const int highlightY = side_ == Top ? 0 : height() - 2;
  const int right = width() - 1;
  painter.setPen(QColor(255, 255, 255));
  painter.drawLine(0, highlightY, right, highlightY);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(0, highlightY + 1, right, highlightY + 1);
}

}  // namespace pelm
