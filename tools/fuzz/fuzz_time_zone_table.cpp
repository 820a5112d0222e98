// The time-zone table "popa.ctl" may be edited by users: any content must give
// a correction or a warning, never a crash or a hang.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "db/card_database.h"
#include "db/towns.h"
#include "platform/platform.h"

namespace {

class SilentPlatform final : public kelm::PlatformServices {
public:
    void showMessage(kelm::MessageKind, const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    bool continueWithoutEphemerisFile(const std::string&) override { return true; }
    [[noreturn]] void endProcess(int) override { std::abort(); }
};

// The fuzzer works in a directory of its own, made once.
void enterScratchDirectory()
{
    static bool entered = false;
    if (entered) {
        return;
    }
    char pattern[] = "/tmp/kelm-fuzz-popa-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) {
        std::abort();
    }
    static SilentPlatform platform;
    kelm::installPlatform(&platform);
    entered = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    enterScratchDirectory();
    if (std::FILE* file = std::fopen("popa.ctl", "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::remove("jur.jur");
    kelm::resetTownState();

    kelm::CardFields card{};
    for (const char* code : {"1", "5", "-2147483648", "99999999999"}) {
        for (const char* section : {"", "RUSSIA", "Europe/Moscow", "PopTime"}) {
            card[2] = code;
            card[11] = section;
            for (const double moment : {2431591.5, 2451545.0, 0.0, 1e300}) {
                kelm::townCorrection(moment, card, true);
            }
        }
    }
    return 0;
}
