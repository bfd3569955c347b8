#pragma once

#include <QWidget>

namespace pelm {

// A raised line along the top or bottom edge of its box: a highlight line over a shadow line.
class PelmBevel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(Edge edge READ edge WRITE setEdge)

 public:
  enum Edge { Top, Bottom };
  Q_ENUM(Edge)

  explicit PelmBevel(QWidget* parent = nullptr);

  Edge edge() const { return side_; }
  void setEdge(Edge edge);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Edge side_ = Top;
};

}  // namespace pelm
