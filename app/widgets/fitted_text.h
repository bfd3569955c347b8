#pragma once

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace pelm {

// A one-line text too wide for its room is drawn in the same face squeezed horizontally; below
// this share of its natural width it would no longer read, so it is squeezed this far and cut,
// with an ellipsis to say so.
constexpr double kMinTextStretch = 0.55;

struct FittedText {
  QString Text;        // what is drawn: the whole text, or its beginning and "…"
  double Stretch = 1;  // horizontal scale it is drawn at
  double Width = 0;    // drawn width in pixels
  bool Whole = true;   // Text is the whole text

  // Drawn some other way than the text would be in a room wide enough.
  bool Altered() const { return Stretch < 1 || !Whole; }
};

// What fitting asks of a face: the width of a text, and its beginning cut to a width with "…".
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double Advance(const QString& text) const = 0;
  virtual QString Elided(const QString& text, double width) const = 0;
};

// Only a beginning that the room can show is ever measured: a text of megabytes costs what its
// first few thousand characters do.
FittedText FitText(const QString& text, const TextMeasure& measure, double room);
FittedText FitText(const QString& text, const QFontMetricsF& metrics, double room);

// Draws the fitted text from the left edge of `rect` (the flags' vertical alignment applies);
// a text that was not altered is drawn exactly as drawText would draw it.
void DrawFittedText(QPainter& painter, const QRectF& rect, int flags, const FittedText& fit);

// The room of a text placed at `widget`: up to the next label or edit box beside it on its line,
// or else to the inner edge of the band (a filled rectangle) it lies on, less `gap` so that two
// texts never touch. -1 when nothing bounds it.
int RoomBeside(const QWidget& widget, int gap);

// A label that takes its text's width, up to its room, and squeezes a text wider than the room
// into it. Hovering a squeezed or cut text shows the whole of it, unless a tooltip is set.
class FittedLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(int room READ room WRITE setRoom)

 public:
  explicit FittedLabel(QWidget* parent = nullptr);

  // The widest the text may be drawn; a negative room is unlimited.
  int room() const { return room_; }
  void setRoom(int width);

  // Sets the text and sizes the label to it.
  void SetCaption(const QString& text);

  FittedText Fit() const;
  // What hovering shows: the tooltip if one is set, else the whole text when it had to be
  // altered, else nothing.
  QString HoverText() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void SizeToText();
  int room_ = -1;

  // The last fitting and what it was made for: sizing and drawing the same text in the same room
  // and face measure it once.
  struct Fitting {
    QString text;
    int room = 0;
    QFont font;
    int dpi = 0;
    FittedText fit;
  };
  mutable std::optional<Fitting> fitting_;
};

// An edit box that shows its text from the beginning and squeezes a text wider than the box into
// it, unless the user is typing in it: having the focus is not yet typing. Escape while typing
// brings back the text the box had before.
class FittedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FittedLineEdit(QWidget* parent = nullptr);

  // Where the text is drawn, as the edit box itself draws it.
  QRectF TextRect() const;
  FittedText Fit() const;
  QString HoverText() const;

 protected:
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void StartTyping(const QString& before);
  void StopTyping();

  bool typing_ = false;
  QString before_;  // the text when typing began
};

}  // namespace pelm
