#include "astro/houses.h"
