#pragma once
// Running the built kelmcli from the command tests.

#include <cstdlib>
#include <string>

namespace kelm::cli {

// The command line that runs kelmcli with the arguments (shell syntax).
inline std::string kelmcli(const std::string& arguments)
{
    return std::string(KELMCLI_PATH) + " " + arguments;
}

// The number after "key": in the JSON text; index picks an item of an array.
inline double jsonNumber(const std::string& json, const std::string& key, std::size_t index = 0)
{
    auto position = json.find("\"" + key + "\": ");
    if (position == std::string::npos) {
        return -1e300;
    }
    position += key.size() + 4;
    if (json[position] == '[') {
        ++position;
        for (std::size_t i = 0; i < index; ++i) {
            position = json.find(',', position) + 1;
        }
    }
    return std::strtod(json.c_str() + position, nullptr);
}

}  // namespace kelm::cli
