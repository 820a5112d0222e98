#pragma once
// Card databases: a data file "<base>.bod" of 4096-byte blocks holding the
// cards and a B-tree index "<base>.btr" from each card's key to its block.
// A card is a key of at most 20 bytes and up to 255 numbered text fields.
// Keys and texts are the bytes stored on disk (cp866); converting them to and
// from UTF-8 is the business of the callers that show or take text.
//
// At most one database is open at a time; every command opens it, does its
// work and closes it again.
//
// Damage: an index header that makes no sense (sizes, height, root, pages
// beyond the end of the file) makes openDatabase fail, with the reason in the
// journal. Damage found inside the index while working (a page whose entries
// do not fit it, a child link outside the index, a page reached twice, a page
// of the wrong kind for its level) ends the program with the fatal box Btr-B,
// the details in the journal: nothing can be changed safely in such an index.
// A damaged data block makes its cards unreadable and is never written into.
// checkDatabase (db/database_check.h) reports all of these without changing
// anything.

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
// 0 on success, -1 on failure (warning 2OpBd when one is already open; the
// caller shows "NoB%s" for the others). Read mode opens the files read-only.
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
// 0, -1 (the fields do not fit), -2 (key empty or longer than 20 bytes after
// its trailing blanks are removed). Trailing blanks of the texts are removed
// too. The data (3 bytes per field plus the text) is kept within the 4088
// bytes a reader parses, and the record (key, data, 4 bytes) within 4094;
// both are checked before anything changes. In read mode nothing is written
// and the result is 0; with no database open it is -1.
int writeCard(std::string_view key, const CardFields& fields);
bool deleteCard(std::string_view key);

struct CardPosition {
    std::string key;
    int block = -1;
};
// In-order traversal from the first key not less than the given one; deleted
// keys and keys holding '@' are skipped. None at the end, and after a key
// longer than 20 bytes (warning ErrLk). Cards may be written and deleted
// between the steps: the traversal then goes on after the last key it gave.
std::optional<CardPosition> seekCards(std::string_view key);
std::optional<CardPosition> nextCardKey();

// Keys beginning with the prefix; with sortField != 0 each item is the key,
// the byte 0x01 and the text of that field, sorted (3: by date, 4: by day and
// month, others by text).
std::vector<std::string> listCards(std::string_view prefix, int sortField);

// A new key from the base ("." gives ".000001", ".000002", ...); empty when
// the key would be longer than 20 bytes (warning errserv). The counter card
// base + "@" keeps in field 2 the key tried just before the one returned, so
// a key handed out but never written is handed out again.
std::string newCardKey(std::string_view base);

// Closes whatever is open and forgets the caches (tests).
void resetDatabaseState();

}  // namespace kelm
