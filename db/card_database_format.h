#pragma once
// The named offsets, sizes and limits of the card database files, for the
// code that reads and writes them (db/card_database.cpp) and for the
// structural check (db/database_check.cpp). The tables in the header comment
// of db/card_database.h say what each field means; the names here follow the
// field names there. Offsets are in bytes from the start of the structure
// they belong to, and every integer field is a little-endian int16 unless
// its table says otherwise.

#include "db/card_database.h"

namespace kelm {

// ---- Index file header: the first bytes of the header block ----------------

inline constexpr int kIndexHeaderBytes = 16;
inline constexpr int kIndexHeaderSizeOffset = 0;
inline constexpr int kIndexPageSizeOffset = 2;
inline constexpr int kIndexMaxKeyLengthOffset = 4;
inline constexpr int kIndexHeightOffset = 6;
inline constexpr int kIndexPageCountOffset = 8;
inline constexpr int kIndexRootPageOffset = 10;
inline constexpr int kIndexReservedOffset = 12;
inline constexpr int kIndexBlockSizeOffset = 14;

// The geometry of an index this program creates; files written by other
// means may use other sizes and are worked on as they are.
inline constexpr int kCreatedHeaderSize = 2048;
inline constexpr int kCreatedPageSize = 2048;

// ---- Index page --------------------------------------------------------------

inline constexpr int kPageFreeBytesOffset = 0;
inline constexpr int kPageIsLeafOffset = 2;
inline constexpr int kPageFirstChildOffset = 4;  // inner pages only
inline constexpr int kLeafEntriesStart = 4;      // after freeBytes and isLeaf
inline constexpr int kInnerEntriesStart = 6;     // after freeBytes, isLeaf and firstChild

// ---- Index entry: keyLength at 0, the key bytes, then the int16 fields ------

inline constexpr int kEntryKeyOffset = 2;
inline constexpr int kLeafEntryOverhead = 4;   // keyLength, block
inline constexpr int kInnerEntryOverhead = 6;  // keyLength, block, rightChild

constexpr int entryBlockOffset(int keyLength) { return kEntryKeyOffset + keyLength; }
constexpr int entryRightChildOffset(int keyLength) { return kEntryKeyOffset + keyLength + 2; }

// ---- Data block ----------------------------------------------------------------

inline constexpr int kBlockUsedOffset = 0;
inline constexpr int kBlockRecordsStart = 2;  // after the used field

// ---- Record (one card): keyLength at 0, the key, dataLength, the data -------

inline constexpr int kRecordKeyOffset = 2;
inline constexpr int kRecordOverhead = 4;  // keyLength, dataLength

constexpr int recordDataLengthOffset(int keyLength) { return kRecordKeyOffset + keyLength; }
constexpr int recordDataOffset(int keyLength) { return kRecordKeyOffset + keyLength + 2; }

// ---- Field of a card's data: fieldNumber byte at 0, length, text ------------

inline constexpr int kFieldLengthOffset = 1;
inline constexpr int kFieldTextOffset = 3;  // also the bytes a field takes besides its text

// ---- Limits ------------------------------------------------------------------

// Smallest page that still takes two of the longest entries on each side of
// a split; anything smaller is not an index this code can maintain.
inline constexpr int kMinPageSize = 128;
inline constexpr int kMaxPageNumber = 32767;   // page numbers are int16
inline constexpr int kMaxBlockNumber = 32767;  // block numbers are int16
// A block less its used field.
inline constexpr int kMaxRecordBytes = kDataBlockSize - kBlockRecordsStart;
// The data of a card a reader parses; the writer keeps every card within it.
inline constexpr int kMaxCardDataBytes = 4088;

}  // namespace kelm
