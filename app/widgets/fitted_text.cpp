#include "fitted_text.h"

#include "shape.h"

#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <cmath>

namespace pelm {

namespace {

// How much of a text is shaped first to see whether it fits (a few lines' worth of narrow
// characters), and how much of it a tooltip shows at most.
constexpr qsizetype kFitChunk = 512;
constexpr qsizetype kHoverTextLimit = 2000;

// Shows the hover text of a widget, or hides a tooltip left from elsewhere when there is none.
bool ShowHoverText(QWidget* widget, QEvent* event, const QString& text) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
  }
  return true;
}

QString HoverTextOf(const QWidget& widget, const QString& text, const FittedText& fit) {
  if (!widget.toolTip().isEmpty()) return widget.toolTip();
  if (!fit.Altered()) return {};
  // A tooltip of megabytes would fill the screen and take seconds to lay out.
  if (text.size() <= kHoverTextLimit) return text;
  const qsizetype keep = kHoverTextLimit - (text[kHoverTextLimit - 1].isHighSurrogate() ? 1 : 0);
  return text.left(keep) + u'…';
}

// A figure is heard with what it is: its accessible name, then its text ("всего на бирже:
// 312 450,75"); without a name, its text alone.
class FittedLabelAccessible : public QAccessibleWidget {
 public:
  explicit FittedLabelAccessible(QWidget* label)
      : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    const auto* label = static_cast<const QLabel*>(widget());
    const QString name = label->accessibleName();
    return name.isEmpty() ? label->text() : name + QStringLiteral(": ") + label->text();
  }
};

QAccessibleInterface* FittedLabelAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("pelm::FittedLabel") && object != nullptr) {
    return new FittedLabelAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

FittedText FitText(const QString& text, const TextMeasure& measure, double room) {
  if (room >= 0) {
    // The beginning grows only while it stays narrow (characters of no width).
    const double widest = room / kMinTextStretch;
    for (qsizetype take = kFitChunk; take < text.size(); take *= 4) {
      qsizetype cut = take;
      if (text[cut - 1].isHighSurrogate()) --cut;
      const QString beginning = text.left(cut);
      if (measure.Advance(beginning) <= widest) continue;
      FittedText fit;
      fit.Text = measure.Elided(beginning, widest);
      fit.Stretch = kMinTextStretch;
      fit.Width = std::min(room, measure.Advance(fit.Text) * kMinTextStretch);
      fit.Whole = false;
      return fit;
    }
  }
  FittedText fit{text, 1, measure.Advance(text), true};
  if (room < 0 || fit.Width <= room) return fit;
  if (fit.Width * kMinTextStretch <= room) {
    fit.Stretch = room / fit.Width;
    fit.Width = room;
    return fit;
  }
  fit.Text = measure.Elided(text, room / kMinTextStretch);
  fit.Stretch = kMinTextStretch;
  fit.Width = std::min(room, measure.Advance(fit.Text) * kMinTextStretch);
  fit.Whole = false;
  return fit;
}

FittedText FitText(const QString& text, const QFontMetricsF& metrics, double room) {
  class FontMeasure : public TextMeasure {
   public:
    explicit FontMeasure(const QFontMetricsF& metrics) : metrics_(metrics) {}
    double Advance(const QString& text) const override { return metrics_.horizontalAdvance(text); }
    QString Elided(const QString& text, double width) const override {
      return metrics_.elidedText(text, Qt::ElideRight, width);
    }

   private:
    const QFontMetricsF& metrics_;
  };
  return FitText(text, FontMeasure(metrics), room);
}

int RoomBeside(const QWidget& widget, int gap) {
  const QWidget* parent = widget.parentWidget();
  if (parent == nullptr) return -1;
  const QRect own = widget.geometry();
  int end = -1;
  const auto bound = [&end](int x) { end = end < 0 ? x : std::min(end, x); };
  for (const QObject* child : parent->children()) {
    const auto* other = qobject_cast<const QWidget*>(child);
    if (other == nullptr || other == &widget) continue;
    const QRect r = other->geometry();
    const bool text = qobject_cast<const QLabel*>(other) || qobject_cast<const QLineEdit*>(other);
    if (text && r.left() > own.left() && r.top() < own.bottom() + 1 && r.bottom() + 1 > own.top()) {
      bound(r.left());
    } else if (qobject_cast<const PelmShape*>(other) && r.contains(own.topLeft())) {
      // Inside its one-pixel outline.
      bound(r.right());
    }
  }
  return end < 0 ? -1 : std::max(0, end - gap - own.left());
}

void DrawFittedText(QPainter& painter, const QRectF& rect, int flags, const FittedText& fit) {
  if (!fit.Altered()) {
    painter.drawText(rect, flags, fit.Text);
    return;
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.translate(rect.left(), 0);
  painter.scale(fit.Stretch, 1);
  painter.drawText(QRectF(0, rect.top(), rect.width() / fit.Stretch, rect.height()),
                   (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft, fit.Text);
  painter.restore();
}

// --- FittedLabel ------------------------------------------------------------------------------

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) {
  static const bool accessible = [] {
    QAccessible::installFactory(FittedLabelAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessible);
}

void FittedLabel::setRoom(int width) {
  room_ = width;
  SizeToText();
  update();
}

void FittedLabel::SetCaption(const QString& text) {
  setText(text);
  SizeToText();
}

void FittedLabel::SizeToText() {
  const FittedText fit = Fit();
  // A text that fits takes the width it always took: its advance rounded to whole pixels, which
  // is what QFontMetrics gives for it.
  const int width = static_cast<int>(fit.Altered() ? std::ceil(fit.Width) : std::round(fit.Width));
  resize(width, height());
}

FittedText FittedLabel::Fit() const {
  const QMargins m = contentsMargins();
  const int margins = m.left() + m.right() + 2 * std::max(margin(), 0);
  const int room = room_ < 0 ? -1 : room_ - margins;
  const QString shown = text();
  const QFont face = font();
  const int dpi = logicalDpiY();
  if (!fitting_ || fitting_->room != room || fitting_->dpi != dpi || fitting_->text != shown ||
      fitting_->font != face) {
    fitting_ = Fitting{shown, room, face, dpi, FitText(shown, QFontMetricsF(face, this), room)};
  }
  return fitting_->fit;
}

QString FittedLabel::HoverText() const {
  return HoverTextOf(*this, text(), Fit());
}

bool FittedLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return ShowHoverText(this, event, HoverText());
  return QLabel::event(event);
}

void FittedLabel::paintEvent(QPaintEvent* event) {
  const FittedText fit = Fit();
  if (!fit.Altered()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  const int vertical = alignment() & Qt::AlignVertical_Mask;
  DrawFittedText(painter, contentsRect().marginsRemoved({margin(), margin(), margin(), margin()}),
                 vertical | Qt::TextSingleLine, fit);
}

// --- FittedLineEdit ---------------------------------------------------------------------------

FittedLineEdit::FittedLineEdit(QWidget* parent) : QLineEdit(parent) {
  // Text set from outside puts the cursor at its end, which scrolls the beginning away.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!hasFocus()) setCursorPosition(0);
  });
}

QRectF FittedLineEdit::TextRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()
                             ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                             .marginsRemoved(textMargins());
  constexpr int kHorizontalMargin = 2;  // the edit box's own, between its contents and the text
  return QRectF(contents).adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

FittedText FittedLineEdit::Fit() const {
  return FitText(text(), QFontMetricsF(font(), this), TextRect().width());
}

QString FittedLineEdit::HoverText() const {
  return HoverTextOf(*this, text(), Fit());
}

bool FittedLineEdit::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) return ShowHoverText(this, event, HoverText());
  return QLineEdit::event(event);
}

void FittedLineEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  StopTyping();
}

void FittedLineEdit::StartTyping(const QString& before) {
  if (typing_) return;
  typing_ = true;
  before_ = before;
  update();
}

void FittedLineEdit::StopTyping() {
  typing_ = false;
  setCursorPosition(0);
  update();
}

void FittedLineEdit::keyPressEvent(QKeyEvent* event) {
  if (typing_ && event->key() == Qt::Key_Escape) {
    setText(before_);
    StopTyping();
    event->accept();
    return;
  }
  const QString wasText = text();
  const int wasCursor = cursorPosition();
  const bool wasSelected = hasSelectedText();
  QLineEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    StopTyping();
  } else if (text() != wasText || cursorPosition() != wasCursor ||
             hasSelectedText() != wasSelected) {
    // Whatever the box took: a character, a deletion or a move of the cursor.
    StartTyping(wasText);
  }
}

void FittedLineEdit::mousePressEvent(QMouseEvent* event) {
  // The cursor goes where the box, not squeezed, has the clicked character.
  StartTyping(text());
  QLineEdit::mousePressEvent(event);
}

void FittedLineEdit::paintEvent(QPaintEvent* event) {
  const FittedText fit = Fit();
  if (typing_ || !fit.Altered()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setFont(font());
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  if (hasSelectedText()) {
    // Selected whole on entering with Tab: typing replaces it, so show that it is.
    QRectF marked = TextRect();
    marked.setWidth(fit.Width);
    painter.fillRect(marked, palette().color(group, QPalette::Highlight));
    painter.setPen(palette().color(group, QPalette::HighlightedText));
  } else {
    painter.setPen(palette().color(group, QPalette::Text));
  }
  DrawFittedText(painter, TextRect(), Qt::AlignVCenter | Qt::TextSingleLine, fit);
}

}  // namespace pelm
