#pragma once

#include <QObject>
#include <QPoint>

#include "app/form_parts.h"

class QWidget;

namespace Ui {
class TMainForm;
}

namespace pelm {

class PelmPicture;

// The window's own frame: the skin pictures it is dragged by, folding it to the narrow left
// panel and back, and closing it.
class WindowChrome : public QObject {
  Q_OBJECT
 public:
  WindowChrome(QWidget& form, Ui::TMainForm& ui, Guard guard);

  // Stacks the three skin pictures and gives the window their size.
  void LayOutSkin();
  void Connect();
  // Dragging this picture moves the window too.
  void AddDragSurface(PelmPicture* surface);

  void CloseButtonClick();
  void InterfaceBitmapUpperMouseDown(QPoint pos);
  void InterfaceBitmapUpperMouseMove(QPoint pos);
  void InterfaceBitmapUpperMouseUp();
  void InterfaceBitmapUpperDblClick();
  void LeftPanelDblClick();

  PelmPicture* UpperSkin() const;
  PelmPicture* MiddleSkin() const;
  PelmPicture* LowerSkin() const;
  PelmPicture* FoldedPanel() const;  // LeftPanel: all the folded window shows
  PelmPicture* CloseButton() const;

 private:
  QWidget& form_;
  Ui::TMainForm& ui_;
  Guard guard_;
  bool dragActive_ = false;
  QPoint dragOrigin_;
  int savedFormWidth_ = 0;
};

}  // namespace pelm
