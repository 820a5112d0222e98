#pragma once
// Card databases: a data file "<base>.bod" of 4096-byte blocks holding the
// cards and a B-tree index "<base>.btr" from each card's key to its block.
// A card is a key of at most 20 bytes and up to 255 numbered text fields.
// Keys and texts are the bytes stored on disk (cp866); converting them to and
// from UTF-8 is the business of the callers that show or take text.
//
// At most one database is open at a time; every command opens it, does its
// work and closes it again.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr std::size_t kMaxCardKeyLength = 20;
inline constexpr int kCardFieldCount = 256;  // fields 1..255; 0 unused
inline constexpr int kDataBlockSize = 4096;

// A card in memory: field n (1..255) of the card; field 1 is the key. An
// empty text is an absent field.
using CardFields = std::array<std::string, kCardFieldCount>;

enum class DatabaseMode { Closed = 0, Read = 1, Write = 2 };

// 0 on success, 1 on failure (warnings SkF, "F%is").
int createDatabase(const std::string& name);
// 0 on success, -1 on failure (warning 2OpBd when one is already open).
int openDatabase(const std::string& name, DatabaseMode mode);
void closeDatabase();
DatabaseMode databaseMode();

struct CardLocation {
    bool found = false;
    int block = -1;  // -1 with found: a deleted key kept as a separator
};
CardLocation cardBlock(std::string_view key);
bool cardExists(std::string_view key);

bool readCard(std::string_view key, CardFields& fields);
// 0, -1 (the fields do not fit), -2 (key empty or longer than 20 bytes).
int writeCard(std::string_view key, const CardFields& fields);
bool deleteCard(std::string_view key);

struct CardPosition {
    std::string key;
    int block = -1;
};
// In-order traversal from the first key not less than the given one; deleted
// keys and keys holding '@' are skipped. None at the end.
std::optional<CardPosition> seekCards(std::string_view key);
std::optional<CardPosition> nextCardKey();

// Keys beginning with the prefix; with sortField != 0 each item is the key,
// the byte 0x01 and the text of that field, sorted (3: by date, 4: by day and
// month, others by text).
std::vector<std::string> listCards(std::string_view prefix, int sortField);

// A new key from the base ("." gives ".000001", ".000002", ...); empty when
// the key would be longer than 20 bytes (warning errserv).
std::string newCardKey(std::string_view base);

// Closes whatever is open and forgets the caches (tests).
void resetDatabaseState();

}  // namespace kelm
