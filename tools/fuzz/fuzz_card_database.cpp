// Card databases come from disk, from other programs and from damaged media.
// Whatever the two files hold, opening, walking, reading, writing and
// checking a database must end normally, with a refusal, or through the
// fatal box; never with a crash, a hang or a read outside the data. And a
// database the checker finds sound must stay sound, and never end in the
// fatal box, under ordinary writes and deletions.
//
// Input: the first byte chooses the form. Even: the rest is the index file,
// a 16-bit length, then the data file (raw files of any shape). Odd: the rest
// is a list of 3-byte patches (position, value) applied to a real database of
// a few hundred cards, so that the fuzzer starts from deep, valid structure.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/card_database.h"
#include "db/database_check.h"
#include "platform/platform.h"

namespace {

struct ProcessEnd {};

// Records whether the fatal box came up and turns the end of the process
// into an exception this target catches.
class FuzzPlatform final : public kelm::PlatformServices {
public:
    void showMessage(kelm::MessageKind kind, const std::string&, const std::string&) override
    {
        if (kind == kelm::MessageKind::Fatal) {
            fatalShown = true;
        }
    }
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    bool continueWithoutEphemerisFile(const std::string&) override { return true; }
    [[noreturn]] void endProcess(int) override { throw ProcessEnd{}; }

    bool fatalShown = false;
};

std::string readWholeFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWholeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One scratch directory for the whole run. It is the working directory only
// while an input runs (the journal goes there); libFuzzer's own working
// directory, where its corpus paths point, is restored afterwards.
const std::string& scratchDirectory()
{
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-db-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }();
    return path;
}

// 20-byte keys: few of them already fill several leaves.
std::string cardKey(int i)
{
    char key[24];
    std::snprintf(key, sizeof key, ".%019d", i);
    return key;
}

kelm::CardFields someCard(int i)
{
    kelm::CardFields fields;
    fields[1] = cardKey(i);
    fields[2] = "Name " + std::to_string(i * 7919 % 1000);
    fields[3] = std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + ".19" +
                std::to_string(10 + i % 90);
    fields[9] = std::string(static_cast<std::size_t>(i % 50), 'c');
    return fields;
}

struct Files {
    std::string index;
    std::string data;
};

// A database of two levels (a root over several leaves) with deleted keys,
// built once per run.
const Files& realDatabase()
{
    static const Files files = [] {
        const std::string base = "seed";
        std::filesystem::remove(base + ".btr");
        std::filesystem::remove(base + ".bod");
        if (kelm::createDatabase(base) != 0 ||
            kelm::openDatabase(base, kelm::DatabaseMode::Write) != 0) {
            std::abort();
        }
        for (int i = 0; i < 240; ++i) {
            kelm::writeCard(cardKey(i * 37 % 240), someCard(i));
        }
        for (int i = 0; i < 240; i += 9) {
            kelm::deleteCard(cardKey(i));
        }
        kelm::closeDatabase();
        return Files{readWholeFile(base + ".btr"), readWholeFile(base + ".bod")};
    }();
    return files;
}

Files filesFromInput(const std::uint8_t* data, std::size_t size)
{
    if ((data[0] & 1) == 0) {
        const std::size_t lengthEnd = std::min<std::size_t>(size, 3);
        std::size_t indexLength = 0;
        for (std::size_t i = 1; i < lengthEnd; ++i) {
            indexLength = indexLength << 8 | data[i];
        }
        const std::uint8_t* rest = data + lengthEnd;
        const std::size_t restSize = size - lengthEnd;
        indexLength = std::min(indexLength, restSize);
        const auto* chars = reinterpret_cast<const char*>(rest);
        return {std::string(chars, indexLength), std::string(chars + indexLength, restSize - indexLength)};
    }
    Files files = realDatabase();
    for (std::size_t at = 1; at + 3 <= size; at += 3) {
        const unsigned position = static_cast<unsigned>(data[at]) << 8 | data[at + 1];
        // The low bit of the position picks the file; the index is patched
        // in its header and first pages, the data file anywhere.
        std::string& target = (position & 1) ? files.data : files.index;
        if (target.empty()) {
            continue;
        }
        const std::size_t offset =
            (position & 1) ? (position >> 1) * 37 % target.size() : (position >> 1) % target.size();
        target[offset] = static_cast<char>(data[at + 2]);
    }
    return files;
}

void exercise(const std::string& base, kelm::DatabaseMode mode, bool sound, FuzzPlatform& platform)
{
    if (kelm::openDatabase(base, mode) != 0) {
        if (sound) {
            std::abort();  // a sound database must open
        }
        return;
    }
    kelm::CardFields fields;
    const auto keys = kelm::listCards("", 0);
    for (std::size_t i = 0; i < keys.size(); i += 7) {
        kelm::readCard(keys[i], fields);
    }
    (void)kelm::listCards(".", 3);
    (void)kelm::listCards(".00000000000000001", 4);
    if (auto position = kelm::seekCards(".00000000000000002")) {
        for (int i = 0; i < 5 && position; ++i) {
            position = kelm::nextCardKey();
        }
    }
    for (int i = 0; i < 12; ++i) {
        (void)kelm::cardExists(cardKey(i * 31));
    }
    if (mode == kelm::DatabaseMode::Write) {
        for (int i = 0; i < 20; ++i) {
            kelm::writeCard(cardKey(240 + i * 13 % 60), someCard(i));
            kelm::deleteCard(cardKey(i * 11 % 240));
        }
        const std::string key = kelm::newCardKey(".");
        if (!key.empty()) {
            kelm::writeCard(key, someCard(1));
        }
    }
    kelm::closeDatabase();
    if (sound && (platform.fatalShown || !kelm::checkDatabase(base).empty())) {
        std::abort();  // ordinary work broke a sound database
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static FuzzPlatform platform;
    kelm::installPlatform(&platform);
    kelm::resetDatabaseState();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratchDirectory());
    const Files files = filesFromInput(data, size);
    const std::string base = "input";
    writeWholeFile(base + ".btr", files.index);
    writeWholeFile(base + ".bod", files.data);
    std::filesystem::remove("jur.jur");

    const bool sound = kelm::checkDatabase(base).empty();
    platform.fatalShown = false;
    const auto mode = (data[0] & 2) ? kelm::DatabaseMode::Read : kelm::DatabaseMode::Write;
    try {
        exercise(base, mode, sound, platform);
    } catch (const ProcessEnd&) {
        if (sound) {
            std::abort();
        }
    }
    kelm::resetDatabaseState();
    std::filesystem::current_path(previous);
    return 0;
}
