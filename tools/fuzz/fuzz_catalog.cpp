// Text catalogs are edited by hand and their indexes may come from other
// installations or damaged media. Whatever a source or an index holds,
// compiling, opening, looking up and printing must end normally or with a
// refusal; never with a crash, a read outside the index, an absurd
// allocation or text that is not UTF-8. And an index the compiler wrote
// must always load again.
//
// Input: the first byte chooses the form. Even: the rest is a source
// catalog "c.csr" (cp866); when it holds a byte 0x1A, what follows the last
// one is the part file "p.csr" instead (named on the first line as
// "FILES=p.csr"). Odd: the rest is an index "d.cta" without a source. Bit 1
// of the first byte turns justification on, bits 2-3 choose the sex filter.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/platform.h"
#include "texts/catalog.h"
#include "texts/catalog_lines.h"

namespace {

class SilentPlatform final : public kelm::PlatformServices {
public:
    void showMessage(kelm::MessageKind, const std::string&, const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    bool continueWithoutEphemerisFile(const std::string&) override { return true; }
    [[noreturn]] void endProcess(int) override { std::abort(); }
};

// One scratch directory for the whole run, removed at exit. It is the working
// directory only while an input runs (the journal goes there); libFuzzer's
// own working directory, where it writes crash files, is restored afterwards.
const std::string& scratchDirectory()
{
    // Never destroyed: the exit handler that removes the directory runs
    // after the destructors of statics made before it was registered.
    static const std::string* const path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelm-fuzz-catalog-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratchDirectory(), error);
        });
        return new std::string(pattern);
    }();
    return *path;
}

class InScratchDirectory {
public:
    InScratchDirectory() : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(scratchDirectory());
        for (const char* name : {"c.csr", "p.csr", "c.cta", "d.cta", "jur.jur"}) {
            std::remove(name);
        }
    }
    ~InScratchDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

void writeFile(const char* name, std::string_view bytes)
{
    std::FILE* file = std::fopen(name, "wb");
    if (!file) {
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void lookUpAndPrint(const std::string& key)
{
    kelm::lookupText(key);
    (void)kelm::printLookedUpText();
    (void)kelm::countText(key);
    (void)kelm::printText(key);
    if (!kelm::isValidUtf8(kelm::takeBufferedReportText())) {
        std::abort();  // reports are UTF-8 whatever the index holds
    }
}

const char* const kAbsentKeys[] = {"0", "a", "p01z01", "", "@@", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"};

// The keys of every entry line of a source, as far as they look like keys.
std::vector<std::string> sourceKeys(std::string_view source)
{
    std::vector<std::string> keys;
    for (const std::string& line : kelm::splitTextLines(kelm::oemToUtf8(source))) {
        for (std::string key : kelm::entryKeys(line)) {
            key.resize(std::min(key.size(), key.find('\0')));
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

// The keys an index seems to hold: its key table read without any checks.
std::vector<std::string> indexKeys(std::string_view index)
{
    std::vector<std::string> keys;
    if (index.size() < 12) {
        return keys;
    }
    const auto byte = [&index](std::size_t i) { return static_cast<unsigned char>(index[i]); };
    const std::size_t count = byte(8) | byte(9) << 8;
    const std::size_t width = byte(10) | byte(11) << 8;
    for (std::size_t i = 0; i < count && i < 64; ++i) {
        const std::size_t at = 12 + i * (width + 6);
        if (at + width > index.size()) {
            break;
        }
        const std::string_view field = index.substr(at, width);
        keys.emplace_back(field.substr(0, field.find('\0')));
    }
    return keys;
}

void fuzzSource(std::string_view bytes)
{
    std::string_view main = bytes;
    const std::size_t split = bytes.rfind('\x1A');
    if (split != std::string_view::npos) {
        main = bytes.substr(0, split);
        writeFile("p.csr", bytes.substr(split + 1));
    }
    // Part files stay inside the scratch directory.
    if (main.substr(0, main.find('\n')).find('/') != std::string_view::npos) {
        return;
    }
    writeFile("c.csr", main);
    if (!kelm::openCatalog("c")) {
        if (std::filesystem::exists("c.cta")) {
            std::abort();  // an index the compiler wrote must load
        }
        return;
    }
    for (const std::string& key : sourceKeys(bytes)) {
        lookUpAndPrint(key);
    }
    for (const char* key : kAbsentKeys) {
        lookUpAndPrint(key);
    }
    (void)kelm::printTextF("p%02dz%02d%s", 1, 2, "a key longer than the forty bytes of its buffer");
    kelm::takeBufferedReportText();
}

void fuzzIndex(std::string_view bytes)
{
    writeFile("d.cta", bytes);
    if (!kelm::openCatalog("d")) {
        return;
    }
    for (const std::string& key : indexKeys(bytes)) {
        lookUpAndPrint(key);
    }
    for (const char* key : kAbsentKeys) {
        lookUpAndPrint(key);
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
    InScratchDirectory scratch;
    kelm::resetCatalogState();
    kelm::resetReportSink();

    const std::uint8_t form = data[0];
    kelm::programOptions().optionBytes[kelm::kOptJustifyTexts] = (form & 2) ? 1 : 0;
    kelm::setSexFilter((form >> 2) & 3);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((form & 1) == 0) {
        fuzzSource(bytes);
    } else {
        fuzzIndex(bytes);
    }
    kelm::resetCatalogState();
    return 0;
}
