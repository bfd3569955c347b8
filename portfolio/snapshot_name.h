#pragma once

#include <QDateTime>
#include <QStringView>

namespace pelm {

// The local minute a snapshot file's name stands for: "Shortcut 2026-03-04 [09-05].ini" is
// 4 March 2026, 9:05. The year has no leading zeros, the other fields two digits each, as the
// snapshot button writes them. Any other name, or a date or time that does not exist, gives an
// invalid QDateTime.
QDateTime SnapshotTime(QStringView fileName);

}  // namespace pelm
