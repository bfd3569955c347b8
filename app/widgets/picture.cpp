#include "picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "repaint.h"

namespace pelm {

PelmPicture::PelmPicture(QWidget* parent) : QWidget(parent) {}

void PelmPicture::setPixmap(const QPixmap& pixmap) {
  picture = pixmap;
  update();
}

void PelmPicture::setStretch(bool on) {
  SetAndRepaint(*this, stretched, on);
}

void PelmPicture::paintEvent(QPaintEvent*) {
  if (picture.isNull()) return;
  QPainter painter(this);
  if (stretched)
    painter.drawPixmap(rect(), picture);
  else
    painter.drawPixmap(QPoint(0, 0), picture);
}

void PelmPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) clickArmed = true;
  emit mousePressed(event->button(), event->position().toPoint());
}

void PelmPicture::mouseDoubleClickEvent(QMouseEvent* event) {
  emit doubleClicked();
  emit mousePressed(event->button(), event->position().toPoint());
}

void PelmPicture::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) return;
  emit mouseMoved(event->position().toPoint());
}

void PelmPicture::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    const bool click = clickArmed && rect().contains(pos);
    clickArmed = false;
    if (click) {
      // A click may close and delete the window this control belongs to.
      const QPointer<PelmPicture> alive(this);
      emit clicked();
      if (!alive) return;
    }
  }
  emit mouseReleased(event->button(), pos);
}

}  // namespace pelm
