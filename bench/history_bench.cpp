// Times what choosing the snapshot history costs: reading and recalculating every snapshot of a
// folder, and everything from there to the chart drawn, on folders of 10, 100 and 1,000 full
// snapshots (every instrument and payment filled).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "charts/history_chart.h"
#include "charts/history_series.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio/snapshot_name.h"
#include "valuation/history.h"
#include "valuation/recalculation.h"

namespace pelm {
namespace {

// A full portfolio as the program writes it.
Portfolio FullPortfolio() {
  Portfolio p;
  // The cents are padded to two digits, so amount(105, 2) gives "105,02" and not "105,2". With at
  // most 12 rows the largest cents value below is 5 * 11 = 55, and the payments take row % 100, so
  // none grows to three digits.
  const auto amount = [](int whole, int cents) {
    return QStringLiteral("%1,%2").arg(whole).arg(cents, 2, 10, QLatin1Char('0'));
  };
  for (int row = 0; row < Pelm::kRows; ++row) {
    TextTable& grid = p.PelmGrid;
    grid.SetCell(Pelm::Name, row, QStringLiteral("Инструмент %1").arg(row));
    grid.SetCell(Pelm::Number, row, QString::number(10 + 37 * row));
    grid.SetCell(Pelm::BuyFirst, row, amount(100 + 13 * row, row));
    grid.SetCell(Pelm::BuyCurrent, row, amount(105 + 11 * row, 2 * row));
    grid.SetCell(Pelm::SellCurrent, row, amount(104 + 11 * row, 3 * row));
    grid.SetCell(Pelm::DividendWait, row, amount(3 + row, 5 * row));
    grid.SetCell(Pelm::Note, row, QStringLiteral("примечание"));
  }
  for (int row = 0; row < Dividents::kRows; ++row) {
    p.DividentsGrid.SetCell(Dividents::Name, row, QStringLiteral("Инструмент %1").arg(row % 12));
    p.DividentsGrid.SetCell(Dividents::Amount, row, amount(50 + 7 * row, row % 100));
    p.DividentsGrid.SetCell(Dividents::Date, row, QStringLiteral("15-%1-26").arg(row % 12 + 10));
  }
  // SnapshotFolder searches the saved bytes for exactly this text; change both together, or every
  // snapshot keeps the same wallet.
  p.KeeperRemain = QStringLiteral("12500,50");
  return p;
}

// A folder of `count` weekly snapshots, each with its own wallet.
class SnapshotFolder {
 public:
  explicit SnapshotFolder(int count) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    const QString model = dir_.filePath(QStringLiteral("model"));
    Portfolio portfolio = FullPortfolio();
    // One recalculation and save serves the whole folder: the bytes are read back once and written
    // out again for each snapshot, which keeps the set-up for 1,000 files short. The model lies
    // beside the Shortcuts folder, not in it, and is removed.
    RecalculateAndSave(portfolio, model);
    QFile modelFile(model);
    if (!modelFile.open(QIODevice::ReadOnly)) throw std::runtime_error("no model snapshot");
    const QByteArray bytes = modelFile.readAll();
    modelFile.close();
    QFile::remove(model);
    folder_ = dir_.filePath(QStringLiteral("Shortcuts"));
    QDir(dir_.path()).mkdir(QStringLiteral("Shortcuts"));
    const QDateTime start(QDate(2020, 1, 6), QTime(18, 30), Qt::LocalTime);
    for (int i = 0; i < count; ++i) {
      // Counted in local days, so each snapshot is at 18:30 by the clock even across a change to
      // summer time.
      const QDateTime when = start.addDays(7 * i);
      QFile file(folder_ + u'/' + SnapshotFileName(when));
      QByteArray contents = bytes;
      // The whole amount with its cents is replaced, so the wallets run 12500, 12501 and so on, up
      // to 13499 in a folder of 1,000. If the text is not found, replace leaves the bytes as they
      // are and reports nothing.
      contents.replace("KeeperRemain=12500,50", "KeeperRemain=" + QByteArray::number(12500 + i));
      // Written when they are named, as snapshots are.
      if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
          !file.setFileTime(when, QFileDevice::FileModificationTime)) {
        // A failed open, a short write or a refused file time ends the run here, so no folder with
        // fewer or wrongly dated snapshots is timed.
        throw std::runtime_error("cannot write a snapshot");
      }
    }
    // One week after the last snapshot: with 10 of them the last is of 9 March 2020 and this is 16
    // March. A fixed moment instead of the real clock gives the same time span at every run.
    now_ = start.addDays(7 * count);
  }
  const QString& Folder() const { return folder_; }
  const QDateTime& Now() const { return now_; }

 private:
  // Deletes the folder with all its snapshots when this object goes, so Folder() names a real
  // place only during its lifetime.
  QTemporaryDir dir_;
  QString folder_;
  QDateTime now_;
};

// Builds a folder at the first request for its count and keeps it until the process ends, so both
// benchmarks and their repeated runs share it. They call this before their timed loop, which keeps
// the writing of the files out of the result. If building throws, the entry stays null and the
// next call tries again.
const SnapshotFolder& FolderOf(int count) {
  static std::map<int, std::unique_ptr<SnapshotFolder>> folders;
  auto& folder = folders[count];
  if (!folder) folder = std::make_unique<SnapshotFolder>(count);
  return *folder;
}

// Every file read, as at each showing.
void BM_ReadSnapshotHistory(benchmark::State& state) {
  const SnapshotFolder& folder = FolderOf(int(state.range(0)));
  for (auto _ : state) {
    const SnapshotHistory history = ReadSnapshotHistory(folder.Folder());
    // A reader that dropped files would only look faster, so a wrong count marks the run as
    // failed.
    if (history.Samples.size() != size_t(state.range(0))) state.SkipWithError("snapshots lost");
    benchmark::DoNotOptimize(history);
  }
}
BENCHMARK(BM_ReadSnapshotHistory)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// From the click to the picture: the snapshots read, "now" recalculated, the chart laid out and
// painted at its size in the window.
void BM_HistoryFirstShowing(benchmark::State& state) {
  const SnapshotFolder& folder = FolderOf(int(state.range(0)));
  const Portfolio window = FullPortfolio();
  HistoryChart chart;
  QFont font(QStringLiteral("Liberation Sans"));
  // A size in pixels, unlike one in points, does not vary with the screen's resolution, and so
  // neither does the text to lay out.
  font.setPixelSize(11);
  chart.setFont(font);
  chart.resize(447, 335);
  QImage image(chart.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    chart.SetData(ReadHistoryChart(folder.Folder(), window, folder.Now()));
    chart.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_HistoryFirstShowing)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelm

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin while it is constructed. A
  // platform already set in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // QApplication has by now taken its own options out of argc and argv, so only what is left can
  // be rejected as unrecognised.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
