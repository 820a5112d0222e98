#include "astro/ephemeris.h"
