#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "charts/history_chart.h"
#include "portfolio/portfolio.h"

namespace pelm {

// Reads the snapshot history on a thread of its own, so that the window keeps answering while
// thousands of files are read. The result comes back on the reader's thread. Starting another
// read, Cancel() or the reader's end drops the running one: it stops after the file it is in,
// and nothing of it arrives.
class HistoryReader : public QObject {
 public:
  explicit HistoryReader(QObject* parent = nullptr);
  ~HistoryReader() override;

  // Reads `folder` with a copy of the portfolio as it is now; `done` gets the chart's data.
  void Start(const QString& folder, const Portfolio& portfolio, const QDateTime& now,
             std::function<void(const HistoryChartData&)> done);
  void Cancel();
  // Waits up to `wait` for the running read; when it is over, `done` gets its data now, not from
  // the event loop, and this returns true.
  bool Await(std::chrono::milliseconds wait);
  bool Reading() const { return current_ != nullptr; }

 private:
  struct Run;
  void Finish(const std::shared_ptr<Run>& run, const HistoryChartData& data);

  std::shared_ptr<Run> current_;
  std::function<void(const HistoryChartData&)> done_;
};

}  // namespace pelm
