#include "portfolio/portfolio_file.h"
