#include "charts/chart_colors.h"
