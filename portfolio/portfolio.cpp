#include "portfolio/portfolio.h"

#include "portfolio/ini_file.h"

namespace pelm {

bool CanStore(QChar c) {
  return !c.isNull() && IsCp1251Representable(c);
}

}  // namespace pelm
