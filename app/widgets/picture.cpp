#include "picture.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <utility>

#include "repaint.h"

namespace pelm {

namespace {

// Reads a picture in the format its suffix names. Without format detection Qt does not load every
// image plugin to ask whether it can read the file, which would cost several milliseconds at start.
QImage ReadPicture(const QString& path) {
  QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// A picture with a click is a button to a screen reader, pressed by its press action; the others
// are graphics. Name and description come from the picture's accessible name and tooltip, the
// shortcut from its "shortcut" property.
class PictureAccessible : public QAccessibleWidget {
 public:
  explicit PictureAccessible(PelmPicture* picture) : QAccessibleWidget(picture) {}

  QAccessible::Role role() const override {
    return static_cast<const PelmPicture*>(widget())->Clickable() ? QAccessible::Button
                                                                  : QAccessible::Graphic;
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Accelerator) return widget()->property("shortcut").toString();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    if (role() != QAccessible::Button) return QAccessibleWidget::actionNames();
    return QAccessibleWidget::actionNames() << pressAction();
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && role() == QAccessible::Button) {
      emit static_cast<PelmPicture*>(widget())->clicked();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const QString shortcut = text(QAccessible::Accelerator);
    if (action == pressAction() && !shortcut.isEmpty()) return {shortcut};
    return QAccessibleWidget::keyBindingsForAction(action);
  }
};

QAccessibleInterface* PictureAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("pelm::PelmPicture") && object != nullptr) {
    return new PictureAccessible(static_cast<PelmPicture*>(object));
  }
  return nullptr;
}

}  // namespace

QPixmap LoadPicture(const QString& path, qreal screenRatio) {
  if (screenRatio > 1) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const bool hasSuffix = dot > path.lastIndexOf(u'/');
    const QString doublePath = hasSuffix ? path.left(dot) + QStringLiteral("@2x") + path.mid(dot)
                                         : path + QStringLiteral("@2x");
    // Only a lookup: of the two files just the chosen one is read and decoded.
    if (QFile::exists(doublePath)) {
      QImage image = ReadPicture(doublePath);
      if (!image.isNull()) {
        // Set on the image: on the pixmap it would first copy pixels the pixmap shares.
        image.setDevicePixelRatio(2);
        return QPixmap::fromImage(std::move(image));
      }
    }
  }
  return QPixmap::fromImage(ReadPicture(path));
}

PelmPicture::PelmPicture(QWidget* parent) : QWidget(parent) {
  static const bool accessible = [] {
    QAccessible::installFactory(PictureAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessible);
}

bool PelmPicture::Clickable() const {
  return isSignalConnected(QMetaMethod::fromSignal(&PelmPicture::clicked));
}

const QPixmap& PelmPicture::pixmap() const {
  if (pending_) {
    // The largest ratio of any screen, so that the picture stays crisp wherever the window goes.
    picture_ = LoadPicture(sourcePath_, qApp->devicePixelRatio());
    pending_ = false;
  }
  return picture_;
}

void PelmPicture::setPixmap(const QPixmap& pixmap) {
  picture_ = pixmap;
  pending_ = false;
  sourcePath_.clear();
  update();
}

void PelmPicture::setSource(const QString& path) {
  picture_ = QPixmap();
  pending_ = true;
  sourcePath_ = path;
  update();
}

void PelmPicture::setTile(bool on) {
  SetAndRepaint(*this, tiled_, on);
}

void PelmPicture::paintEvent(QPaintEvent*) {
  if (pixmap().isNull()) return;
  QPainter painter(this);
  if (!tiled_) {
    painter.drawPixmap(QPoint(0, 0), picture_);
    return;
  }
  // One copy after another: a tiled fill of a large control would hand its rows to helper
  // threads, which cost more to start than the copies do.
  const QSizeF tile = picture_.deviceIndependentSize();
  for (qreal y = 0; y < height(); y += tile.height()) {
    for (qreal x = 0; x < width(); x += tile.width()) painter.drawPixmap(QPointF(x, y), picture_);
  }
}

void PelmPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) clickArmed_ = true;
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
    const bool click = clickArmed_ && rect().contains(pos);
    clickArmed_ = false;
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
