#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "fake_exchange.h"
#include "print_to.h"

namespace pelm::testing {
namespace {

// `mypelm --update-prices --file` on a portfolio in a folder of its own, against the stand-in
// exchange, which answers from this test's event loop while the program runs.
class UpdateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(exchange.Listening());
    // The route is looked up at each request, so a test may replace it at any time before the
    // program starts.
    exchange.route = ExchangeLike;
  }
  QString File() const { return dir.filePath(QStringLiteral("p.ini")); }
  void Write(const QByteArray& bytes) {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QByteArray Portfolio(const QByteArray& rows, const QString& url = {}) const {
    // The section header follows rows directly, so rows must end with a line break.
    return "[Instruments]\r\n" + rows +
           "[Exchange]\r\nUrl=" + (url.isEmpty() ? exchange.BaseUrl() : url).toLatin1() + "\r\n";
  }
  struct Run {
    int code = -1;
    QString out;
    QString err;
  };
  Run Start(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the system's environment except for these two, so the machine's own
    // language settings do not decide the texts compared.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PELM_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForStarted());
    // Waits by running the event loop: a blocking wait would leave the server in this same process
    // unable to answer, and the program would wait for it in turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  Run Update() { return Start({u"--update-prices"_qs, u"--file"_qs, File()}); }

  QTemporaryDir dir;
  FakeExchange exchange;
};

TEST_F(UpdateCommandTest, EveryRowUpdatedEndsWithZero) {
  Write(Portfolio("0name=SBER\r\n0number=1\r\n1name=X\r\n1ticker=LKOH\r\n1number=1\r\n"));
  const Run run = Update();
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            u"SBER SBER: 0,00 → 289,83, 0,00 → 289,8 (предложение, спрос)\n"
            u"X LKOH: 0,00 → 7041,5, 0,00 → 7041,5 (последняя сделка, последняя сделка)\n"_qs);
  const QByteArray saved = Read();
  EXPECT_TRUE(saved.contains("0buycurrent=289,83\r\n0sellcurrent=289,8\r\n"));
  EXPECT_TRUE(saved.contains("1buycurrent=7041,5\r\n"));
  EXPECT_TRUE(saved.contains("0ticker=SBER\r\n"));
  // Recalculated: the holdings at the buying price.
  EXPECT_TRUE(saved.contains("FullTotalCurrency=7")) << saved.toStdString();
}

// The search answers Nobody with no rows; that row is reported last and does not hold back the
// save of row 0.
TEST_F(UpdateCommandTest, RowsLeftEndWithThreeAndTheOthersAreSaved) {
  Write(Portfolio("0name=SBER\r\n0number=1\r\n1name=Nobody\r\n1number=1\r\n"));
  const Run run = Update();
  EXPECT_EQ(run.code, 3) << run.err.toStdString();
  EXPECT_TRUE(run.out.endsWith(u"Nobody: не найден\n"_qs)) << run.out.toStdString();
  EXPECT_TRUE(Read().contains("0buycurrent=289,83\r\n"));
}

TEST_F(UpdateCommandTest, NothingFetchedEndsWithOneAndTheFileUntouched) {
  exchange.route = [](const QString&, const QUrlQuery&) {
    return FakeExchange::Answer{500, "oops", 0, {}};
  };
  Write(Portfolio("0name=SBER\r\n0number=1\r\n"));
  const QByteArray before = Read();
  const Run run = Update();
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains(u"The exchange answered 500 Error: "_qs)) << run.err.toStdString();
  EXPECT_EQ(Read(), before);

  // Nor from an address that is not https.
  Write(Portfolio("0name=SBER\r\n", u"http://0.0.0.0/iss"_qs));
  // Read again, because the portfolio was just rewritten with the other address.
  const QByteArray plain = Read();
  EXPECT_EQ(Update().code, 1);
  EXPECT_EQ(Read(), plain);
}

TEST_F(UpdateCommandTest, WrongUsageEndsWithTwo) {
  Write(Portfolio("0name=SBER\r\n"));
  const QByteArray before = Read();
  for (const QStringList& arguments :
       {QStringList{u"--update-prices"_qs, u"--export"_qs, dir.filePath(u"r.csv"_qs), u"--file"_qs,
                    File()},
        QStringList{u"--update-prices"_qs, u"extra"_qs, u"--file"_qs, File()}}) {
    const Run run = Start(arguments);
    EXPECT_EQ(run.code, 2) << arguments.join(u' ').toStdString();
  }
  EXPECT_EQ(Read(), before);
  // No request at all: the arguments are refused before anything is fetched.
  EXPECT_TRUE(exchange.requests.isEmpty());
}

}  // namespace
}  // namespace pelm::testing
