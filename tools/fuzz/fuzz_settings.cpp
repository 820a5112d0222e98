// The settings file is edited by hand and may come from Windows in cp1251.
// Besides surviving any input, reading must be stable: the file written from
// what was read reads back to the same values, so that saving never changes
// a value the user did not touch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/chart_state.h"
#include "chart/chart_settings.h"
#include "config/options.h"
#include "config/settings.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelm::resetChartState();
    kelm::resetProgramOptions();
    kelm::resetProgramSettings();
    kelm::readSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = kelm::settingsFileText();
    kelm::readSettingsText(written);
    if (kelm::settingsFileText() != written || !kelm::isValidUtf8(written)) {
        std::abort();
    }
    return 0;
}
