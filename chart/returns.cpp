#include "chart/returns.h"
