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
// FILE FORMAT
//
// Every integer in both files is a little-endian int16: two bytes, low byte
// first, two's complement. The one exception is the field number of a card
// field, a single unsigned byte. Offsets in the tables are in bytes from the
// start of the structure the table describes; k stands for a keyLength, d for
// a dataLength and n for a field length. The names of the offsets and limits
// in db/card_database_format.h follow the field names here.
//
// The index file "<base>.btr" is a header block of headerSize bytes followed
// by the pages: page n (n = 1, 2, ...) lies at headerSize + pageSize * (n - 1)
// and is pageSize bytes long. The file must hold at least
// headerSize + pageSize * pageCount bytes; bytes after the last page are never
// read.
//
// Index file header, the first 16 bytes of the header block. The rest of the
// header block is zero in files created here and never read: files written by
// other means may hold anything there.
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  headerSize: offset of page 1; at least 16 (2048 when
//                        created)
//      2      2   int16  pageSize: at least 128 (2048 when created)
//      4      2   int16  maxKeyLength: 20. Read and written back unchanged; the
//                        key limit is 20 bytes whatever it says
//      6      2   int16  height: levels of the tree, 0 for an empty one;
//                        0 <= height <= pageCount
//      8      2   int16  pageCount: pages in the file, 0..32767
//     10      2   int16  rootPage: page number of the root, 0 exactly when the
//                        height is 0; 0..pageCount
//     12      2   int16  reserved: 0 when created; written back unchanged
//     14      2   int16  blockSize: 4096. Read and written back unchanged; the
//                        data file's blocks are 4096 bytes whatever it says
//
// A header that breaks one of the rules above (other than the values of
// maxKeyLength, reserved and blockSize) makes openDatabase fail. The header
// is rewritten whole, from the values read, whenever the height, the page
// count or the root changes.
//
// Index page, inner or leaf:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  freeBytes: pageSize less the end of the entries;
//                        0 <= freeBytes <= pageSize - (start of the entries)
//      2      2   int16  isLeaf: 1 for a leaf page, 0 for an inner page; any
//                        other value is damage
//      4      2   int16  inner page only: firstChild, the page of the keys below
//                        the first entry
//      4 (leaf)          the entries, packed one after the other in ascending
//      6 (inner)         key order, up to offset pageSize - freeBytes
//
// The bytes after the entries are never read; pages laid out here keep them
// zero. A page just appended holds freeBytes = pageSize - 4 and its isLeaf
// whatever its kind, and zeros; an inner page gets its firstChild and its
// freeBytes when it is filled, at once. A full page splits at the first entry
// that ends at or beyond pageSize / 2: that entry goes up to the parent, the
// entries after it move to a new page of the same kind, and the new page
// becomes the entry's rightChild (on an inner page, the entry's old
// rightChild becomes the new page's firstChild). The first key of an empty tree goes into a
// new leaf as the root; a split of the root puts a new inner root above it,
// with the old root as its firstChild. Pages are never merged or freed.
//
// Leaf entry, keyLength + 4 bytes:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  keyLength k: 1..20 for keys written here
//      2      k   bytes  the key, without a terminator
//    2+k      2   int16  block: the data block that holds the card, 0..32767
//
// Inner entry, keyLength + 6 bytes:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  keyLength k: 1..20 for keys written here
//      2      k   bytes  the key, without a terminator
//    2+k      2   int16  block: the data block that holds the card, or -1 for
//                        a deleted key kept to separate its children
//    4+k      2   int16  rightChild: the page of the keys between this entry and
//                        the next one (or the end of the page)
//
// Deleting a key removes its entry from a leaf; on an inner page it sets the
// block to -1, and writing the key again sets the block back. Keys compare as
// unsigned bytes over the shorter length, and on a tie the shorter key comes
// first; every key appears once in the whole tree, and all leaves lie at
// depth height - 1. An entry with a negative keyLength or one that runs past
// pageSize - freeBytes is damage; a key longer than 20 bytes ends a listing
// (warning ErrLk).
//
// The data file "<base>.bod" is a sequence of data blocks of 4096 bytes:
// block b (from 0) lies at 4096 * b, and the number of blocks is the file
// length divided by 4096, any remainder ignored.
//
// Data block:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  used: bytes of records after this field, 0..4094
//      2   used          the records, packed one after the other in the order
//                        they were stored
//   2+used    ...        never read; zero in blocks created here
//
// A used field outside 0..4094 is damage: readers take it as the nearest
// bound, and the block is never written into. Storing a record appends it
// behind the used bytes; removing one moves the records behind it over it
// and zeroes the bytes freed at the end.
//
// Record (one card), k + d + 4 bytes, at most 4094:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      2   int16  keyLength k: 1..20
//      2      k   bytes  the card's key, without a terminator
//    2+k      2   int16  dataLength d: 0..4088 for cards written here
//    4+k      d   bytes  the card's fields
//
// A reader walks the records from offset 2 and stops at a keyLength outside
// 0..20, a dataLength outside 0..4096, or a record that runs past 2 + used;
// the records behind that point are out of its reach.
//
// Field of a card, n + 3 bytes:
//
//   OFFSET  SIZE  TYPE   FIELD AND MEANING
//      0      1   uint8  fieldNumber: 1..255
//      1      2   int16  length n: 1..4085 for fields written here
//      3      n   bytes  the text, cp866, without a terminator
//
// The writer stores the non-empty fields 1..255 in ascending order, each
// number once and each text without its trailing blanks, field 1 (the key)
// too when it is set; the whole data stays within 4088 bytes. A reader parses
// at most the first 4088 bytes of the data and stops at a field with a
// negative length or one that runs past them; it skips field number 0, keeps
// the first text of a number met twice, and always gives the record's key as
// field 1.
//
// Free-space table (write mode, in memory only): one entry per data block,
// the bytes a new record may take there, 4094 - used; 0 for a block whose
// used field is damaged or cannot be read. It is built from the used fields
// when the database is opened for writing, sized to the block count plus 10
// and grown by 10 entries at a time; entries beyond the block count hold
// 4094. A record of s bytes goes into the loaded block when its entry is at
// least s, else into the lowest-numbered block whose entry is, else into a
// new block appended at the end. The chosen block is read first: when its
// entry disagrees with its used field, or its records do not exactly fill its
// used bytes (the entry is then 0), the entry is corrected and the choice
// made again. A block that cannot be read at that point ends the program
// (fatal box err-bod-read).
//
// Limits:
//
//   pageSize        128..32767; a smaller page cannot take two of the longest
//                   entries on each side of a split
//   page number     1..32767; a card is refused (the database is full) unless
//                   pageCount + height + 1 <= 32767: an insertion adds at
//                   most one page per level and a new root
//   block number    0..32767; blocks beyond are never used, and a card whose
//                   record fits in no usable block is refused
//   key             1..20 bytes
//   field number    1..255
//   record          4094 bytes: a block less its used field
//   card data       4088 bytes: what a reader parses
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

// ---- What the data file still holds --------------------------------------

// A card read from the data file alone.
struct DataFileCard {
    std::string key;
    CardFields fields;  // stored bytes, field 1 the key
    int block = 0;
};
struct DataFileReading {
    bool opened = false;                // the data file could be read
    std::vector<DataFileCard> cards;    // in block order, then in record order
    std::vector<std::string> problems;  // what could not be read, one line each
};
// Every card the data file "<name>.bod" still holds, read block by block the
// way a reader of a block reads it, without the index: the way back to the
// cards when the index is damaged. Reads the file as it is on disk and
// changes nothing; call it while the database is closed.
DataFileReading readDataFileCards(const std::string& name);

// Closes whatever is open and forgets the caches (tests).
void resetDatabaseState();

}  // namespace kelm
