#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace pelm {

// Loads the picture at path for a screen of the given pixel ratio: above 1 it takes the NAME@2x
// variant beside it when there is one, at ratio 2 so that it keeps the 1x logical size. Only the
// chosen file is read. Null when the file cannot be read.
QPixmap LoadPicture(const QString& path, qreal screenRatio);

// A bitmap control: draws its picture and reports the mouse in its own coordinates.
// Qt grabs the mouse on a press, so moves and the release keep arriving here even when the
// pointer has left the control.
class PelmPicture : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
  // The picture's file; the design sets this one so that a 2x screen gets the 2x variant.
  Q_PROPERTY(QString source READ source WRITE setSource)
  Q_PROPERTY(bool tile READ tile WRITE setTile)

 public:
  explicit PelmPicture(QWidget* parent = nullptr);

  // A picture set by source() is read when it is first needed: hidden controls cost nothing at
  // start-up.
  const QPixmap& pixmap() const;
  void setPixmap(const QPixmap& pixmap);

  // Empty once a picture is set directly.
  const QString& source() const { return sourcePath_; }
  void setSource(const QString& path);

  // Repeat the picture over the whole control, from its top left corner; otherwise draw it once
  // at 0,0 at its own (logical) size. A picture whose rows are all alike, repeated down a control
  // of its width, fills it as stretching it would, and costs a copy of rows instead of a scaled
  // drawing of every pixel.
  bool tile() const { return tiled_; }
  void setTile(bool on);

  // Something acts on its click: it is a button, not a mere picture.
  bool Clickable() const;

 signals:
  void mousePressed(Qt::MouseButton button, QPoint pos);
  void mouseMoved(QPoint pos);
  void mouseReleased(Qt::MouseButton button, QPoint pos);
  // A left press released over the control; comes before mouseReleased.
  void clicked();
  // Comes before the mousePressed of the second press.
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  mutable QPixmap picture_;
  mutable bool pending_ = false;  // source set, not read yet
  QString sourcePath_;
  bool tiled_ = false;
  // Set by a plain left press only: the press that completes a double click arms no click, so a
  // double click gives one click, not two.
  bool clickArmed_ = false;
};

}  // namespace pelm
