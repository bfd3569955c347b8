#pragma once

#include <QDateTime>
#include <QString>

namespace pelm {

// "<shortcutsFolder>/Shortcut 2026-03-04 [09-05].ini" for 4 March 2026, 9:05.
QString SnapshotPath(const QString& shortcutsFolder, const QDateTime& now);

}  // namespace pelm
