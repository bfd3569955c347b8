/*
 * Carries the opening and closing of the dividend history panel over to real widgets. A left click
 * on the heading reaches eventFilter, runs Label20Click inside the guard and passes this object to
 * ToggleDividendPanel; the DividendPanelView overrides below read and change the window's widgets.
 * The heading reacts once Connect has installed the filter. The panel's own controls come from
 * panel_, with SetUp as its callback.
 */
#include "app/dividend_view.h"

#include <QMouseEvent>

#include "ui_dividend_panel.h"
#include "ui_main_form.h"

namespace pelm {

DividendView::DividendView(QWidget& form, Ui::TMainForm& ui, ControlGroups& groups,
                           QString snapshotFolder, Guard guard,
                           std::function<void(Ui::DividendPanel&)> built)
    : form_(form),
      ui_(ui),
      groups_(groups),
      panel_(form, groups, [this](Ui::DividendPanel& panel) { SetUp(panel); }),
      snapshotFolder_(std::move(snapshotFolder)),
      guard_(std::move(guard)),
      built_(std::move(built)) {}

DividendView::~DividendView() = default;

Ui::DividendPanel& DividendView::Panel() const {
  return panel_.Get();
}

QLabel* DividendView::Toggle() const {
  return ui_.Label20;
}
PelmFileList* DividendView::SnapshotList() const {
  return Panel().FileListBox1;
}
PelmPicture* DividendView::Background() const {
  return Panel().RPanel;
}

void DividendView::SetUp(Ui::DividendPanel& panel) {
  // The design keeps the panel's controls further right, where they can be edited apart from
  // the table; each one's "runLeft" is its place in the running window.
  for (QWidget* w : groups_[kDividendPanelGroup]) {
    // A control without the property gives an invalid QVariant and keeps its designed place;
    // toInt() alone would send it to 0.
    const QVariant left = w->property("runLeft");
    if (left.isValid()) w->move(left.toInt(), w->y());
  }
  // SnapshotList() goes back through panel_.Get() from inside this callback, so panel_ must
  // already hold the panel when it calls SetUp.
  SnapshotList()->setDirectory(snapshotFolder_);
  if (built_) built_(panel);
}

void DividendView::Connect() {
  Toggle()->installEventFilter(this);
}

// isVisibleTo leaves the form's own state out, so the answer is the same while the window itself
// is hidden.
bool DividendView::ToggleAvailable() const {
  return Toggle()->isVisibleTo(&form_);
}

bool DividendView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Toggle() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The release goes to the widget that took the press, even with the pointer elsewhere by then.
    // Testing the position lets the user call off a click by dragging away from the heading.
    if (mouse->button() == Qt::LeftButton &&
        Toggle()->rect().contains(mouse->position().toPoint())) {
      guard_([this] { Label20Click(); });
    }
  }
  return QObject::eventFilter(watched, event);
}

void DividendView::Label20Click() {
  ToggleDividendPanel(*this);
}

int DividendView::FormWidth() const {
  return form_.width();
}

int DividendView::ClosedWidth() const {
  return ui_.InterfaceBitmapUpper->width();
}

void DividendView::SetFormWidth(int width) {
  form_.resize(width, form_.height());
}

void DividendView::RefreshSnapshotList() {
  SnapshotList()->Refresh();
}

void DividendView::SetPanelVisible(bool visible) {
  for (QWidget* w : groups_[kDividendPanelGroup]) w->setVisible(visible);
}

void DividendView::SetToolsLeft(int left) {
  for (QWidget* tool : groups_[kToolColumnGroup]) tool->move(left, tool->y());
}

void DividendView::SetCloseButtonLeft(int left) {
  ui_.CloseButton->move(left, ui_.CloseButton->y());
}

void DividendView::SetToggleCaption(const QString& text) {
  SetCaption(Toggle(), text);
}

}  // namespace pelm
