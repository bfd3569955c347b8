#pragma once

#include <QHash>
#include <QLabel>
#include <QList>
#include <QString>
#include <exception>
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

 private:
  QHash<QString, QList<QWidget*>> groups_;
};

inline constexpr char kTableViewGroup[] = "tableView";
inline constexpr char kChartBlockGroup[] = "chartBlock";
inline constexpr char kDividendPanelGroup[] = "dividendPanel";
inline constexpr char kToolColumnGroup[] = "toolColumn";

void SetTextColor(QWidget* widget, ColorRef color);
// Labels size themselves to their text (they have no frame, margin or indent).
void SetCaption(QLabel* label, const QString& text);
inline void SetCaption(FittedLabel* label, const QString& text) {
  label->SetCaption(text);
}

}  // namespace pelm
