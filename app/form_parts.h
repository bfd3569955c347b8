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

// A part of the window in a design of its own (`Design`, the class uic makes of it), built with
// AddPart the first time it is looked at, so that the start does not pay for it; `built` then
// readies it for its view.
template <typename Design>
class PartOnDemand {
 public:
  PartOnDemand(QWidget& form, ControlGroups& groups, std::function<void(Design&)> built)
      : form_(form), groups_(groups), built_(std::move(built)) {}

  // Building adds controls, not state: a look from a const function may build it.
  Design& Get() const {
    if (!design_) {
      design_ = std::make_unique<Design>();
      AddPart(form_, groups_, [this](QWidget* form) { design_->setupUi(form); });
      built_(*design_);
    }
    return *design_;
  }
  bool Built() const { return design_ != nullptr; }

 private:
  QWidget& form_;
  ControlGroups& groups_;
  std::function<void(Design&)> built_;
  mutable std::unique_ptr<Design> design_;
};

void SetTextColor(QWidget* widget, ColorRef color);
// Labels size themselves to their text (they have no frame, margin or indent).
void SetCaption(QLabel* label, const QString& text);
inline void SetCaption(FittedLabel* label, const QString& text) {
  label->SetCaption(text);
}

}  // namespace pelm
