#include "chart/lunar_day.h"
