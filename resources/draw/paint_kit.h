#pragma once

// What the picture families share: how a picture is described, the title's font, the gradient
// they all use and the small pie that marks the program.

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>

namespace pelm::pictures {

struct Picture {
  QString name;
  QSize size;
  bool opaque;  // written without an alpha channel
  std::function<void(QPainter&)> draw;
};

// The font of the window's title label.
QFont TitleFont();

QLinearGradient VerticalGradient(qreal top, qreal bottom, const QColor& from, const QColor& to);

// Three slices in the panels' colours, the smallest pulled out from the centre by `pullOut`.
void DrawPie(QPainter& p, const QPointF& centre, qreal radius, qreal pullOut);

}  // namespace pelm::pictures
