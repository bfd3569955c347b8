#pragma once

#include <QString>

namespace pelm {

// What opening and closing the dividend history panel does to the window. The window
// implements it over its controls; tests record the calls.
class DividendPanelView {
 public:
  virtual ~DividendPanelView() = default;

  // The window's client width, and the width it has with the panel closed (the upper skin
  // picture's). The panel is open exactly when the window is wider than that.
  virtual int FormWidth() const = 0;
  virtual int ClosedWidth() const = 0;
  virtual void SetFormWidth(int width) = 0;
  // Reads the snapshot folder again.
  virtual void RefreshSnapshotList() = 0;
  // Shows or hides every control of the panel.
  virtual void SetPanelVisible(bool visible) = 0;
  // The left of the tool buttons (Notopad, Calculator, Kamera, Statistic) and of CloseButton.
  virtual void SetToolsLeft(int left) = 0;
  virtual void SetCloseButtonLeft(int left) = 0;
  // Label20.
  virtual void SetToggleCaption(const QString& text) = 0;
};

constexpr int kDividendPanelWidth = 229;
// The tool buttons and the close button stand at the window's right edge, closed or open.
constexpr int kToolsLeftClosed = 581;
constexpr int kToolsLeftOpen = 810;
constexpr int kCloseButtonLeftClosed = 596;
constexpr int kCloseButtonLeftOpen = 824;

// Label20's click: opens the panel when it is closed, closes it when it is open. Opening lists
// the snapshot folder afresh, so a snapshot taken since shows up.
void ToggleDividendPanel(DividendPanelView& view);

}  // namespace pelm
