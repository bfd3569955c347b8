#pragma once

#include <QString>

#include "portfolio/portfolio.h"

namespace pelm {

// What the detail panel shows, one call per visible effect. The window implements it over its
// labels, shapes and edit boxes; tests record the calls.
class DetailPanelView {
 public:
  virtual ~DetailPanelView() = default;

  // KeeperRemain: the wallet text after its separator was normalized.
  virtual void SetKeeperRemain(const QString& text) = 0;
  // The row the panel now shows (SelectedRow).
  virtual void SetSelectedRow(int row) = 0;
  // Label2.
  virtual void SetHeading(const QString& text) = 0;
  // Figures 0..7 are Label48..Label55 (columns 2..9).
  virtual void SetFigureColor(int figure, ColorRef color) = 0;
  virtual void SetFigureText(int figure, const QString& text) = 0;
  // Shape7; Shape6 always takes the same colour.
  virtual void SetBandColor(ColorRef color) = 0;
  // Label47.
  virtual void SetYieldColor(ColorRef color) = 0;
  virtual void SetYieldText(const QString& text) = 0;
  // Edit1, together with the row its text belongs to: typing in the box must write into this
  // row even when a later step of the fill fails.
  virtual void SetNote(int row, const QString& text) = 0;
  // Bars 0..2 are Shape8..Shape10. The width may be negative (a price under 0.25); the view
  // decides how to draw that.
  virtual void SetBarWidth(int bar, int width) = 0;
};

// Fills the panel for `row` (0..11) of portfolio.PelmGrid: normalizes the row's price cells and
// the wallet text, then tells the view each effect in order. A cell that does not read as a number
// throws PelmError at the step that reads it; the calls made before it stay in effect.
void FillDetailPanel(Portfolio& portfolio, int row, DetailPanelView& view);

}  // namespace pelm
