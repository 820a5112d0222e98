#include "astro/transneptunian.h"
