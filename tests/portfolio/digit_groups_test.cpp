#include "portfolio/digit_groups.h"

#include <gtest/gtest.h>

#include "print_to.h"

namespace pelm {
namespace {

TEST(GroupThousands, GroupsTheWholePartInThrees) {
  struct Case {
    const char16_t* plain;
    char16_t decimalSeparator;
    const char16_t* grouped;
  };
  const Case cases[] = {
      {u"1234567,891", u',', u"1\u00A0234\u00A0567,891"},
      {u"-1234567,891", u',', u"-1\u00A0234\u00A0567,891"},
      {u"100000", u',', u"100\u00A0000"},
      {u"1000", u',', u"1\u00A0000"},
      {u"999", u',', u"999"},
      {u"-999,5", u',', u"-999,5"},
      // Digits after the separator stay as they are.
      {u"1,23456", u',', u"1,23456"},
      // A point for the decimals groups with commas, also where no decimals follow.
      {u"1234567", u'.', u"1,234,567"},
      {u"274753.40", u'.', u"274,753.40"},
      {u"0.5", u'.', u"0.5"},
      {u"", u',', u""},
  };
  for (const Case& c : cases) {
    const QString plain = QString::fromUtf16(c.plain);
    EXPECT_EQ(GroupThousands(plain, c.decimalSeparator), QString::fromUtf16(c.grouped))
        << plain.toStdString();
  }
}

}  // namespace
}  // namespace pelm
