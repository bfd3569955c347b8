#pragma once

#include <QDateTime>
#include <QString>

namespace pelm {

// The folder beside the executable that holds the snapshots.
QString ShortcutsFolder(const QString& executablePath);

// "<folder of the executable>/Shortcuts/Shortcut 2026-03-04 [09-05].ini" for 4 March 2026, 9:05.
QString SnapshotPath(const QString& executablePath, const QDateTime& now);

}  // namespace pelm
