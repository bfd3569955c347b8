#pragma once

#include <QString>

#include "portfolio/portfolio.h"

namespace pelm {

// Brings the derived cells and total captions up to date with the typed cells. Throws PelmError
// at the first unreadable text or overflow; what was written before that stays written.
void Recalculate(Portfolio& portfolio);

// Recalculates, then saves to `path`. Nothing is saved when the recalculation fails.
void RecalculateAndSave(Portfolio& portfolio, const QString& path);

}  // namespace pelm
