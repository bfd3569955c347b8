/*
 * Describes the button pictures as a list of names, sizes and drawing functions, and draws the
 * program's icon. Nothing is painted while the list is built: a caller later runs each drawing
 * function on a painter of its own, at whatever scale it has set. A tool button is a shared tile
 * with a glyph function drawn over it, while the close button draws its own background. Shapes
 * overlap by painting order, so moving a step can hide a detail.
 */
#include "button_pictures.h"

#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

namespace pelm::pictures {

namespace {

const QColor kLine(96, 106, 122);

// The window's own pastel colours (price bars), reused so the pictures match the panels.
const QColor kPastelBlue(164, 200, 221);
const QColor kPastelRose(228, 137, 160);
const QColor kPastelGreen(155, 213, 193);

// A tool button's tile: raised, or sunk while pressed.
void DrawTile(QPainter& p, bool pressed) {
  // The half-unit offset centres a 1-wide stroke on whole pixels: the right edge at 30.5 covers 30
  // to 31, the last column of a 31-wide picture.
  const QRectF outline(0.5, 0.5, 30, 31);
  QPainterPath shape;
  shape.addRoundedRect(outline, 4, 4);
  if (pressed) {
    // Dark at the top and lighter below, the reverse of the raised tile, which makes it look sunk.
    p.fillPath(shape, VerticalGradient(0, 32, QColor(184, 191, 201), QColor(220, 224, 230)));
    p.setPen(QPen(QColor(0, 0, 0, 46), 1));
    p.drawLine(QPointF(3, 1.5), QPointF(28, 1.5));
    p.drawLine(QPointF(1.5, 3), QPointF(1.5, 29));
    p.setPen(QPen(QColor(84, 94, 110), 1));
  } else {
    p.fillPath(shape, VerticalGradient(0, 32, QColor(251, 252, 253), QColor(206, 212, 220)));
    p.setPen(QPen(QColor(255, 255, 255, 210), 1));
    // Without this the inner highlight would be filled with whatever brush the painter holds.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline.adjusted(1, 1, -1, -1), 3, 3);
    p.setPen(QPen(QColor(116, 126, 142), 1));
  }
  // The outline uses the pen its branch set last, and goes on top of the inner edge lines.
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
}

// The glyph shifts with the pressed tile.
void DrawToolButton(QPainter& p, bool pressed, void (*glyph)(QPainter&)) {
  DrawTile(p, pressed);
  // Glyphs leave their own pen and brush behind; save and restore keep those and the shift from
  // leaking out.
  p.save();
  if (pressed) p.translate(1, 1);
  glyph(p);
  p.restore();
}

void DrawNotepad(QPainter& p) {
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(253, 253, 250));
  p.drawRoundedRect(QRectF(6.5, 6.5, 15, 20), 1.5, 1.5);
  for (int y = 11; y <= 23; y += 3) {
    p.fillRect(QRect(9, y, 10, 1), kPastelBlue);
  }
  // spiral rings along the top
  p.setPen(QPen(QColor(70, 80, 96), 1));
  p.setBrush(Qt::NoBrush);
  // Four rings, at x = 9, 12, 15 and 18, each crossing the sheet's top edge at 6.5.
  for (int x = 9; x <= 18; x += 3) {
    p.drawLine(QPointF(x + 0.5, 4.5), QPointF(x + 0.5, 8.5));
  }
  // a pencil leaning over the sheet
  p.save();
  // The pencil is drawn upright around its own origin, its point towards positive y, then turned
  // 32 degrees clockwise. The point at (0, 8) lands near (18.3, 21.8), on the sheet.
  p.translate(22.5, 15);
  p.rotate(32);
  p.setPen(QPen(QColor(112, 88, 44), 1));
  p.setBrush(QColor(219, 182, 96));
  p.drawRect(QRectF(-2, -9, 4, 12));
  p.setBrush(kPastelRose);
  p.drawRect(QRectF(-2, -11.5, 4, 2.5));
  p.setBrush(QColor(238, 220, 186));
  p.drawPolygon(QPolygonF({QPointF(-2, 3), QPointF(2, 3), QPointF(0, 8)}));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 66));
  // At y = 6 the wooden cone is 2 * (8 - 6) / 5 = 0.8 wide to each side, so the lead's edges run
  // along the cone's.
  p.drawPolygon(QPolygonF({QPointF(-0.8, 6), QPointF(0.8, 6), QPointF(0, 8)}));
  p.restore();
}

void DrawCalculator(QPainter& p) {
  p.setPen(QPen(QColor(50, 58, 72), 1));
  p.setBrush(VerticalGradient(4, 28, QColor(108, 120, 138), QColor(70, 80, 96)));
  p.drawRoundedRect(QRectF(8.5, 4.5, 14, 23), 2, 2);
  p.fillRect(QRect(10, 6, 11, 5), QColor(196, 214, 198));
  p.fillRect(QRect(14, 8, 6, 1), QColor(70, 88, 74));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      QColor key(234, 236, 239);
      // The right column is rose except for its bottom key, which is green. Keys are 3 wide at a
      // pitch of 4, so this column covers x = 18 to 20.
      if (column == 2) key = row == 3 ? kPastelGreen : kPastelRose;
      p.fillRect(QRect(10 + 4 * column, 12 + 4 * row, 3, 3), key);
    }
  }
}

