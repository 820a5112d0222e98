// The reader of the forecast event file "allur.tmp": any bytes give the
// records or a refusal, never a read beyond the bytes; what it accepts is
// written back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forecast/forecast_event.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto events = kelm::decodeEventFile(bytes);
    if (events) {
        std::string again;
        for (const kelm::ForecastEvent& event : *events) {
            again += kelm::encodeForecastEvent(event);
        }
        // Stored exact times beyond the count are carried as they are, so
        // the bytes come back whole.
        if (again != bytes) {
            std::abort();
        }
    }
    return 0;
}
