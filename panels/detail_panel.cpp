#include "panels/detail_panel.h"