void DrawFloppy(QPainter& p) {
  QPainterPath body;
  body.moveTo(6.5, 5.5);
  // The top edge stops 3 units short of the right side, which leaves the cut corner.
  body.lineTo(22.5, 5.5);
  body.lineTo(25.5, 8.5);
  body.lineTo(25.5, 26.5);
  body.lineTo(6.5, 26.5);
  body.closeSubpath();
  p.setPen(QPen(QColor(38, 50, 72), 1));
  p.setBrush(VerticalGradient(5, 27, QColor(86, 108, 142), QColor(56, 72, 100)));
  p.drawPath(body);
  p.fillRect(QRect(10, 6, 11, 7), QColor(208, 212, 218));
  p.fillRect(QRect(17, 7, 2, 5), QColor(70, 80, 96));
  p.fillRect(QRect(9, 16, 14, 10), QColor(247, 247, 243));
  p.fillRect(QRect(11, 19, 10, 1), kPastelBlue);
  p.fillRect(QRect(11, 22, 10, 1), kPastelBlue);
}

void DrawStatistics(QPainter& p) {
  // A radius of 9.5 around (15.5, 16.5) spans 6 to 25 across and 7 to 26 down, inside the tile.
  DrawPie(p, QPointF(15.5, 16.5), 9.5, 1.5);
}

// Shown on the statistics button while the chart is up: a table, meaning "back to the table".
void DrawTableGrid(QPainter& p) {
  const QRect grid(5, 8, 21, 17);
  p.fillRect(grid, QColor(252, 252, 252));
  p.fillRect(QRect(grid.left(), grid.top(), grid.width(), 4), QColor(148, 215, 237));
  // QRect's bottom() and right() are the last row and column inside it, so the closing lines stay
  // within the grid. The rows fall at 8, 12, 16, 20 and 24.
  for (int y : {grid.top(), grid.top() + 4, grid.top() + 8, grid.top() + 12, grid.bottom()}) {
    p.fillRect(QRect(grid.left(), y, grid.width(), 1), kLine);
  }
  for (int x : {grid.left(), grid.left() + 8, grid.left() + 14, grid.right()}) {
    p.fillRect(QRect(x, grid.top(), 1, grid.height()), kLine);
  }
}

void DrawClose(QPainter& p) {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0.5, 0.5, 14, 14), 3, 3);
  p.fillPath(shape, VerticalGradient(0, 15, QColor(128, 140, 158), QColor(84, 94, 110)));
  p.setPen(QPen(QColor(58, 66, 80), 1));
  p.drawPath(shape);
  p.setPen(QPen(QColor(250, 251, 252), 1.6, Qt::SolidLine, Qt::RoundCap));
  // Both strokes cross at (7.5, 7.5), the centre of the 15 x 15 picture.
  p.drawLine(QPointF(4.5, 4.5), QPointF(10.5, 10.5));
  p.drawLine(QPointF(10.5, 4.5), QPointF(4.5, 10.5));
}

}  // namespace

std::vector<Picture> ButtonPictures() {
  const auto tool = [](bool pressed, void (*glyph)(QPainter&)) {
    // Captured by value, so the stored function stays valid after this one returns.
    return [pressed, glyph](QPainter& p) { DrawToolButton(p, pressed, glyph); };
  };
  const QSize toolSize(31, 32);
  // The false after each size keeps the alpha channel, which leaves the area outside the rounded
  // corners transparent. "stat1" also passes false for pressed: it differs from "statistic" by its
  // glyph, not its tile.
  return {
      {"close", {15, 15}, false, DrawClose},
      {"notopad", toolSize, false, tool(false, DrawNotepad)},
      {"note1", toolSize, false, tool(true, DrawNotepad)},
      {"calculator", toolSize, false, tool(false, DrawCalculator)},
      {"calc1", toolSize, false, tool(true, DrawCalculator)},
      {"kamera", toolSize, false, tool(false, DrawFloppy)},
      {"disk1", toolSize, false, tool(true, DrawFloppy)},
      {"statistic", toolSize, false, tool(false, DrawStatistics)},
      {"stat1", toolSize, false, tool(false, DrawTableGrid)},
  };
}

void DrawIcon(QPainter& p) {
  p.fillRect(QRect(0, 0, 64, 64), VerticalGradient(0, 64, QColor(70, 92, 126), QColor(32, 44, 68)));
  p.setPen(QPen(QColor(110, 130, 160), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 63, 63));

  // a portfolio case
  p.setPen(QPen(QColor(206, 210, 216), 3));
  // The handle comes before the case, whose top at 19.5 covers the handle's lower end.
  p.drawRoundedRect(QRectF(23.5, 11.5, 17, 11), 3, 3);
  p.setPen(QPen(QColor(30, 40, 58), 1));
  p.setBrush(VerticalGradient(19, 54, QColor(236, 238, 241), QColor(178, 184, 194)));
  p.drawRoundedRect(QRectF(6.5, 19.5, 51, 34), 5, 5);
  p.fillRect(QRect(8, 31, 48, 1), QColor(150, 158, 170));
  p.fillRect(QRect(8, 32, 48, 1), QColor(248, 249, 250));
  p.setPen(QPen(QColor(90, 100, 116), 1));
  p.setBrush(QColor(200, 206, 214));
  // Drawn after the two seam lines at 31 and 32, so the clasp interrupts them.
  p.drawRoundedRect(QRectF(27.5, 28.5, 9, 7), 1.5, 1.5);

  // its contents: a pie on a white disc
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(QPointF(45, 47), 14, 14);
  // The pulled slice reaches 12 + 1.5 = 13.5 from the centre, still within the disc's 14.
  DrawPie(p, QPointF(45, 47), 12, 1.5);
}

}  // namespace pelm::pictures
