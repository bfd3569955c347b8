#include "caret_rest.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace pelm {

CaretRest::CaretRest(QObject* parent, int restAfterMs)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  restTimer_.setSingleShot(true);
  restTimer_.setInterval(restAfterMs);
  connect(&restTimer_, &QTimer::timeout, this, &CaretRest::Rest);
  qApp->installEventFilter(this);
  restTimer_.start();
}

CaretRest::~CaretRest() {
  if (resting_) QApplication::setCursorFlashTime(flashTime_);
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
      Wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CaretRest::Wake() {
  if (resting_) {
    resting_ = false;
    // Edit boxes restart their blink when the flash time changes.
    QApplication::setCursorFlashTime(flashTime_);
  }
  restTimer_.start();
}

void CaretRest::Rest() {
  resting_ = true;
  // A flash time of 0 draws the caret lit and starts no blink timer.
  QApplication::setCursorFlashTime(0);
}

}  // namespace pelm
