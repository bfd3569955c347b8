#pragma once

#include <QString>

#include "app/environment.h"
#include "portfolio/portfolio.h"

class QWidget;

namespace pelm {

// The report from the window: saved as PDF or CSV by the name the save dialog gives (Ctrl+E),
// or printed through the print dialog (Ctrl+P). Both work on a recalculated copy of the
// portfolio, so the window and its file stay as they are. Failures throw PelmError.
class ReportActions {
 public:
  ReportActions(QWidget& window, const Portfolio& portfolio, const Environment& env);

  void Export();
  void Print();

 private:
  QWidget& window_;
  const Portfolio& portfolio_;
  const Environment& env_;
};

}  // namespace pelm
