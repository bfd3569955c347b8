#include "charts/series_fill.h"
