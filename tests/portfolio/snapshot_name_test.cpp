#include "portfolio/snapshot_name.h"

#include <gtest/gtest.h>

namespace pelm {
namespace {

QDateTime Local(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

// The name the snapshot button writes is the name the history reads back.
TEST(SnapshotTime, ReadsTheMinuteOfTheNameItWasWrittenFor) {
  struct Case {
    const char16_t* name;
    QDateTime when;
  };
  const Case cases[] = {
      // Seconds are not in the name: a second snapshot within that minute rewrites this file.
      {u"Shortcut 2026-03-04 [09-05].ini", Local(2026, 3, 4, 9, 5)},
      {u"Shortcut 2026-12-31 [00-05].ini", Local(2026, 12, 31, 0, 5)},
      {u"Shortcut 2027-10-17 [23-59].ini", Local(2027, 10, 17, 23, 59)},
      {u"Shortcut 2028-02-29 [12-00].ini", Local(2028, 2, 29, 12, 0)},
      // Years are written without leading zeros, whatever their length.
      {u"Shortcut 999-01-02 [12-00].ini", Local(999, 1, 2, 12, 0)},
      {u"Shortcut 10000-01-01 [00-00].ini", Local(10000, 1, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf16(c.name);
    const QDateTime when = SnapshotTime(name);
    EXPECT_EQ(when, c.when) << name.toStdString();
    EXPECT_EQ(when.timeSpec(), Qt::LocalTime) << name.toStdString();
    EXPECT_EQ(SnapshotFileName(c.when.addSecs(59)), name);
  }
}

TEST(SnapshotTime, RejectsOtherNames) {
  const char16_t* const names[] = {
      u"",
      u"Shortcut 2026-03-04 [09-05]",
      u"Shortcut 2026-03-04 [09-05].ini.bak",
      u"Shortcut 2026-03-04 [09-05].INI",
      u"shortcut 2026-03-04 [09-05].ini",
      u"Shortcut 2026-03-04 [09-05] (2).ini",
      u"Shortcut 2026-03-04 [09-05] .ini",
      u"Shortcut 2026-03-04[09-05].ini",
      u"Shortcut  2026-03-04 [09-05].ini",
      u" Shortcut 2026-03-04 [09-05].ini",
      u"Shortcut 2026-3-04 [09-05].ini",
      u"Shortcut 2026-03-4 [09-05].ini",
      u"Shortcut 2026-03-04 [9-05].ini",
      u"Shortcut 2026-03-04 [09-5].ini",
      u"Shortcut 2026-003-04 [09-05].ini",
      u"Shortcut 2026-03-04 [09:05].ini",
      u"Shortcut 2026.03.04 [09-05].ini",
      u"Shortcut 02026-03-04 [09-05].ini",  // the button never writes a leading zero
      u"Shortcut -2026-03-04 [09-05].ini",
      u"Shortcut +2026-03-04 [09-05].ini",
      u"Shortcut 1234567-03-04 [09-05].ini",
      u"Shortcut ２０２６-03-04 [09-05].ini",  // full-width digits are digits to Unicode only
      u"Shortcut 2026-03-04 [09-0٥].ini",
      u"mypelm.ini",
  };
  for (const char16_t* name : names) {
    const QString text = QString::fromUtf16(name);
    EXPECT_FALSE(SnapshotTime(text).isValid()) << text.toStdString();
  }
  EXPECT_FALSE(
      SnapshotTime(QStringLiteral("Shortcut 2026-03-04 [09-05].ini") + QChar(0)).isValid());
}

TEST(SnapshotTime, RejectsDatesAndTimesThatDoNotExist) {
  const char16_t* const names[] = {
      u"Shortcut 2026-02-29 [12-00].ini",  // not a leap year
      u"Shortcut 2100-02-29 [12-00].ini",  // nor is a century not divisible by 400
      u"Shortcut 2026-02-30 [12-00].ini", u"Shortcut 2026-04-31 [12-00].ini",
      u"Shortcut 2026-00-10 [12-00].ini", u"Shortcut 2026-13-10 [12-00].ini",
      u"Shortcut 2026-01-00 [12-00].ini", u"Shortcut 2026-01-32 [12-00].ini",
      u"Shortcut 2026-01-10 [24-00].ini", u"Shortcut 2026-01-10 [12-60].ini",
      u"Shortcut 2026-01-10 [99-99].ini", u"Shortcut 0-01-10 [12-00].ini",
  };
  for (const char16_t* name : names) {
    const QString text = QString::fromUtf16(name);
    EXPECT_FALSE(SnapshotTime(text).isValid()) << text.toStdString();
  }
}

}  // namespace
}  // namespace pelm
