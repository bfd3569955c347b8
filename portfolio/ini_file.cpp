#include "portfolio/ini_file.h"
