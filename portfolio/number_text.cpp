#include "portfolio/number_text.h"
