#include "valuation/recalculation.h"
