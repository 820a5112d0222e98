// The viewer's settings file is edited by hand. Any input is read or refused
// with a message, and what is read is written and read back to the same text,
// so that a restart never changes a setting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/viewer_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kelm::ViewerSettingsReading reading =
        kelm::readViewerSettingsText(std::string_view(reinterpret_cast<const char*>(data), size), "settings.ini");
    if (reading.settings.has_value() == !reading.message.empty()) {
        std::abort();
    }
    if (reading.settings) {
        const std::string written = kelm::viewerSettingsText(*reading.settings);
        const kelm::ViewerSettingsReading again = kelm::readViewerSettingsText(written, "settings.ini");
        if (!again.settings || kelm::viewerSettingsText(*again.settings) != written) {
            std::abort();
        }
    }
    return 0;
}
