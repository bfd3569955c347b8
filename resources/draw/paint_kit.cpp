/*
 * Supplies the title font, a two-colour vertical gradient and the small pie to the picture drawing
 * code, in the painter's logical units.
 */
#include "paint_kit.h"

#include <QLineF>
#include <QPen>
#include <QRectF>

namespace pelm::pictures {

namespace {

// The window's own pie colours, reused so the pictures match the panels.
const QColor kPieBlue(112, 154, 196);
const QColor kPieRose(204, 116, 140);
const QColor kPieGreen(104, 176, 146);

}  // namespace

QFont TitleFont() {
  QFont font("Liberation Sans");
  // A pixel size keeps the text's height independent of the device's resolution.
  font.setPixelSize(11);
  font.setBold(true);
  return font;
}

QLinearGradient VerticalGradient(qreal top, qreal bottom, const QColor& from, const QColor& to) {
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  return gradient;
}

void DrawPie(QPainter& p, const QPointF& centre, qreal radius, qreal pullOut) {
  struct Slice {
    int startDegrees;
    int spanDegrees;
    QColor colour;
    bool pulled;  // the smallest slice stands out a little
  };
  // Each slice starts where the previous one ends: 90 + 150 = 240, 240 + 125 = 365, that is 5, and
  // 5 + 85 = 90.
  const Slice slices[] = {
      {90, 150, kPieBlue, false}, {240, 125, kPieRose, false}, {5, 85, kPieGreen, true}};
  for (const Slice& slice : slices) {
    QPointF at = centre;
    if (slice.pulled) {
      // Moves the slice along its middle angle, 5 + 42.5 = 47.5 degrees, up and to the right.
      at += QLineF::fromPolar(pullOut, slice.startDegrees + slice.spanDegrees / 2.0).p2();
    }
    const QRectF box(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.setBrush(slice.colour);
    // drawPie takes sixteenths of a degree.
    p.drawPie(box, slice.startDegrees * 16, slice.spanDegrees * 16);
  }
}

}  // namespace pelm::pictures
