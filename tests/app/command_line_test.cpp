#include <gtest/gtest.h>

#include "app/command_line.h"

namespace pelm {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ReadsItsOptionsAndLetsQtsOwnPass) {
  struct Case {
    QStringList arguments;  // after the program's name
    Action action;
    QString file;
    QString error;
  };
  const Case cases[] = {
      {{}, Action::Run, {}, {}},
      {{"--file", "a b.ini"}, Action::Run, "a b.ini", {}},
      {{"--file=/x/p.ini"}, Action::Run, "/x/p.ini", {}},
      {{"-platform", "offscreen", "-style=fusion", "-reverse"}, Action::Run, {}, {}},
      {{"--help"}, Action::Help, {}, {}},
      {{"-h"}, Action::Help, {}, {}},
      {{"--version"}, Action::Version, {}, {}},
      {{"-v"}, Action::Version, {}, {}},
      {{"--bogus"}, Action::Error, {}, "Unknown option 'bogus'."},
      {{"-x"}, Action::Error, {}, "Unknown option 'x'."},
      {{"portfolio.ini"}, Action::Error, {}, "Unexpected argument 'portfolio.ini'."},
      {{"--file"}, Action::Error, {}, "Missing value after '--file'."},
      {{"--file="}, Action::Error, {}, "The file given with --file has no name."},
      {{"--export", "r.pdf", "--file", "p.ini"}, Action::Export, "p.ini", {}},
      {{"--export=r.txt"}, Action::Export, {}, {}},  // the type is judged when exporting
      {{"--export"}, Action::Error, {}, "Missing value after '--export'."},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(QStringList{"mypelm"} + c.arguments);
    const std::string trace = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(line.action, c.action) << trace;
    if (c.action == Action::Run || c.action == Action::Export) {
      EXPECT_EQ(line.file, c.file) << trace;
    }
    EXPECT_EQ(line.error, c.error) << trace;
  }
}

TEST(CommandLine, HelpTellsWhereThePortfolioIs) {
  DataLocation location;
  location.mode = DataMode::UserData;
  location.iniPath = QStringLiteral("/home/u/.local/share/mypelm/mypelm.ini");
  location.shortcutsFolder = QStringLiteral("/home/u/.local/share/mypelm/Shortcuts");
  const QString help = HelpText(QStringLiteral("mypelm"), location);
  EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: mypelm [options]\n"))) << help.toStdString();
  for (const char* part :
       {"--file <path>", "--export <report>", "--help", "--version",
        "Portfolio file (in your data folder): /home/u/.local/share/mypelm/mypelm.ini\n",
        "Snapshots: /home/u/.local/share/mypelm/Shortcuts\n"}) {
    EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part << "\n" << help.toStdString();
  }
  EXPECT_FALSE(help.contains(QStringLiteral("platform")));  // Qt's own options stay unlisted

  location.error = QStringLiteral("Unable to write to /x/mypelm.ini");
  EXPECT_TRUE(HelpText(QStringLiteral("mypelm"), location).contains(location.error));
}

}  // namespace
}  // namespace pelm
