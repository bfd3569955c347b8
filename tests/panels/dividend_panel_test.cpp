#include "panels/dividend_panel.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "print_to.h"

namespace pelm {
namespace {

// A window 617 pixels wide with the panel closed; records every effect in order.
class RecordingPanelView : public DividendPanelView {
 public:
  QStringList calls;
  int width = 617;

  int FormWidth() const override { return width; }
  int ClosedWidth() const override { return 617; }
  void SetFormWidth(int w) override {
    width = w;
    calls << QStringLiteral("width %1").arg(w);
  }
  void RefreshSnapshotList() override { calls << QStringLiteral("refresh list"); }
  void SetPanelVisible(bool visible) override {
    calls << (visible ? QStringLiteral("show panel") : QStringLiteral("hide panel"));
  }
  void SetToolsLeft(int left) override { calls << QStringLiteral("tools %1").arg(left); }
  void SetCloseButtonLeft(int left) override { calls << QStringLiteral("close %1").arg(left); }
  void SetToggleCaption(const QString& text) override {
    calls << QStringLiteral("caption ") + text;
  }
};

TEST(DividendPanel, OpensAndClosesByTheWindowWidth) {
  RecordingPanelView view;
  ToggleDividendPanel(view);
  // The snapshot list is read afresh before it shows.
  EXPECT_EQ(view.calls, QStringList({"refresh list", "show panel", "width 846", "tools 810",
                                     "close 824", "caption дивиденды <<"}));

  view.calls.clear();
  ToggleDividendPanel(view);
  EXPECT_EQ(view.calls, QStringList({"hide panel", "width 617", "tools 581", "close 596",
                                     "caption дивиденды >>"}));

  // Only a window wider than the skin counts as open.
  for (int width : {618, 900}) {
    view.width = width;
    view.calls.clear();
    ToggleDividendPanel(view);
    EXPECT_EQ(view.calls.value(0), QStringLiteral("hide panel")) << width;
  }
}

}  // namespace
}  // namespace pelm
