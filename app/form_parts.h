#pragma once

#include <QHash>
#include <QLabel>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "app/environment.h"
#include "app/widgets/fitted_text.h"
#include "charts/chart_colors.h"
#include "portfolio/errors.h"

class QWidget;

namespace pelm {

// Runs a handler; an error it raises is shown in the error box and goes no further. Every view
// runs its handlers through one, so no exception crosses the event loop.
class Guard {
 public:
  explicit Guard(std::shared_ptr<MessageBoxes> boxes) : boxes_(std::move(boxes)) {}

  template <typename Handler>
  bool operator()(Handler&& handler) const {
    try {
      handler();
      return true;
    } catch (const PelmError& error) {
      boxes_->ShowError(ErrorBoxText(error));
    } catch (const std::exception& error) {
      boxes_->ShowError(ErrorBoxText(QString::fromLocal8Bit(error.what())));
    }
    return false;
  }

  const std::shared_ptr<MessageBoxes>& Boxes() const { return boxes_; }

 private:
  std::shared_ptr<MessageBoxes> boxes_;
};

// The controls the design puts in a group (its "group" property): those that appear, hide or
// move together.
class ControlGroups {
 public:
  explicit ControlGroups(const QWidget& form);
  const QList<QWidget*>& operator[](const char* name) const;
  // Takes in the grouped controls among `controls` and their children.
  void Add(const QList<QWidget*>& controls);

 private:
  QHash<QString, QList<QWidget*>> groups_;
};

inline constexpr char kTableViewGroup[] = "tableView";
inline constexpr char kChartBlockGroup[] = "chartBlock";
inline constexpr char kDividendPanelGroup[] = "dividendPanel";
inline constexpr char kToolColumnGroup[] = "toolColumn";

// Builds a part of the window kept in a design of its own (`setup` runs its setupUi on the form)
// and gives its controls the places they would have had in one design: in the stacking, under the
// first existing control their "stackUnder" names (on top when none does); in the Tab order,
// after the first one their "tabAfter" names. A control without the property follows the one
// before it. The grouped controls join `groups`.
void AddPart(QWidget& form, ControlGroups& groups, const std::function<void(QWidget*)>& setup);

void SetTextColor(QWidget* widget, ColorRef color);
// Labels size themselves to their text (they have no frame, margin or indent).
void SetCaption(QLabel* label, const QString& text);
inline void SetCaption(FittedLabel* label, const QString& text) {
  label->SetCaption(text);
}

}  // namespace pelm
