#pragma once

#include <QObject>
#include <QString>

#include "app/form_parts.h"
#include "panels/dividend_panel.h"

class QLabel;
class QWidget;

namespace Ui {
class TMainForm;
}

namespace pelm {

class PelmFileList;
class PelmPicture;

// The dividend history panel at the window's right: its heading toggles it open and closed,
// and it lists the snapshots beside the dividend grid.
class DividendView : public QObject, private DividendPanelView {
  Q_OBJECT
 public:
  DividendView(QWidget& form, Ui::TMainForm& ui, const ControlGroups& groups,
               QString snapshotFolder, Guard guard);

  // Puts the panel's controls in their run-time places and lists the snapshot folder.
  void SetUp();
  void Connect();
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

  QWidget& form_;
  Ui::TMainForm& ui_;
  const ControlGroups& groups_;
  const QString snapshotFolder_;
  Guard guard_;
};

}  // namespace pelm
