#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/form_parts.h"
#include "panels/dividend_panel.h"

class QLabel;
class QWidget;

namespace Ui {
class DividendPanel;
class TMainForm;
}  // namespace Ui

namespace pelm {

class PelmFileList;
class PelmPicture;

// The dividend history panel at the window's right: its heading toggles it open and closed,
// and it lists the snapshots beside the dividend grid. The panel is built the first time it is
// needed, so that the start does not pay for it; `built` then wires it into the rest of the window.
class DividendView : public QObject, private DividendPanelView {
  Q_OBJECT
 public:
  DividendView(QWidget& form, Ui::TMainForm& ui, ControlGroups& groups, QString snapshotFolder,
               Guard guard, std::function<void(Ui::DividendPanel&)> built);
  ~DividendView() override;

  void Connect();
  // The panel's controls, built on first use.
  Ui::DividendPanel& Panel() const;
  // The heading can be clicked (it shows only in the table view).
  bool ToggleAvailable() const;

  void Label20Click();

  QLabel* Toggle() const;              // Label20
  PelmFileList* SnapshotList() const;  // FileListBox1
  PelmPicture* Background() const;     // RPanel

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // DividendPanelView.
  int FormWidth() const override;
  int ClosedWidth() const override;
  void SetFormWidth(int width) override;
  void RefreshSnapshotList() override;
  void SetPanelVisible(bool visible) override;
  void SetToolsLeft(int left) override;
  void SetCloseButtonLeft(int left) override;
  void SetToggleCaption(const QString& text) override;

  void SetUp(Ui::DividendPanel& panel);

  QWidget& form_;
  Ui::TMainForm& ui_;
  ControlGroups& groups_;
  PartOnDemand<Ui::DividendPanel> panel_;
  const QString snapshotFolder_;
  Guard guard_;
  std::function<void(Ui::DividendPanel&)> built_;
};

}  // namespace pelm
