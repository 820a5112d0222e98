#pragma once
// Running the built kelmcli from the command tests.

#include <string>

namespace kelm::cli {

// The command line that runs kelmcli with the arguments (shell syntax).
inline std::string kelmcli(const std::string& arguments)
{
    return std::string(KELMCLI_PATH) + " " + arguments;
}

}  // namespace kelm::cli
