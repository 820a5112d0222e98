// The orbital elements file of the transneptunian points is edited by users.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "astro/transneptunian.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelm::parseTransneptunianElements(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
