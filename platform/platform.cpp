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

PlatformServices& platform() { return installed ? *installed : defaultPlatform(); }

}  // namespace kelm
