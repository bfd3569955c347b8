/*
 * Declares a widget that keeps two colours and an outline flag as Qt properties. The setters only
 * store a value and ask for a repaint; paintEvent reads the fields when it draws.
 */
#pragma once

#include <QColor>
#include <QWidget>

namespace pelm {

// A filled rectangle with an optional one-pixel outline drawn inside its bounds.
class PelmShape : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)
  Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)
  Q_PROPERTY(bool penVisible READ penVisible WRITE setPenVisible)

 public:
  explicit PelmShape(QWidget* parent = nullptr);

  QColor brushColor() const { return brush_; }
  void setBrushColor(const QColor& color);
  QColor penColor() const { return pen_; }
  void setPenColor(const QColor& color);
  bool penVisible() const { return outlined_; }
  void setPenVisible(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Until a setter is called, a shape is white with a black outline.
  QColor brush_ = Qt::white;
  QColor pen_ = Qt::black;
  bool outlined_ = true;
};

}  // namespace pelm
