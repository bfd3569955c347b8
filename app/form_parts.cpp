#include "app/form_parts.h"

#include <QPalette>
#include <QWidget>

namespace pelm {

ControlGroups::ControlGroups(const QWidget& form) {
  for (QWidget* control : form.findChildren<QWidget*>()) {
    const QString group = control->property("group").toString();
    if (!group.isEmpty()) groups_[group].append(control);
  }
}

const QList<QWidget*>& ControlGroups::operator[](const char* name) const {
  static const QList<QWidget*> kNone;
  const auto found = groups_.constFind(QLatin1String(name));
  return found == groups_.cend() ? kNone : *found;
}

void SetTextColor(QWidget* widget, ColorRef color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget->setPalette(palette);
}

void SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  label->resize(label->fontMetrics().horizontalAdvance(text), label->height());
}

}  // namespace pelm
