/*
 * Makes a form covered with pictures behave as a window: it stacks the three skin pictures, drags
 * the form by them, folds it to a narrow panel and back, and closes it. Connect ties the pictures'
 * signals to the handlers. A press starts the drag state that moves use and a release ends it;
 * folding stores the width that unfolding restores.
 */
#include "app/window_chrome.h"

#include <QGuiApplication>
#include <QShortcut>
#include <QWindow>

#include "ui_main_form.h"

namespace pelm {

namespace {

// A prefix test, since Qt has several Wayland platform names, such as "wayland-egl".
bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

WindowChrome::WindowChrome(QWidget& form, Ui::TMainForm& ui, Guard guard)
    : form_(form), ui_(ui), guard_(std::move(guard)) {}

PelmPicture* WindowChrome::UpperSkin() const {
  return ui_.InterfaceBitmapUpper;
}
PelmPicture* WindowChrome::MiddleSkin() const {
  return ui_.InterfaceBitmapMiddle;
}
PelmPicture* WindowChrome::LowerSkin() const {
  return ui_.InterfaceBitmapLower;
}
PelmPicture* WindowChrome::FoldedPanel() const {
  return ui_.LeftPanel;
}
PelmPicture* WindowChrome::CloseButton() const {
  return ui_.CloseButton;
}

// The form takes its width from the upper picture alone. Heights of 100, 300 and 50 put the lower
// picture at y = 400 and make the form 450 high.
void WindowChrome::LayOutSkin() {
  const int upper = UpperSkin()->height();
  const int middle = MiddleSkin()->height();
  MiddleSkin()->move(0, upper);
  LowerSkin()->move(0, upper + middle);
  form_.resize(UpperSkin()->width(), upper + middle + LowerSkin()->height());
}

void WindowChrome::AddDragSurface(PelmPicture* surface) {
  connect(surface, &PelmPicture::mousePressed, this,
          [this](Qt::MouseButton, QPoint pos) { InterfaceBitmapUpperMouseDown(pos); });
  connect(surface, &PelmPicture::mouseMoved, this,
          [this](QPoint pos) { InterfaceBitmapUpperMouseMove(pos); });
  connect(surface, &PelmPicture::mouseReleased, this,
          [this](Qt::MouseButton, QPoint) { InterfaceBitmapUpperMouseUp(); });
}

// To be called once: a second call would connect every handler again, and each would then run
// twice per signal.
void WindowChrome::Connect() {
  for (PelmPicture* skin : {UpperSkin(), MiddleSkin(), LowerSkin(), FoldedPanel()}) {
    AddDragSurface(skin);
  }
  connect(UpperSkin(), &PelmPicture::doubleClicked, this,
          [this] { guard_([this] { InterfaceBitmapUpperDblClick(); }); });
  connect(FoldedPanel(), &PelmPicture::doubleClicked, this,
          [this] { guard_([this] { LeftPanelDblClick(); }); });
  connect(CloseButton(), &PelmPicture::clicked, this, [this] { CloseButtonClick(); });

  // Without a window manager nothing else would close the window on Alt+F4.
  auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), &form_);
  // Works whichever child of the form has the focus, as long as its window is the active one.
  altF4->setContext(Qt::WindowShortcut);
  connect(altF4, &QShortcut::activated, &form_, &QWidget::close);
}

void WindowChrome::CloseButtonClick() {
  form_.close();
}

void WindowChrome::InterfaceBitmapUpperMouseDown(QPoint pos) {
  if (OnWayland()) {
    // The compositor places windows itself; let it move this one.
    if (QWindow* window = form_.windowHandle()) window->startSystemMove();
    // dragActive_ stays false here, so the move handler ignores any moves that still arrive.
    return;
  }
  dragActive_ = true;
  dragOrigin_ = pos;
}

void WindowChrome::InterfaceBitmapUpperMouseMove(QPoint pos) {
  if (!dragActive_) return;
  // pos is relative to the picture, which travels with the form, so dragOrigin_ stays as it was.
  // Pressed at x = 10 and now at 13, the form moves 3 to the right, which brings the pointer back
  // to 10 on the picture.
  form_.move(form_.x() + pos.x() - dragOrigin_.x(), form_.y() + pos.y() - dragOrigin_.y());
}

void WindowChrome::InterfaceBitmapUpperMouseUp() {
  dragActive_ = false;
}

void WindowChrome::InterfaceBitmapUpperDblClick() {
  // Saved before the resize, or unfolding would restore the folded width.
  savedFormWidth_ = form_.width();
  form_.resize(FoldedPanel()->width(), form_.height());
  FoldedPanel()->raise();
  FoldedPanel()->show();
}

void WindowChrome::LeftPanelDblClick() {
  form_.resize(savedFormWidth_, form_.height());
  FoldedPanel()->hide();
}

}  // namespace pelm
