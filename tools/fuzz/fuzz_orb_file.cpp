// Orb files are edited by hand and their caches lie on disk beside them, so
// both may hold anything. Whatever they hold, compiling, loading, opening for
// the editor and saving must end normally; never with a crash or a read
// outside the data. And what is loaded must be sound: a set read back from
// its cache is the set that was written into it, and the editor's file
// saved and loaded again has as many entries as it had.
//
// Input: the first byte chooses the form. Even: the rest is an orb file
// ("f.ao", compiled afresh). Odd: the rest is a cache ("f.aoj") newer than a
// small valid orb file, so the cache reader is what meets the bytes.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "chart/orb_editor.h"
#include "chart/orb_set.h"
#include "config/settings.h"
#include "config/ui_texts.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOrbFile = "f.ao";
constexpr const char* kCacheFile = "f.aoj";
constexpr const char* kSmallOrbFile = "0 10 10 8\n90 8 8 7 S 1 0 -1 0\n";

class SilentPlatform final : public kelm::PlatformServices {
public:
    void showMessage(kelm::MessageKind, const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    bool continueWithoutEphemerisFile(const std::string&) override { return true; }
    [[noreturn]] void endProcess(int) override { std::abort(); }  // nothing here may end the program
};

void writeWholeFile(const std::string& name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One scratch directory for the whole run, removed at exit. It is the
// working directory only while an input runs; libFuzzer's own working
// directory, where its corpus paths point, is restored afterwards. The name
// lives in a plain array, which outlasts the exit handler that removes it.
char scratchPath[256];

void removeScratchDirectory()
{
    std::error_code ignored;
    fs::remove_all(scratchPath, ignored);
}

const char* scratchDirectory()
{
    if (scratchPath[0] == '\0') {
        const std::string pattern = (fs::temp_directory_path() / "fuzz-orbs-XXXXXX").string();
        if (pattern.size() >= sizeof scratchPath) {
            std::abort();
        }
        pattern.copy(scratchPath, pattern.size());
        if (!::mkdtemp(scratchPath)) {
            std::abort();
        }
        std::atexit(removeScratchDirectory);
    }
    return scratchPath;
}

void checkCacheRoundTrip(const std::vector<kelm::OrbEntry>& entries)
{
    const auto decoded = kelm::decodeOrbCache(kelm::encodeOrbCache(entries));
    if (!decoded || *decoded != entries) {
        std::abort();
    }
}

void exerciseOrbFile(std::string_view text)
{
    writeWholeFile(kOrbFile, text);
    if (kelm::compileOrbFile("f") != 0) {
        std::abort();  // the orb file exists
    }
    const auto all = kelm::loadOrbSet("f", true);
    if (all.size() != kelm::parseOrbFileText(text).size() || kelm::loadOrbSet("f", false).size() > all.size()) {
        std::abort();
    }
    checkCacheRoundTrip(all);

    auto opened = kelm::openOrbFileForEditing("f");
    if (!opened) {
        std::abort();
    }
    kelm::OrbEditor& editor = opened->editor;
    kelm::chooseDecimals(editor, opened->decimals, true, true);
    kelm::addEntryFromText(editor, text.substr(0, std::min<std::size_t>(text.find('\n'), 64)));
    if (!editor.entries.empty()) {
        kelm::setEntryOrb(editor, 0, 17, 2.5);
        kelm::toggleEntryDisabled(editor, editor.entries.size() - 1);
    }
    if (kelm::saveOrbEditor(editor) != 0 || kelm::loadOrbSet("f", true).size() != editor.entries.size()) {
        std::abort();
    }
    kelm::resetReportSink();
    kelm::listOrbSet("f");
    (void)kelm::takeBufferedReportText();
}

void exerciseCache(std::string_view bytes)
{
    writeWholeFile(kOrbFile, kSmallOrbFile);
    writeWholeFile(kCacheFile, bytes);
    fs::last_write_time(kCacheFile, fs::last_write_time(kOrbFile) + std::chrono::seconds(10));
    const auto decoded = kelm::decodeOrbCache(bytes);
    const auto loaded = kelm::loadOrbSet("f", true);
    if (decoded ? loaded != *decoded : loaded != kelm::parseOrbFileText(kSmallOrbFile)) {
        std::abort();  // a sound cache is used as it is, a damaged one rebuilt
    }
    if (decoded) {
        checkCacheRoundTrip(*decoded);
    }
    fs::remove(kOrbFile);
    writeWholeFile(kCacheFile, bytes);
    if (!kelm::loadOrbSet("f", true).empty()) {
        std::abort();  // no orb file, no set
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static SilentPlatform platform;
    kelm::installPlatform(&platform);
    const fs::path previous = fs::current_path();
    fs::current_path(scratchDirectory());
    fs::remove(kCacheFile);

    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        exerciseOrbFile(rest);
    } else {
        exerciseCache(rest);
    }
    fs::current_path(previous);
    return 0;
}
