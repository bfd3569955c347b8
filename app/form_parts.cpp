/*
 * Helps assemble a window from several designs and look up its controls by group. AddPart compares
 * the form's direct children before and after a setup to find the new ones, then places them in
 * the stacking and the Tab order by their properties and adds them to the groups. Two small
 * helpers set a text colour and a label's caption.
 */
#include "app/form_parts.h"

#include <QPalette>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace pelm {

namespace {

QList<QWidget*> OwnControls(const QWidget& form) {
  return form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first of the controls `names` (separated by spaces) that the form has.
QWidget* FirstPresent(const QWidget& form, const QString& names) {
  for (const QString& name : names.split(u' ', Qt::SkipEmptyParts)) {
    if (auto* w = form.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) return w;
  }
  return nullptr;
}

}  // namespace

ControlGroups::ControlGroups(const QWidget& form) {
  Add(OwnControls(form));
}

// Looks at the given controls and all their descendants. Controls are appended without a check for
// repeats, so adding one twice would list it twice.
void ControlGroups::Add(const QList<QWidget*>& controls) {
  for (QWidget* top : controls) {
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* control : all) {
      const QString group = control->property("group").toString();
      if (!group.isEmpty()) groups_[group].append(control);
    }
  }
}

// An unknown name gives an empty list. The reference points into groups_, so do not hold it across
// a later Add.
const QList<QWidget*>& ControlGroups::operator[](const char* name) const {
  static const QList<QWidget*> kNone;
  const auto found = groups_.constFind(QLatin1String(name));
  return found == groups_.cend() ? kNone : *found;
}

void AddPart(QWidget& form, ControlGroups& groups, const std::function<void(QWidget*)>& setup) {
  const QList<QWidget*> before = OwnControls(form);
  setup(&form);
  QList<QWidget*> part = OwnControls(form);
  part.erase(std::remove_if(part.begin(), part.end(),
                            [&before](QWidget* w) { return before.contains(w); }),
             part.end());

  QWidget* under = nullptr;
  for (QWidget* w : part) {
    const QVariant names = w->property("stackUnder");
    // Names that match nothing reset the anchor to null, and the control is raised to the top
    // instead.
    if (names.isValid()) under = FirstPresent(form, names.toString());
    if (under != nullptr) {
      // Goes directly below the anchor, so order is kept: A and then B under X end up as A, B, X
      // from the bottom.
      w->stackUnder(under);
    } else {
      w->raise();
    }
  }

  // The part's own Tab order is its design's; it joins the window's where it says.
  const QSet<QWidget*> own(part.cbegin(), part.cend());
  const auto inPart = [&own](QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
      if (own.contains(w)) return true;
    }
    return false;
  };
  // Collected before any setTabOrder call, since those calls rearrange the very chain being
  // walked. The chain is circular and ends back at the form.
  QList<QWidget*> tabbed;
  for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && inPart(w)) tabbed << w;
  }
  QWidget* after = nullptr;
  for (QWidget* w : tabbed) {
    const QVariant names = w->property("tabAfter");
    if (names.isValid()) after = FirstPresent(form, names.toString());
    if (after != nullptr) QWidget::setTabOrder(after, w);
    // The next control follows this one: p with "tabAfter" X, then q without it, gives X, p, q.
    after = w;
  }

  groups.Add(part);
}

void SetTextColor(QWidget* widget, ColorRef color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  widget->setPalette(palette);
}

void SetCaption(QLabel* label, const QString& text) {
  label->setText(text);
  // Only the width follows the text; the height stays.
  label->resize(label->fontMetrics().horizontalAdvance(text), label->height());
}

}  // namespace pelm
