#include "panels/dividend_panel.h"

namespace pelm {

void ToggleDividendPanel(DividendPanelView& view) {
  const int closedWidth = view.ClosedWidth();
  const bool open = view.FormWidth() > closedWidth;
  // The list is read before it shows, so it never flashes its old contents.
  if (!open) view.RefreshSnapshotList();
  view.SetPanelVisible(!open);
  view.SetFormWidth(open ? closedWidth : closedWidth + kDividendPanelWidth);
  view.SetToolsLeft(open ? kToolsLeftClosed : kToolsLeftOpen);
  view.SetCloseButtonLeft(open ? kCloseButtonLeftClosed : kCloseButtonLeftOpen);
  view.SetToggleCaption(open ? QStringLiteral("дивиденды >>") : QStringLiteral("дивиденды <<"));
}

}  // namespace pelm
