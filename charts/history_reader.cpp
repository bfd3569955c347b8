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

// Reading threads still running, dropped ones included, and the signal that one has ended.
// Never destroyed: a thread left running at the program's end may still count itself out.
struct LiveThreads {
  std::mutex lock;
  std::condition_variable ended;
  int count = 0;
};

LiveThreads& Live() {
  static LiveThreads* const live = new LiveThreads;
  return *live;
}

// How long the end of a reader waits for them: a dropped read stops after its current file,
// and the program's end must not pull the ground from under it.
constexpr auto kEndWait = std::chrono::seconds(3);

}  // namespace

HistoryReader::HistoryReader(QObject* parent) : QObject(parent) {}

HistoryReader::~HistoryReader() {
  Cancel();
  LiveThreads& live = Live();
  std::unique_lock<std::mutex> guard(live.lock);
  live.ended.wait_for(guard, kEndWait, [&] { return live.count == 0; });
}

void HistoryReader::Start(const QString& folder, const Portfolio& portfolio, const QDateTime& now,
                          std::function<void(const HistoryChartData&)> done) {
  Cancel();
  auto run = std::make_shared<Run>();
  run->reader = this;
  current_ = run;
  done_ = std::move(done);
  // A copy's tables have no listener, and Qt's texts are safe to share between threads.
  {
    LiveThreads& live = Live();
    const std::lock_guard<std::mutex> guard(live.lock);
    ++live.count;
  }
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
    LiveThreads& live = Live();
    {
      const std::lock_guard<std::mutex> guard(live.lock);
      --live.count;
    }
    live.ended.notify_all();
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
