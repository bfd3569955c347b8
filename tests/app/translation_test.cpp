// Messages in the user's language: Russian under a Russian locale, the English texts unchanged
// under any other.
#include <QDir>
#include <QLocale>
#include <cerrno>
#include <cstring>

#include "app/translations.h"
#include "charts/history_chart.h"
#include "form_fixture.h"

namespace pelm::testing {
namespace {

struct Language {
  const char* locale;
  bool russian;
};

class TranslationTest : public FormTest, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    translations = std::make_unique<Translations>(QLocale(QString::fromLatin1(GetParam().locale)));
    ASSERT_EQ(translations->Loaded(), GetParam().russian);
  }
  void TearDown() override {
    form.reset();
    translations.reset();
  }
  bool Russian() const { return GetParam().russian; }

  std::unique_ptr<Translations> translations;
};

TEST_P(TranslationTest, NumberMessageNamesTheCellInRussian) {
  WriteIni("[Instruments]\r\n0name=Sber ap\r\n0number=10\r\n");
  Open();
  Type(Pelm::BuyCurrent, 0, QStringLiteral("47о0"));
  DoubleClickCell(ui().PelmGrid, 0, 0);
  ASSERT_EQ(boxes->errors.size(), 1u);
  EXPECT_EQ(boxes->errors[0],
            Russian() ? QStringLiteral("«47о0» — не число (инструмент «Sber ap», столбец "
                                       "«цена инструмента, пок.»)")
                      : QStringLiteral("'47о0' is not a valid floating point value."));
}

TEST_P(TranslationTest, WriteAndReadMessages) {
  // A UTF-16 file cannot be read, so it is never saved over.
  WriteIni(QByteArray("\xFF\xFE[\0I\0", 6));
  Open();
  ASSERT_EQ(boxes->errors.size(), 1u);
  DoubleClickCell(ui().PelmGrid, 0, 0);
  ASSERT_EQ(boxes->errors.size(), 2u);
  const QString path = IniFile();
  EXPECT_EQ(boxes->errors[0],
            Russian() ? "Не удалось прочитать " + path +
                            ": это текст в UTF-16, а не в кодовой странице 1251. Изменения не "
                            "будут сохранены в этот файл."
                      : "Unable to read " + path +
                            ": it is UTF-16 text, not code page 1251. Changes will not be saved "
                            "to this file.");
  EXPECT_EQ(boxes->errors[1],
            Russian()
                ? "Изменения не записаны в " + path + ": файл не удалось прочитать при запуске."
                : "Changes were not written to " + path + ": the file could not be read at start.");

  // A file stands where the snapshot folder should be.
  form.reset();
  boxes->errors.clear();
  WriteIni("");
  QFile blocker(dir.filePath(QStringLiteral("Shortcuts")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Open();
  QTest::mouseClick(ui().Kamera, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(boxes->errors.size(), 1u);
  const QString snapshot =
      dir.filePath(QStringLiteral("Shortcuts/Shortcut 2026-03-04 [09-05].ini"));
  // The system's reason on the second line, in the system's own words.
  const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR)) + u'.';
  EXPECT_EQ(boxes->errors[0], Russian() ? "Не удалось записать в " + snapshot + ".\n" + reason
                                        : "Unable to write to " + snapshot + ".\n" + reason);
}

TEST_P(TranslationTest, SkippedSnapshotLineGivesTheReason) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Shortcuts")));
  QFile broken(dir.filePath(QStringLiteral("Shortcuts/Shortcut 2026-01-05 [10-00].ini")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("[Instruments]\r\n0name=Lukoil\r\n0number=abc\r\n");
  broken.close();
  Open();
  Charts().StatisticClick();
  QTest::mouseClick(chartUi().RadioButton6, Qt::LeftButton, {}, QPoint(6, 8));
  // The history is read behind the window; the reasons are in the note's tooltip.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !chartUi().HistoryChart1->Data().NoteTip.isEmpty(); }, 5000));
  const QString note = chartUi().HistoryChart1->Data().NoteTip;
  EXPECT_TRUE(note.contains(Russian()
                                ? QStringLiteral("«abc» — не число (инструмент «Lukoil», "
                                                 "столбец «к-во»)")
                                : QStringLiteral("'abc' is not a valid floating point value")))
      << note.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, TranslationTest,
                         ::testing::Values(Language{"ru_RU", true}, Language{"C", false},
                                           Language{"en_US", false}),
                         [](const auto& info) {
                           return std::string(info.param.russian ? "Russian" : "English") +
                                  (info.param.locale[0] == 'C' ? "C" : "US");
                         });

}  // namespace
}  // namespace pelm::testing
