#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

#include "app/environment.h"
#include "app/form_parts.h"

class QWidget;

namespace Ui {
class TMainForm;
}

namespace pelm {

class PelmPicture;

// The tool buttons at the window's right edge: the note file, the calculator and the snapshot.
// Each wears its pressed look while the mouse holds it.
class ToolColumn : public QObject {
  Q_OBJECT
 public:
  // `saveTo` recalculates and saves the portfolio to the file it is given.
  ToolColumn(Ui::TMainForm& ui, const Environment& env, Guard guard,
             std::function<void(const QString&)> saveTo);

  void Connect();

  void NotopadClick();
  void CalculatorClick();
  void KameraClick();

  PelmPicture* NoteButton() const;        // Notopad
  PelmPicture* CalculatorButton() const;  // Calculator
  PelmPicture* SnapshotButton() const;    // Kamera

 private:
  void PressTool(PelmPicture* tool, PelmPicture* pressedLook);
  void ReleaseTool(PelmPicture* tool);

  Ui::TMainForm& ui_;
  const Environment& env_;
  Guard guard_;
  std::function<void(const QString&)> saveTo_;
  QHash<PelmPicture*, QPixmap> savedToolPictures_;  // each tool's look from before its press
};

}  // namespace pelm
