#include "chart/root_search.h"
