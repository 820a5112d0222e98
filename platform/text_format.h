#pragma once
// printf-style formatting into a std::string of whatever length the result needs.

#include <cstdarg>
#include <string>

namespace kelm {

std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, std::va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace kelm
