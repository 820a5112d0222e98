/*
 * Keeps the installed platform services and falls back to one standard-error implementation when
 * none is installed; the base class's optional services default to doing nothing.
 */
#include "platform/platform.h"

#include "platform/stderr_platform.h"

namespace kelm {
namespace {

StderrPlatform& defaultPlatform()
{
    static StderrPlatform instance;
    return instance;
}

PlatformServices* installed = nullptr;

}  // namespace

void installPlatform(PlatformServices* services) { installed = services; }

int PlatformServices::runTextEditor(const std::string&) { return -1; }

bool PlatformServices::startExternalProgram(const std::string&, const std::string&) { return false; }

void PlatformServices::showReport(const ShownReport&) {}

// Checked on every call, so installPlatform takes effect for all later calls.
PlatformServices& platform() { return installed ? *installed : defaultPlatform(); }

}  // namespace kelm
