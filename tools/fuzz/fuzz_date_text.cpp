// Date texts come from the settings file, card databases and dialogs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "astro/calendar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double jd = kelm::parseDateTime(text, true);
    if (jd >= 0.0) {
        kelm::formatDateTime(jd);
    }
    kelm::parseDate(text);
    kelm::parseDayMonth(text);
    return 0;
}
