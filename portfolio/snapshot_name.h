#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace pelm {

// The name of the snapshot file taken at `when`: "Shortcut 2026-03-04 [09-05].ini" for 4 March
// 2026, 9:05:59. Seconds are not in it, so two snapshots within a minute share one file.
QString SnapshotFileName(const QDateTime& when);

// The local minute a snapshot file's name stands for: "Shortcut 2026-03-04 [09-05].ini" is
// 4 March 2026, 9:05. The year has no leading zeros, the other fields two digits each, as the
// snapshot button writes them. Any other name, or a date or time that does not exist, gives an
// invalid QDateTime.
QDateTime SnapshotTime(QStringView fileName);

}  // namespace pelm
