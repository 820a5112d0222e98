#pragma once
// SimpleIni for the INI files of the pair chart, configured as the library
// of the system (libsimpleini) was built: with ICU conversions. The files
// are read as char text, UTF-8 (a cp1251 file is converted before parsing).

#ifndef SI_CONVERT_ICU
#define SI_CONVERT_ICU
#endif
#include <SimpleIni.h>
