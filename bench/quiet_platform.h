#pragma once
// The platform of the benchmarks: reports are written but not shown, and a
// message (which would spoil the timing) goes to standard error.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace kelm::bench {

class QuietPlatform final : public PlatformServices {
public:
    void showMessage(MessageKind, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    bool continueWithoutEphemerisFile(const std::string&) override { return true; }
    [[noreturn]] void endProcess(int exitCode) override { std::exit(exitCode); }
};

}  // namespace kelm::bench
