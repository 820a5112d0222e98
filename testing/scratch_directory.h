#pragma once
// A fresh temporary directory that becomes the working directory for the
// lifetime of the object; the previous working directory is restored and the
// directory removed afterwards.

#include <filesystem>
#include <string>

namespace kelm::testing {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file (relative to the directory) with the given bytes.
    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace kelm::testing
