/*
 * Formats printf-style text by measuring the result first and then writing into a string of
 * exactly that size.
 */
#include "platform/text_format.h"

#include <cstdio>

namespace kelm {

std::string formatStringV(const char* format, std::va_list args)
{
    std::va_list sizing;
    // Measuring consumes a va_list, so it uses a copy and leaves args for the real write.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0) {
        return {};
    }
    // The extra byte holds vsnprintf's terminator, which pop_back removes.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

std::string formatString(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

}  // namespace kelm
