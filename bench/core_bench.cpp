// Times the three things every double click does: load (at start), recalculate and save, on a
// portfolio with every slot and every payment filled; and a recalculation and save of a large
// portfolio (100 holdings, 1 000 payments) beside the same of the twelve-row one.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "portfolio/file_access.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "valuation/recalculation.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace pelm {
namespace {

struct Instrument {
  const char* name;
  const char* number;
  const char* first;
  const char* buy;
  const char* sell;
  const char* dividend;
  const char* note;
};

constexpr Instrument kInstruments[Pelm::kRows] = {
    {"ЭнергоСбыт", "1500", "12,45", "13,2", "13,05", "0,85", "держать"},
    {"МеталлИнвест", "40", "2450", "2612,5", "2598", "145", "докупить при падении"},
    {"ТрансНефть ап", "3", "98750", "101200", "100850", "5120,5", "примечание"},
    {"СеверСталь", "120", "1034,6", "987,2", "984,9", "78,4", "отчёт в марте"},
    {"Телеком", "800", "215,35", "229,8", "229,1", "12,6", "примечание"},
    {"ХимПром", "25", "5230", "5105", "5080", "0", "без дивидендов"},
    {"РусГидро", "90000", "0,7812", "0,8034", "0,8011", "0,0532", "мелочь"},
    {"ОФЗ 26238", "60", "702,4", "688,15", "687,6", "35,4", "купоны"},
    {"ПолиМет", "15", "1388", "1452,6", "1449,8", "58", "примечание"},
    {"ГазСеть", "400", "163,55", "171,04", "170,66", "16,61", "дивгэп в июле"},
    {"Банк ВТ", "250000", "0,024315", "0,02498", "0,024955", "0,00178", "примечание"},
    {"Ритейл", "18", "7015", "6890", "6874", "436", "следить"},
};

// Builds the full portfolio, saves it once and loads it back, as the program finds it after
// start: typed columns from the file, derived columns still empty. Rows past the twelfth repeat
// the twelve instruments under numbered names.
class Fixture {
 public:
  explicit Fixture(int holdings = Pelm::kRows, int payments = Dividents::kRows) {
    if (!folder_.isValid()) throw std::runtime_error("no temporary folder");
    path_ = folder_.filePath(QStringLiteral("mypelm.ini"));
    Portfolio typed;
    typed.PelmGrid.SetRowCount(holdings);
    typed.DividentsGrid.SetRowCount(payments);
    for (int row = 0; row < holdings; ++row) {
      const Instrument& i = kInstruments[row % Pelm::kRows];
      const struct {
        int column;
        const char* text;
      } cells[] = {{Pelm::Name, i.name},        {Pelm::Number, i.number},
                   {Pelm::BuyFirst, i.first},   {Pelm::BuyCurrent, i.buy},
                   {Pelm::SellCurrent, i.sell}, {Pelm::DividendWait, i.dividend},
                   {Pelm::Note, i.note}};
      for (const auto& cell : cells)
        typed.PelmGrid.SetCell(cell.column, row, QString::fromUtf8(cell.text));
      if (row >= Pelm::kRows) {
        typed.PelmGrid.SetCell(Pelm::Name, row, QString::fromUtf8(i.name) + QString::number(row));
      }
    }
    const auto twoDigits = [](int n) {
      return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    for (int row = 0; row < payments; ++row) {
      const Instrument& paid = kInstruments[row % Pelm::kRows];
      const QString amount = QStringLiteral("%1,%2").arg(100 + 37 * row).arg(twoDigits(row));
      const QString date = twoDigits(1 + row % 28) + QLatin1Char('-') + twoDigits(1 + row % 12) +
                           QLatin1Char('-') + twoDigits(18 + row / 16 % 80);
      typed.DividentsGrid.SetCell(Dividents::Name, row, QString::fromUtf8(paid.name));
      typed.DividentsGrid.SetCell(Dividents::Amount, row, amount);
      typed.DividentsGrid.SetCell(Dividents::Date, row, date);
    }
    typed.KeeperRemain = QStringLiteral("15234,75");
    RecalculateAndSave(typed, path_);
    LoadPortfolio(loaded_, path_);
  }

  const QString& Path() const { return path_; }
  const Portfolio& Loaded() const { return loaded_; }

 private:
  QTemporaryDir folder_;
  QString path_;
  Portfolio loaded_;
};

const Fixture& TheFixture() {
  static const Fixture fixture;
  return fixture;
}

const Fixture& LargeFixture() {
  static const Fixture fixture(100, 1000);
  return fixture;
}

void BM_LoadPortfolio(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  Portfolio portfolio;
  for (auto _ : state) {
    LoadPortfolio(portfolio, fixture.Path());
    benchmark::DoNotOptimize(portfolio);
  }
}
BENCHMARK(BM_LoadPortfolio)->Unit(benchmark::kMicrosecond);

// The first recalculation after a load, which writes every derived cell. The copy of the loaded
// portfolio stays out of the timing.
void BM_Recalculate(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  for (auto _ : state) {
    Portfolio portfolio = fixture.Loaded();
    const auto start = std::chrono::steady_clock::now();
    Recalculate(portfolio);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(portfolio);
  }
}
BENCHMARK(BM_Recalculate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A double click with nothing typed since the last one: every text comes out the same.
void BM_RecalculateUnchanged(benchmark::State& state) {
  Portfolio portfolio = TheFixture().Loaded();
  Recalculate(portfolio);
  for (auto _ : state) {
    Recalculate(portfolio);
    benchmark::DoNotOptimize(portfolio);
  }
}
BENCHMARK(BM_RecalculateUnchanged)->Unit(benchmark::kMicrosecond);

// The digit path alone: every typed price of the portfolio read, then written back as a general
// text and as an amount.
void BM_NumberTexts(benchmark::State& state) {
  const NumberTexts texts;
  std::vector<QString> typed;
  for (const Instrument& i : kInstruments) {
    for (const char* text : {i.first, i.buy, i.sell, i.dividend})
      typed.push_back(QString::fromUtf8(text));
  }
  for (auto _ : state) {
    for (const QString& text : typed) {
      const long double value = texts.ParseNumber(text);
      benchmark::DoNotOptimize(texts.GeneralText(value * 3, 15));
      benchmark::DoNotOptimize(texts.FormatAmount(static_cast<float>(value * 7), 7));
    }
  }
}
BENCHMARK(BM_NumberTexts)->Unit(benchmark::kMicrosecond);

// A copy of the loaded portfolio that takes the file as the last benchmark left it: an earlier
// save has replaced the one the load saw.
Portfolio SavingCopy(const Fixture& fixture) {
  Portfolio portfolio = fixture.Loaded();
  AcceptFileOnDisk(portfolio, ReadFileBounded(fixture.Path()).identity);
  Recalculate(portfolio);
  return portfolio;
}

void BM_SavePortfolio(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  Portfolio portfolio = SavingCopy(fixture);
  for (auto _ : state) SavePortfolio(portfolio, fixture.Path());
}
BENCHMARK(BM_SavePortfolio)->Unit(benchmark::kMicrosecond);

// What a double click costs after a cell was typed: the recalculation and the save, on the
// twelve-row portfolio (argument 12) and on 100 holdings with 1 000 payments (argument 100). A
// frame is 16 ms; the save's disk flush, the same for both, is most of it.
void BM_RecalculateAndSaveRows(benchmark::State& state) {
  const Fixture& fixture = state.range(0) == Pelm::kRows ? TheFixture() : LargeFixture();
  Portfolio portfolio = SavingCopy(fixture);
  const QString typed = portfolio.PelmGrid.Cell(Pelm::BuyCurrent, 0);
  int round = 0;
  for (auto _ : state) {
    // One typed price changes at each round, so every save writes something.
    portfolio.PelmGrid.SetCell(Pelm::BuyCurrent, 0, typed + QString::number(++round % 7));
    RecalculateAndSave(portfolio, fixture.Path());
  }
}
BENCHMARK(BM_RecalculateAndSaveRows)->Arg(Pelm::kRows)->Arg(100)->Unit(benchmark::kMicrosecond);

#ifdef Q_OS_UNIX
// What any durable replace of the same bytes costs at least: write a temporary file, flush it to
// the disk, rename it over the file and flush the folder.
void RawDurableWrite(const QByteArray& bytes, const QByteArray& folder, const QByteArray& path) {
  const QByteArray temporary = path + ".raw";
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("open");
  if (::write(fd, bytes.constData(), bytes.size()) != bytes.size() || ::fdatasync(fd) != 0)
    throw std::runtime_error("write");
  ::close(fd);
  if (std::rename(temporary.constData(), path.constData()) != 0) throw std::runtime_error("rename");
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) throw std::runtime_error("fsync folder");
  ::close(dir);
}

// A save with nothing changed since the last one, against the raw durable write of the same bytes,
// interleaved so that both see the same disk. Reported: both medians and their ratio.
void BM_SaveAgainstRawWrite(benchmark::State& state) {
  const Fixture& fixture = TheFixture();
  Portfolio portfolio = SavingCopy(fixture);
  SavePortfolio(portfolio, fixture.Path());
  QFile saved(fixture.Path());
  if (!saved.open(QIODevice::ReadOnly)) throw std::runtime_error("read back");
  const QByteArray bytes = saved.readAll();
  const QByteArray folder = QFile::encodeName(QFileInfo(fixture.Path()).absolutePath());
  const QByteArray rawPath = folder + "/raw.ini";
  std::vector<double> save, raw;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SavePortfolio(portfolio, fixture.Path());
    auto t1 = Clock::now();
    RawDurableWrite(bytes, folder, rawPath);
    auto t2 = Clock::now();
    save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    raw.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double s = median(save), r = median(raw);
  state.counters["save_us"] = s;
  state.counters["raw_us"] = r;
  state.counters["ratio"] = s / r;
}
BENCHMARK(BM_SaveAgainstRawWrite)->Iterations(400)->Repetitions(1);
#endif

}  // namespace
}  // namespace pelm

// Medians over repeated runs unless the command line asks for something else.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
  char repetitions[] = "--benchmark_repetitions=10";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  if (!repetitionsGiven) {
    args.push_back(repetitions);
    args.push_back(aggregatesOnly);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
