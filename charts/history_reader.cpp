#include "charts/history_reader.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "charts/history_series.h"

namespace pelm {

// What a reading thread shares with its reader. The thread outlives a dropped run, so it never
// touches the reader except under `lock` while `reader` is still set.
struct HistoryReader::Run {
  std::atomic<bool> stop{false};
  std::mutex lock;
  HistoryReader* reader = nullptr;
  // The result, kept for Await as well as sent through the event loop.
  std::condition_variable arrived;
  std::optional<HistoryChartData> data;
};

namespace {

// Reading threads still running, dropped ones included.
std::atomic<int> liveThreads{0};
// How long the end of a reader waits for them: a dropped read stops after its current file,
// and the program's end must not pull the ground from under it.
constexpr auto kEndWait = std::chrono::seconds(3);

}  // namespace

HistoryReader::HistoryReader(QObject* parent) : QObject(parent) {}

HistoryReader::~HistoryReader() {
  Cancel();
  const auto deadline = std::chrono::steady_clock::now() + kEndWait;
  while (liveThreads > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void HistoryReader::Start(const QString& folder, const Portfolio& portfolio, const QDateTime& now,
                          std::function<void(const HistoryChartData&)> done) {
  Cancel();
  auto run = std::make_shared<Run>();
  run->reader = this;
  current_ = run;
  done_ = std::move(done);
  // A copy's tables have no listener, and Qt's texts are safe to share between threads.
  ++liveThreads;
  std::thread([run, folder, portfolio, now] {
    const HistoryChartData data = ReadHistoryChart(folder, portfolio, now, &run->stop);
    {
      const std::lock_guard<std::mutex> guard(run->lock);
      run->data = data;
      run->arrived.notify_all();
      if (run->reader != nullptr && !run->stop) {
        HistoryReader* reader = run->reader;
        QMetaObject::invokeMethod(
            reader, [reader, run, data] { reader->Finish(run, data); }, Qt::QueuedConnection);
      }
    }
    --liveThreads;
  }).detach();
}

void HistoryReader::Cancel() {
  if (!current_) return;
  current_->stop = true;
  {
    const std::lock_guard<std::mutex> guard(current_->lock);
    current_->reader = nullptr;
  }
  current_.reset();
  done_ = nullptr;
}

bool HistoryReader::Await(std::chrono::milliseconds wait) {
  const std::shared_ptr<Run> run = current_;
  if (!run) return false;
  HistoryChartData data;
  {
    std::unique_lock<std::mutex> guard(run->lock);
    if (!run->arrived.wait_for(guard, wait, [&] { return run->data.has_value(); })) return false;
    data = *run->data;
  }
  // The queued delivery finds the run finished and drops itself.
  Finish(run, data);
  return true;
}

void HistoryReader::Finish(const std::shared_ptr<Run>& run, const HistoryChartData& data) {
  if (run != current_) return;  // dropped after its result was already on its way
  current_.reset();
  const auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(data);
}

}  // namespace pelm
