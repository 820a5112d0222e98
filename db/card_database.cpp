#include "db/card_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "astro/calendar.h"
#include "config/ui_texts.h"
#include "db/card_database_format.h"
#include "platform/blanks.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// ---------------------------------------------------------------------------
// File layout (db/card_database.h has the tables, db/card_database_format.h
// the names). Every integer on disk is a little-endian int16; they are read
// and written byte by byte so that the layout never depends on the host.

constexpr int kCacheSlots = 4;
constexpr unsigned kUseCountLimit = 64000;
constexpr int kFreeTableGrowth = 10;

int readInt16(const std::uint8_t* bytes)
{
    const auto value = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return static_cast<std::int16_t>(value);
}

void writeInt16(std::uint8_t* bytes, int value)
{
    const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[0] = static_cast<std::uint8_t>(raw & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(raw >> 8);
}

void appendInt16(std::string& out, int value)
{
    std::uint8_t bytes[2];
    writeInt16(bytes, value);
    out.push_back(static_cast<char>(bytes[0]));
    out.push_back(static_cast<char>(bytes[1]));
}

std::string_view bytesAsText(const std::uint8_t* bytes, int length)
{
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

// Unsigned bytes over the shorter length; on a tie the shorter key first.
int compareKeys(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    if (common > 0) {
        const int c = std::memcmp(a.data(), b.data(), common);
        if (c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

std::string_view withoutTrailingSpaces(std::string_view text) { return withoutTrailingBlanks(text, " "); }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// One of the two files of the open database, read and written at explicit
// offsets (one system call per page or block; nothing is buffered, so every
// change is in the file at once).
class DatabaseFile {
public:
    DatabaseFile() = default;
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;
    ~DatabaseFile() { close(); }

    bool open(const std::string& name, bool writable)
    {
        close();
        descriptor_ = ::open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        return descriptor_ >= 0;
    }

    void close()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = -1;
    }

    std::int64_t length() const
    {
        struct stat status {};
        return ::fstat(descriptor_, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
    }

    bool readAt(std::int64_t offset, std::uint8_t* bytes, std::size_t count) const
    {
        while (count > 0) {
            const ssize_t got = ::pread(descriptor_, bytes, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            bytes += got;
            count -= static_cast<std::size_t>(got);
            offset += got;
        }
        return true;
    }

    bool writeAt(std::int64_t offset, const std::uint8_t* bytes, std::size_t count) const
    {
        while (count > 0) {
            const ssize_t put = ::pwrite(descriptor_, bytes, count, static_cast<off_t>(offset));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            bytes += put;
            count -= static_cast<std::size_t>(put);
            offset += put;
        }
        return true;
    }

private:
    int descriptor_ = -1;
};

// ---------------------------------------------------------------------------
// Index header.

struct IndexHeader {
    int headerSize = kCreatedHeaderSize;
    int pageSize = kCreatedPageSize;
    int maxKeyLength = static_cast<int>(kMaxCardKeyLength);
    int height = 0;
    int pageCount = 0;
    int rootPage = 0;
    int reserved = 0;
    int blockSize = kDataBlockSize;
};

IndexHeader decodeHeader(const std::uint8_t* bytes)
{
    IndexHeader header;
    header.headerSize = readInt16(bytes + kIndexHeaderSizeOffset);
    header.pageSize = readInt16(bytes + kIndexPageSizeOffset);
    header.maxKeyLength = readInt16(bytes + kIndexMaxKeyLengthOffset);
    header.height = readInt16(bytes + kIndexHeightOffset);
    header.pageCount = readInt16(bytes + kIndexPageCountOffset);
    header.rootPage = readInt16(bytes + kIndexRootPageOffset);
    header.reserved = readInt16(bytes + kIndexReservedOffset);
    header.blockSize = readInt16(bytes + kIndexBlockSizeOffset);
    return header;
}

void encodeHeader(const IndexHeader& header, std::uint8_t* bytes)
{
    writeInt16(bytes + kIndexHeaderSizeOffset, header.headerSize);
    writeInt16(bytes + kIndexPageSizeOffset, header.pageSize);
    writeInt16(bytes + kIndexMaxKeyLengthOffset, header.maxKeyLength);
    writeInt16(bytes + kIndexHeightOffset, header.height);
    writeInt16(bytes + kIndexPageCountOffset, header.pageCount);
    writeInt16(bytes + kIndexRootPageOffset, header.rootPage);
    writeInt16(bytes + kIndexReservedOffset, header.reserved);
    writeInt16(bytes + kIndexBlockSizeOffset, header.blockSize);
}

// Why a header cannot be used, or empty when it can. The tree must fit in
// the file and its height cannot exceed its page count (each level needs a
// page of its own), which bounds every descent.
std::string headerProblem(const IndexHeader& header, std::int64_t indexFileLength)
{
    if (header.headerSize < kIndexHeaderBytes) {
        return "headerSize " + std::to_string(header.headerSize) + " is below 16";
    }
    if (header.pageSize < kMinPageSize) {
        return "pageSize " + std::to_string(header.pageSize) + " is below " +
               std::to_string(kMinPageSize);
    }
    if (header.height < 0 || header.pageCount < 0) {
        return "negative height or page count";
    }
    if (header.height > header.pageCount) {
        return "height " + std::to_string(header.height) + " exceeds the page count " +
               std::to_string(header.pageCount);
    }
    if ((header.height == 0) != (header.rootPage == 0)) {
        return "height " + std::to_string(header.height) + " does not match root page " +
               std::to_string(header.rootPage);
    }
    if (header.rootPage < 0 || header.rootPage > header.pageCount) {
        return "root page " + std::to_string(header.rootPage) + " outside the index";
    }
    const std::int64_t needed =
        header.headerSize + static_cast<std::int64_t>(header.pageSize) * header.pageCount;
    if (indexFileLength < needed) {
        return "index file of " + std::to_string(indexFileLength) + " bytes is shorter than its " +
               std::to_string(header.pageCount) + " pages";
    }
    return {};
}

// ---------------------------------------------------------------------------
// Index pages. A page's entries run from its start (kLeafEntriesStart or
// kInnerEntriesStart) to pageSize - freeBytes.

struct PageEntry {
    int offset = 0;
    int keyLength = 0;
    std::string_view key;
    int block = -1;
    int rightChild = 0;  // inner pages only
    int size = 0;
};

int entriesStart(bool leaf) { return leaf ? kLeafEntriesStart : kInnerEntriesStart; }
int entrySize(int keyLength, bool leaf)
{
    return keyLength + (leaf ? kLeafEntryOverhead : kInnerEntryOverhead);
}

struct PageView {
    const std::uint8_t* bytes;
    int pageSize;

    int freeBytes() const { return readInt16(bytes + kPageFreeBytesOffset); }
    bool isLeaf() const { return readInt16(bytes + kPageIsLeafOffset) == 1; }
    int firstChild() const { return readInt16(bytes + kPageFirstChildOffset); }
    int start() const { return entriesStart(isLeaf()); }
    int end() const { return pageSize - freeBytes(); }

    // The entry at the offset, when it lies wholly inside the used part.
    std::optional<PageEntry> entryAt(int offset) const
    {
        const bool leaf = isLeaf();
        const int limit = end();
        if (offset < start() || offset + kEntryKeyOffset > limit) {
            return std::nullopt;
        }
        PageEntry entry;
        entry.offset = offset;
        entry.keyLength = readInt16(bytes + offset);
        if (entry.keyLength < 0) {
            return std::nullopt;
        }
        entry.size = entrySize(entry.keyLength, leaf);
        if (offset + entry.size > limit) {
            return std::nullopt;
        }
        entry.key = bytesAsText(bytes + offset + kEntryKeyOffset, entry.keyLength);
        entry.block = readInt16(bytes + offset + entryBlockOffset(entry.keyLength));
        entry.rightChild =
            leaf ? 0 : readInt16(bytes + offset + entryRightChildOffset(entry.keyLength));
        return entry;
    }
};

// Why a page read from the file cannot be used, or empty.
std::string pageProblem(const PageView& page)
{
    const int isLeaf = readInt16(page.bytes + kPageIsLeafOffset);
    if (isLeaf != 0 && isLeaf != 1) {
        return "isLeaf is " + std::to_string(isLeaf);
    }
    const int free = page.freeBytes();
    if (free < 0 || free > page.pageSize - page.start()) {
        return "freeBytes " + std::to_string(free) + " impossible";
    }
    int offset = page.start();
    while (offset < page.end()) {
        const auto entry = page.entryAt(offset);
        if (!entry) {
            return "entry at offset " + std::to_string(offset) + " runs past the used bytes";
        }
        offset += entry->size;
    }
    return {};
}

// ---------------------------------------------------------------------------
// The open database.

struct CachedPage {
    int number = -1;
    unsigned useCount = 0;
    std::vector<std::uint8_t> bytes;
};

struct CursorFrame {
    int page = 0;
    int offset = 0;  // the next entry of this page to visit
    int end = 0;     // the page's used size when it was entered
    bool leaf = true;
};

struct Cursor {
    bool active = false;
    std::vector<CursorFrame> frames;
    std::vector<bool> entered;  // pages entered since the last seek: a cycle ends in an error
    std::uint64_t indexVersion = 0;
    bool hasLastKey = false;
    std::string lastKey;
};

struct DataBlock {
    int number = -1;
    std::array<std::uint8_t, kDataBlockSize> bytes{};
};

struct DatabaseState {
    DatabaseMode mode = DatabaseMode::Closed;
    std::string indexFileName;
    std::string dataFileName;
    DatabaseFile index;
    DatabaseFile data;
    IndexHeader header;
    std::array<CachedPage, kCacheSlots> cache;
    std::uint64_t indexVersion = 0;  // counts changes, so a cursor notices them
    Cursor cursor;
    DataBlock block;
    int blockCount = 0;
    std::vector<int> freeSpace;  // write mode: free bytes per block
};

DatabaseState& state()
{
    static DatabaseState instance;
    return instance;
}

bool isOpen() { return state().mode != DatabaseMode::Closed; }
bool isWritable() { return state().mode == DatabaseMode::Write; }

// ---------------------------------------------------------------------------
// Failures. A damaged index cannot be worked on safely: like the cache
// failure it ends the program, with the details in the journal.

[[noreturn]] void indexFailure(const std::string& detail)
{
    journal("%s: %s", state().indexFileName.c_str(), detail.c_str());
    fatalError(uiText("Btr-B"));
}

// A change that cannot be written leaves the files half changed; the
// program must not go on working on them.
[[noreturn]] void writeFailure(const std::string& fileName)
{
    char text[400];
    std::snprintf(text, sizeof text, kCannotOpenFile, fileName.c_str());
    fatalError(text);
}

// ---------------------------------------------------------------------------
// Page cache: four pages; a miss replaces the first least used slot.

std::int64_t pageOffset(int page)
{
    const IndexHeader& header = state().header;
    return header.headerSize + static_cast<std::int64_t>(header.pageSize) * (page - 1);
}

int cachedSlot(int page)
{
    auto& cache = state().cache;
    for (int slot = 0; slot < kCacheSlots; ++slot) {
        if (cache[slot].number == page) {
            return slot;
        }
    }
    return -1;
}

int leastUsedSlot()
{
    auto& cache = state().cache;
    int chosen = 0;
    unsigned smallest = kUseCountLimit;
    for (int slot = 0; slot < kCacheSlots; ++slot) {
        if (cache[slot].useCount < smallest) {
            smallest = cache[slot].useCount;
            chosen = slot;
        }
    }
    return chosen;
}

void countUse(CachedPage& page)
{
    if (page.useCount + 1 < kUseCountLimit) {
        ++page.useCount;
    }
}

// The slot holding the page, reading it from the file on a miss.
int fetchPage(int page)
{
    DatabaseState& db = state();
    if (page < 1 || page > db.header.pageCount) {
        indexFailure("page " + std::to_string(page) + " outside the index");
    }
    if (const int slot = cachedSlot(page); slot >= 0) {
        countUse(db.cache[slot]);
        return slot;
    }
    const int slot = leastUsedSlot();
    CachedPage& cached = db.cache[slot];
    cached.number = -1;
    cached.bytes.assign(static_cast<std::size_t>(db.header.pageSize), 0);
    if (!db.index.readAt(pageOffset(page), cached.bytes.data(), cached.bytes.size())) {
        indexFailure("page " + std::to_string(page) + " cannot be read");
    }
    if (const auto problem = pageProblem({cached.bytes.data(), db.header.pageSize});
        !problem.empty()) {
        indexFailure("page " + std::to_string(page) + ": " + problem);
    }
    cached.number = page;
    cached.useCount = 1;
    return slot;
}

PageView pageView(int slot)
{
    return {state().cache[slot].bytes.data(), state().header.pageSize};
}

std::uint8_t* pageBytes(int slot) { return state().cache[slot].bytes.data(); }

// Writes a changed page from the cache; a page that is not cached is an
// internal failure of the index code.
void writeCachedPage(int page)
{
    DatabaseState& db = state();
    const int slot = cachedSlot(page);
    if (slot < 0) {
        journal("%s: page %d is not cached for writing", db.indexFileName.c_str(), page);
        fatalError(uiText("Btr-B"));
    }
    if (!db.index.writeAt(pageOffset(page), db.cache[slot].bytes.data(),
                 db.cache[slot].bytes.size())) {
        writeFailure(db.indexFileName);
    }
    ++db.indexVersion;
}

void writeHeader()
{
    DatabaseState& db = state();
    std::uint8_t bytes[kIndexHeaderBytes];
    encodeHeader(db.header, bytes);
    if (!db.index.writeAt(0, bytes, sizeof bytes)) {
        writeFailure(db.indexFileName);
    }
    ++db.indexVersion;
}

// Puts a page's new bytes into the cache (in its slot, or in the least used
// one) and writes it. Used for pages rebuilt as a whole, so the old bytes
// need not be read again.
void storePage(int page, const std::vector<std::uint8_t>& bytes)
{
    DatabaseState& db = state();
    int slot = cachedSlot(page);
    if (slot < 0) {
        slot = leastUsedSlot();
        db.cache[slot].number = page;
        db.cache[slot].useCount = 1;
    } else {
        countUse(db.cache[slot]);
    }
    db.cache[slot].bytes = bytes;
    writeCachedPage(page);
}

// A page with no entries (the header check keeps pageSize at least kMinPageSize).
// Its freeBytes counts from the leaf start whatever its kind: an inner page
// gets its firstChild and its freeBytes when it is filled, before any use.
std::vector<std::uint8_t> emptyPage(bool leaf)
{
    const int pageSize = std::max(state().header.pageSize, kMinPageSize);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pageSize), 0);
    writeInt16(&bytes[kPageFreeBytesOffset], pageSize - kLeafEntriesStart);
    writeInt16(&bytes[kPageIsLeafOffset], leaf ? 1 : 0);
    return bytes;
}

// Appends an empty page (and keeps it cached, as a read of it would).
int appendPage(bool leaf)
{
    DatabaseState& db = state();
    if (db.header.pageCount >= kMaxPageNumber) {
        indexFailure("no page number left");
    }
    std::vector<std::uint8_t> bytes = emptyPage(leaf);
    const int page = db.header.pageCount + 1;
    if (!db.index.writeAt(pageOffset(page), bytes.data(), bytes.size())) {
        writeFailure(db.indexFileName);
    }
    db.header.pageCount = page;
    writeHeader();
    const int slot = leastUsedSlot();
    db.cache[slot].number = page;
    db.cache[slot].useCount = 1;
    db.cache[slot].bytes = std::move(bytes);
    return page;
}

// ---------------------------------------------------------------------------
// Searching the index.

struct PathStep {
    int page = 0;
    int offset = 0;  // where the key is, or where it belongs
};

struct KeySearch {
    std::vector<PathStep> path;  // root first
    bool found = false;
    int block = -1;
};

// Checks that a page met at a depth is of the kind the tree height demands.
void checkPageDepth(int page, const PageView& view, int depth)
{
    const bool shouldBeLeaf = depth == state().header.height - 1;
    if (view.isLeaf() != shouldBeLeaf) {
        indexFailure("page " + std::to_string(page) + " at depth " + std::to_string(depth) +
                     (shouldBeLeaf ? " is not a leaf" : " is a leaf above the bottom level"));
    }
}

PageEntry entryOrFailure(const PageView& view, int page, int offset)
{
    const auto entry = view.entryAt(offset);
    if (!entry) {
        indexFailure("page " + std::to_string(page) + ": no entry at offset " +
                     std::to_string(offset));
    }
    return *entry;
}

// Compares the key of the entry at the offset (already checked to lie in the
// page) with the sought key. The hot loop of every lookup.
int compareEntryKey(const std::uint8_t* bytes, int offset, int keyLength, std::string_view key)
{
    return compareKeys(bytesAsText(bytes + offset + kEntryKeyOffset, keyLength), key);
}

// Descends from the root through height levels; on each page the first
// entry not less than the key decides: equal ends the search, greater sends
// it to the child on its left.
KeySearch searchKey(std::string_view key)
{
    DatabaseState& db = state();
    KeySearch search;
    int page = db.header.rootPage;
    for (int depth = 0; depth < db.header.height; ++depth) {
        const int slot = fetchPage(page);
        const PageView view = pageView(slot);
        checkPageDepth(page, view, depth);
        const bool leaf = view.isLeaf();
        const int overhead = entrySize(0, leaf);
        const std::uint8_t* bytes = view.bytes;
        const int end = view.end();
        int child = leaf ? 0 : view.firstChild();
        int offset = view.start();
        while (offset < end) {
            const int keyLength = readInt16(bytes + offset);
            if (keyLength < 0 || offset + keyLength + overhead > end) {
                entryOrFailure(view, page, offset);  // reports the damage
            }
            const int order = compareEntryKey(bytes, offset, keyLength, key);
            if (order == 0) {
                search.path.push_back({page, offset});
                search.found = true;
                search.block = readInt16(bytes + offset + entryBlockOffset(keyLength));
                return search;
            }
            if (order > 0) {
                break;
            }
            if (!leaf) {
                child = readInt16(bytes + offset + entryRightChildOffset(keyLength));
            }
            offset += keyLength + overhead;
        }
        search.path.push_back({page, offset});
        page = child;
    }
    return search;
}

// ---------------------------------------------------------------------------
// Changing the index.

struct NewEntry {
    std::string key;
    int block = -1;
    int rightChild = 0;  // for an inner page
};

void encodeEntry(const NewEntry& entry, bool leaf, std::uint8_t* out)
{
    const int length = static_cast<int>(entry.key.size());
    writeInt16(out, length);
    std::memcpy(out + kEntryKeyOffset, entry.key.data(), entry.key.size());
    writeInt16(out + entryBlockOffset(length), entry.block);
    if (!leaf) {
        writeInt16(out + entryRightChildOffset(length), entry.rightChild);
    }
}

// Opens a gap at the offset, copies the entry in and writes the page.
void placeEntry(int page, int offset, const NewEntry& entry)
{
    const int slot = fetchPage(page);
    const PageView view = pageView(slot);
    const bool leaf = view.isLeaf();
    const int size = entrySize(static_cast<int>(entry.key.size()), leaf);
    const int end = view.end();
    if (size > view.freeBytes() || offset < view.start() || offset > end) {
        indexFailure("page " + std::to_string(page) + " has no room at offset " +
                     std::to_string(offset));
    }
    std::uint8_t* bytes = pageBytes(slot);
    std::memmove(bytes + offset + size, bytes + offset, static_cast<std::size_t>(end - offset));
    encodeEntry(entry, leaf, bytes + offset);
    writeInt16(bytes + kPageFreeBytesOffset, view.freeBytes() - size);
    writeCachedPage(page);
}

struct SplitResult {
    int newPage = 0;
    NewEntry median;
    int medianStart = 0;
    int medianEnd = 0;
};

// Splits a full page at the first entry that ends at or beyond half the
// page: the entries after it move to a new page of the same kind (on an
// inner page led by the median's right child), and the median goes up.
SplitResult splitPage(int page)
{
    const int pageSize = state().header.pageSize;
    const std::vector<std::uint8_t> old = state().cache[fetchPage(page)].bytes;
    const PageView view{old.data(), pageSize};
    const bool leaf = view.isLeaf();
    const int end = view.end();

    std::optional<PageEntry> median;
    for (int offset = view.start(); offset < end;) {
        const PageEntry entry = entryOrFailure(view, page, offset);
        if (offset + entry.size >= pageSize / 2) {
            median = entry;
            break;
        }
        offset += entry.size;
    }
    if (!median) {
        indexFailure("page " + std::to_string(page) + " is full but has no median");
    }

    SplitResult split;
    split.medianStart = median->offset;
    split.medianEnd = median->offset + median->size;
    split.median.key = std::string(median->key);
    split.median.block = median->block;
    split.newPage = appendPage(leaf);
    split.median.rightChild = split.newPage;

    std::vector<std::uint8_t> left(old.begin(), old.begin() + split.medianStart);
    left.resize(static_cast<std::size_t>(pageSize), 0);
    writeInt16(left.data() + kPageFreeBytesOffset, pageSize - split.medianStart);

    std::vector<std::uint8_t> right = emptyPage(leaf);
    int rightEnd = entriesStart(leaf);
    if (!leaf) {
        writeInt16(right.data() + kPageFirstChildOffset, median->rightChild);
    }
    const int moved = end - split.medianEnd;
    std::memcpy(right.data() + rightEnd, old.data() + split.medianEnd,
                static_cast<std::size_t>(moved));
    rightEnd += moved;
    writeInt16(right.data() + kPageFreeBytesOffset, pageSize - rightEnd);

    storePage(page, left);
    storePage(split.newPage, right);
    return split;
}

// A new root above the old one, holding only the entry that came up.
void growRoot(int oldRoot, const NewEntry& entry)
{
    DatabaseState& db = state();
    const int root = appendPage(false);
    std::vector<std::uint8_t> bytes = emptyPage(false);
    writeInt16(&bytes[kPageFirstChildOffset], oldRoot);
    writeInt16(&bytes[kPageFreeBytesOffset], db.header.pageSize - kInnerEntriesStart);
    storePage(root, bytes);
    db.header.rootPage = root;
    ++db.header.height;
    writeHeader();
    placeEntry(root, kInnerEntriesStart, entry);
}

// Inserts an absent key at the bottom level of the recorded path, splitting
// full pages upwards.
void insertAlongPath(const std::vector<PathStep>& path, NewEntry entry)
{
    for (int level = static_cast<int>(path.size()) - 1;; --level) {
        const int page = path[static_cast<std::size_t>(level)].page;
        const int offset = path[static_cast<std::size_t>(level)].offset;
        const PageView view = pageView(fetchPage(page));
        const bool leaf = view.isLeaf();
        if (entrySize(static_cast<int>(entry.key.size()), leaf) <= view.freeBytes()) {
            placeEntry(page, offset, entry);
            return;
        }
        const SplitResult split = splitPage(page);
        if (offset <= split.medianStart) {
            placeEntry(page, offset, entry);
        } else {
            placeEntry(split.newPage, offset - split.medianEnd + entriesStart(leaf), entry);
        }
        if (level == 0) {
            growRoot(page, split.median);
            return;
        }
        entry = split.median;
    }
}

void setEntryBlock(int page, int offset, int block)
{
    const int slot = fetchPage(page);
    const PageEntry entry = entryOrFailure(pageView(slot), page, offset);
    writeInt16(pageBytes(slot) + offset + entryBlockOffset(entry.keyLength), block);
    writeCachedPage(page);
}

// Points the key at the block: overwrites the entry where the search found
// the key (a deleted separator comes back to life), or inserts it where the
// search says it belongs. The search must be the index's current state.
void setIndexEntry(const KeySearch& search, std::string_view key, int block)
{
    DatabaseState& db = state();
    if (search.found) {
        setEntryBlock(search.path.back().page, search.path.back().offset, block);
        return;
    }
    if (db.header.height == 0) {
        db.header.rootPage = appendPage(true);
        db.header.height = 1;
        writeHeader();
        placeEntry(db.header.rootPage, kLeafEntriesStart, NewEntry{std::string(key), block, 0});
        return;
    }
    insertAlongPath(search.path, NewEntry{std::string(key), block, 0});
}

void removeLeafEntry(int page, int offset)
{
    const int slot = fetchPage(page);
    const PageView view = pageView(slot);
    const PageEntry entry = entryOrFailure(view, page, offset);
    const int end = view.end();
    std::uint8_t* bytes = pageBytes(slot);
    std::memmove(bytes + offset, bytes + offset + entry.size,
                 static_cast<std::size_t>(end - offset - entry.size));
    std::memset(bytes + end - entry.size, 0, static_cast<std::size_t>(entry.size));
    writeInt16(bytes + kPageFreeBytesOffset, view.freeBytes() + entry.size);
    writeCachedPage(page);
}

// Pages an insertion may add at most: one per level and a new root.
bool indexHasRoomToGrow()
{
    const IndexHeader& header = state().header;
    return header.pageCount + header.height + 1 <= kMaxPageNumber;
}

// ---------------------------------------------------------------------------
// Data blocks.

int usedOf(const std::uint8_t* block) { return readInt16(block + kBlockUsedOffset); }

// Free bytes of a block from its used field; a block whose used field is
// impossible counts as full, so nothing is ever added to it.
int freeFromUsed(int used)
{
    if (used < 0 || used > kMaxRecordBytes) {
        return 0;
    }
    return kMaxRecordBytes - used;
}

// Bytes of records a reader may look at: the used field, kept inside the block.
int readableUsed(int used) { return std::clamp(used, 0, kMaxRecordBytes); }

bool loadBlock(int number)
{
    DatabaseState& db = state();
    if (db.block.number == number) {
        return true;
    }
    if (number < 0 || number >= db.blockCount) {
        return false;
    }
    db.block.number = -1;
    if (!db.data.readAt(static_cast<std::int64_t>(number) * kDataBlockSize,
                db.block.bytes.data(), db.block.bytes.size())) {
        return false;
    }
    db.block.number = number;
    return true;
}

void writeLoadedBlock()
{
    DatabaseState& db = state();
    if (!db.data.writeAt(static_cast<std::int64_t>(db.block.number) * kDataBlockSize,
                 db.block.bytes.data(), db.block.bytes.size())) {
        writeFailure(db.dataFileName);
    }
}

struct RecordSpan {
    int offset = 0;  // of the record's keyLength field
    int size = 0;
    int dataOffset = 0;
    int dataLength = 0;
};

// The records of a block as every reader reaches them: from the start of the
// records up to the used bytes, stopping at a record whose lengths are
// impossible or that runs past the used bytes. Each record goes to the
// visitor, which returns false to stop; the result is the offset where the
// walk ended (2 + used when every byte was a record).
template <typename Visit>
int walkRecords(const std::uint8_t* bytes, Visit visit)
{
    const int limit = kBlockRecordsStart + readableUsed(usedOf(bytes));
    int offset = kBlockRecordsStart;
    while (offset + kRecordKeyOffset <= limit) {
        const int keyLength = readInt16(bytes + offset);
        if (keyLength < 0 || keyLength > static_cast<int>(kMaxCardKeyLength) ||
            offset + recordDataOffset(keyLength) > limit) {
            break;
        }
        const int dataLength = readInt16(bytes + offset + recordDataLengthOffset(keyLength));
        const int size = keyLength + dataLength + kRecordOverhead;
        if (dataLength < 0 || dataLength > kDataBlockSize || offset + size > limit) {
            break;
        }
        const RecordSpan record{offset, size, offset + recordDataOffset(keyLength), dataLength};
        offset += size;
        if (!visit(record, bytesAsText(bytes + record.offset + kRecordKeyOffset, keyLength))) {
            break;
        }
    }
    return offset;
}

// The record of the key in the loaded block.
std::optional<RecordSpan> findRecord(std::string_view key)
{
    std::optional<RecordSpan> found;
    walkRecords(state().block.bytes.data(), [&](const RecordSpan& record, std::string_view recordKey) {
        if (recordKey == key) {
            found = record;
        }
        return !found;
    });
    return found;
}

// A block new records may go into: its records, read by the rules of the
// reader, fill exactly its used bytes. A record added behind damage would be
// out of the reader's reach.
bool recordsFillUsedBytes(const std::uint8_t* bytes)
{
    const int used = usedOf(bytes);
    return used == readableUsed(used) &&
           walkRecords(bytes, [](const RecordSpan&, std::string_view) { return true; }) ==
               kBlockRecordsStart + used;
}

void ensureFreeTableEntry(int number)
{
    auto& table = state().freeSpace;
    while (static_cast<int>(table.size()) <= number) {
        table.resize(table.size() + kFreeTableGrowth, kMaxRecordBytes);
    }
}

// Blocks a record may go into: block numbers in the index are int16.
int usableBlockCount() { return std::min(state().blockCount, kMaxBlockNumber + 1); }

// The block a record of the size goes into: the loaded one when it has
// room, else the first with room, else a new block at the end; -1 when the
// data file cannot take it.
int chooseBlock(int size)
{
    const DatabaseState& db = state();
    const int usable = usableBlockCount();
    const int loaded = db.block.number;
    if (loaded >= 0 && loaded < usable && db.freeSpace[loaded] >= size) {
        return loaded;
    }
    for (int number = 0; number < usable; ++number) {
        if (db.freeSpace[number] >= size) {
            return number;
        }
    }
    return db.blockCount <= kMaxBlockNumber ? db.blockCount : -1;
}

// Appends the record to a block with room and returns the block's number.
int storeRecord(const std::string& record)
{
    DatabaseState& db = state();
    const int size = static_cast<int>(record.size());
    for (;;) {
        const int number = chooseBlock(size);
        if (number < 0) {
            fatalError("err-bod-read");
        }
        const bool isNew = number == db.blockCount;
        if (isNew) {
            db.block.bytes.fill(0);
            db.block.number = number;
        } else if (!loadBlock(number)) {
            fatalError("err-bod-read");
        }
        const int used = usedOf(db.block.bytes.data());
        if (!isNew) {
            const int actualFree =
                recordsFillUsedBytes(db.block.bytes.data()) ? freeFromUsed(used) : 0;
            if (db.freeSpace[number] != actualFree) {
                db.freeSpace[number] = actualFree;
                continue;
            }
        }
        std::memcpy(db.block.bytes.data() + kBlockRecordsStart + used, record.data(),
                    record.size());
        writeInt16(db.block.bytes.data() + kBlockUsedOffset, used + size);
        writeLoadedBlock();
        if (isNew) {
            ++db.blockCount;
            ensureFreeTableEntry(db.blockCount);
            db.freeSpace[number] = kMaxRecordBytes;
        }
        db.freeSpace[number] -= size;
        return number;
    }
}

void removeRecord(int number, std::string_view key)
{
    DatabaseState& db = state();
    if (!loadBlock(number)) {
        journal("%s: block %d cannot be read", db.dataFileName.c_str(), number);
        return;
    }
    const auto record = findRecord(key);
    if (!record) {
        journal("%s: block %d holds no record of its card", db.dataFileName.c_str(), number);
        return;
    }
    std::uint8_t* bytes = db.block.bytes.data();
    const int used = usedOf(bytes);
    if (used != readableUsed(used)) {
        journal("%s: block %d has an impossible used field", db.dataFileName.c_str(), number);
        return;
    }
    const int end = kBlockRecordsStart + used;
    std::memmove(bytes + record->offset, bytes + record->offset + record->size,
                 static_cast<std::size_t>(end - record->offset - record->size));
    std::memset(bytes + end - record->size, 0, static_cast<std::size_t>(record->size));
    writeInt16(bytes + kBlockUsedOffset, used - record->size);
    writeLoadedBlock();
    db.freeSpace[number] += record->size;
}

// ---------------------------------------------------------------------------
// Cards.

// The fields 1..255 as stored: number byte, int16 length, text. None when
// they do not fit a record. The data is kept within what a reader parses,
// so every field written is read back.
std::optional<std::string> encodeFields(const CardFields& fields)
{
    std::string data;
    for (int number = 1; number < kCardFieldCount; ++number) {
        const std::string_view text = withoutTrailingSpaces(fields[number]);
        if (text.empty()) {
            continue;
        }
        if (data.size() + kFieldTextOffset + text.size() >
            static_cast<std::size_t>(kMaxCardDataBytes)) {
            return std::nullopt;
        }
        data.push_back(static_cast<char>(number));
        appendInt16(data, static_cast<int>(text.size()));
        data.append(text);
    }
    return data;
}

std::string encodeRecord(std::string_view key, const std::string& data)
{
    std::string record;
    appendInt16(record, static_cast<int>(key.size()));
    record.append(key);
    appendInt16(record, static_cast<int>(data.size()));
    record.append(data);
    return record;
}

// Fields of a record's data; a field running past the data ends the parse,
// and a field number met again keeps its first text.
void decodeFields(const std::uint8_t* data, int length, CardFields& fields,
                  std::array<bool, kCardFieldCount>& seen)
{
    length = std::min(length, kMaxCardDataBytes);
    int offset = 0;
    while (offset + kFieldTextOffset <= length) {
        const int number = data[offset];
        const int textLength = readInt16(data + offset + kFieldLengthOffset);
        if (textLength < 0 || offset + kFieldTextOffset + textLength > length) {
            break;
        }
        if (number != 0 && !seen[number]) {
            seen[number] = true;
            fields[number].assign(reinterpret_cast<const char*>(data + offset + kFieldTextOffset),
                                  static_cast<std::size_t>(textLength));
        }
        offset += kFieldTextOffset + textLength;
    }
}

bool readCardFromBlock(std::string_view key, int block, CardFields& fields)
{
    for (auto& field : fields) {
        field.clear();
    }
    if (!loadBlock(block)) {
        return false;
    }
    const auto record = findRecord(key);
    if (!record) {
        return false;
    }
    std::array<bool, kCardFieldCount> seen{};
    fields[1] = std::string(key);
    seen[1] = true;
    decodeFields(state().block.bytes.data() + record->dataOffset, record->dataLength, fields,
                 seen);
    return true;
}

// ---------------------------------------------------------------------------
// Traversal.

void enterPage(Cursor& cursor, int page)
{
    const int depth = static_cast<int>(cursor.frames.size());
    if (page < 1 || page > state().header.pageCount) {
        indexFailure("page " + std::to_string(page) + " outside the index");
    }
    if (depth >= state().header.height) {
        indexFailure("page " + std::to_string(page) + " lies below the bottom level");
    }
    if (cursor.entered.size() <= static_cast<std::size_t>(page)) {
        cursor.entered.resize(static_cast<std::size_t>(page) + 1, false);
    }
    if (cursor.entered[static_cast<std::size_t>(page)]) {
        indexFailure("page " + std::to_string(page) + " is reached twice");
    }
    cursor.entered[static_cast<std::size_t>(page)] = true;
    const PageView view = pageView(fetchPage(page));
    checkPageDepth(page, view, depth);
    cursor.frames.push_back({page, view.start(), view.end(), view.isLeaf()});
}

void enterLeftmost(Cursor& cursor, int page)
{
    for (;;) {
        enterPage(cursor, page);
        if (cursor.frames.back().leaf) {
            return;
        }
        page = pageView(fetchPage(page)).firstChild();
    }
}

// Positions the cursor on the first key not less than the given one.
void positionCursor(Cursor& cursor, std::string_view key)
{
    const DatabaseState& db = state();
    cursor.frames.clear();
    cursor.entered.assign(static_cast<std::size_t>(db.header.pageCount) + 1, false);
    cursor.indexVersion = db.indexVersion;
    cursor.active = db.header.height > 0;
    if (!cursor.active) {
        return;
    }
    int page = db.header.rootPage;
    for (;;) {
        enterPage(cursor, page);
        CursorFrame& frame = cursor.frames.back();
        const PageView view = pageView(fetchPage(page));
        int child = frame.leaf ? 0 : view.firstChild();
        while (frame.offset < frame.end) {
            const PageEntry entry = entryOrFailure(view, page, frame.offset);
            const int order = compareKeys(entry.key, key);
            if (order == 0) {
                return;
            }
            if (order > 0) {
                break;
            }
            child = entry.rightChild;
            frame.offset += entry.size;
        }
        if (frame.leaf) {
            return;
        }
        page = child;
    }
}

// The next key in order, deleted separators and service keys included.
std::optional<CardPosition> nextIndexEntry(Cursor& cursor)
{
    while (!cursor.frames.empty()) {
        CursorFrame& frame = cursor.frames.back();
        if (frame.offset < frame.end) {
            const PageView view = pageView(fetchPage(frame.page));
            if (frame.end != view.end()) {
                indexFailure("page " + std::to_string(frame.page) + " changed under the cursor");
            }
            const PageEntry entry = entryOrFailure(view, frame.page, frame.offset);
            frame.offset += entry.size;
            CardPosition position{std::string(entry.key), entry.block};
            if (!frame.leaf) {
                enterLeftmost(cursor, entry.rightChild);
            }
            return position;
        }
        cursor.frames.pop_back();
    }
    cursor.active = false;
    return std::nullopt;
}

std::optional<CardPosition> nextListedCard()
{
    DatabaseState& db = state();
    Cursor& cursor = db.cursor;
    if (!isOpen() || !cursor.active) {
        return std::nullopt;
    }
    if (cursor.indexVersion != db.indexVersion) {
        // The index changed since the last step: find the place again by key.
        positionCursor(cursor, cursor.hasLastKey ? cursor.lastKey : std::string());
    }
    while (auto position = nextIndexEntry(cursor)) {
        if (cursor.hasLastKey && compareKeys(position->key, cursor.lastKey) <= 0) {
            continue;
        }
        if (position->key.size() > kMaxCardKeyLength) {
            position->key.resize(kMaxCardKeyLength);
            showWarning(uiText("ErrLk"));
            cursor.frames.clear();
            cursor.active = false;
            return std::nullopt;
        }
        if (position->block < 0 || position->key.find('@') != std::string::npos) {
            continue;
        }
        cursor.hasLastKey = true;
        cursor.lastKey = position->key;
        return position;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Opening.

bool openFiles(const std::string& name, DatabaseMode mode)
{
    DatabaseState& db = state();
    const bool writable = mode == DatabaseMode::Write;
    db.indexFileName = name + ".btr";
    db.dataFileName = name + ".bod";
    return db.index.open(db.indexFileName, writable) && db.data.open(db.dataFileName, writable);
}

bool readIndexHeader()
{
    DatabaseState& db = state();
    std::uint8_t bytes[kIndexHeaderBytes];
    const std::int64_t length = db.index.length();
    if (length < kIndexHeaderBytes || !db.index.readAt(0, bytes, sizeof bytes)) {
        journal("%s: no index header", db.indexFileName.c_str());
        return false;
    }
    db.header = decodeHeader(bytes);
    if (const auto problem = headerProblem(db.header, length); !problem.empty()) {
        journal("%s: %s", db.indexFileName.c_str(), problem.c_str());
        return false;
    }
    return true;
}

void buildFreeSpaceTable()
{
    DatabaseState& db = state();
    db.freeSpace.assign(static_cast<std::size_t>(db.blockCount) + kFreeTableGrowth,
                        kMaxRecordBytes);
    for (int number = 0; number < db.blockCount; ++number) {
        std::uint8_t head[kBlockRecordsStart];
        db.freeSpace[number] =
            db.data.readAt(static_cast<std::int64_t>(number) * kDataBlockSize, head, sizeof head)
                ? freeFromUsed(usedOf(head))
                : 0;
    }
}

void forgetOpenDatabase()
{
    DatabaseState& db = state();
    db.index.close();
    db.data.close();
    db.mode = DatabaseMode::Closed;
    db.header = IndexHeader{};
    for (auto& page : db.cache) {
        page = CachedPage{};
    }
    db.cursor = Cursor{};
    db.block.number = -1;
    db.blockCount = 0;
    db.freeSpace.clear();
}

std::string incrementTrailingNumber(std::string text)
{
    std::size_t digitsStart = text.size();
    while (digitsStart > 0 && text[digitsStart - 1] >= '0' && text[digitsStart - 1] <= '9') {
        --digitsStart;
    }
    if (digitsStart == text.size()) {
        return text + "1";
    }
    for (std::size_t i = text.size(); i-- > digitsStart;) {
        if (text[i] != '9') {
            ++text[i];
            return text;
        }
        text[i] = '0';
    }
    text.insert(digitsStart, 1, '1');
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------

int createDatabase(const std::string& name)
{
    if (name.find(' ') != std::string::npos) {
        showWarning(uiText("SkF"));
        return 1;
    }
    const std::string dataFileName = name + ".bod";
    if (FileHandle existing{std::fopen(dataFileName.c_str(), "rb")}) {
        showWarning(uiTextWith("F%is", dataFileName));
        return 1;
    }
    const std::string indexFileName = name + ".btr";
    std::vector<std::uint8_t> headerBlock(kCreatedHeaderSize, 0);
    encodeHeader(IndexHeader{}, headerBlock.data());
    FileHandle index{std::fopen(indexFileName.c_str(), "wb")};
    if (!index || std::fwrite(headerBlock.data(), 1, headerBlock.size(), index.get()) !=
                      headerBlock.size()) {
        showWarningF(kCannotOpenFile, indexFileName.c_str());
        return 1;
    }
    FileHandle data{std::fopen(dataFileName.c_str(), "wb")};
    if (!data) {
        showWarningF(kCannotOpenFile, dataFileName.c_str());
        return 1;
    }
    return 0;
}

int openDatabase(const std::string& name, DatabaseMode mode)
{
    DatabaseState& db = state();
    if (isOpen()) {
        showWarning(uiText("2OpBd"));
        return -1;
    }
    if (mode != DatabaseMode::Read && mode != DatabaseMode::Write) {
        return -1;
    }
    if (!openFiles(name, mode) || !readIndexHeader()) {
        forgetOpenDatabase();
        return -1;
    }
    const std::int64_t dataLength = db.data.length();
    if (dataLength < 0) {
        forgetOpenDatabase();
        return -1;
    }
    db.blockCount = static_cast<int>(
        std::min<std::int64_t>(dataLength / kDataBlockSize, std::int64_t{1} << 30));
    db.block.number = -1;
    db.mode = mode;
    if (mode == DatabaseMode::Write) {
        buildFreeSpaceTable();
    }
    return 0;
}

void closeDatabase() { forgetOpenDatabase(); }

DatabaseMode databaseMode() { return state().mode; }

CardLocation cardBlock(std::string_view key)
{
    if (!isOpen()) {
        return {};
    }
    const KeySearch search = searchKey(key);
    return {search.found, search.found ? search.block : -1};
}

bool cardExists(std::string_view key)
{
    const CardLocation location = cardBlock(key);
    return location.found && location.block >= 0;
}

bool readCard(std::string_view key, CardFields& fields)
{
    const CardLocation location = cardBlock(key);
    if (!location.found || location.block < 0) {
        for (auto& field : fields) {
            field.clear();
        }
        return false;
    }
    return readCardFromBlock(key, location.block, fields);
}

int writeCard(std::string_view key, const CardFields& fields)
{
    key = withoutTrailingSpaces(key);
    if (key.empty() || key.size() > kMaxCardKeyLength) {
        return -2;
    }
    if (!isOpen()) {
        return -1;
    }
    if (!isWritable()) {
        return 0;
    }
    const auto data = encodeFields(fields);
    if (!data) {
        return -1;
    }
    const std::string record = encodeRecord(key, *data);
    if (record.size() > static_cast<std::size_t>(kMaxRecordBytes)) {
        return -1;
    }
    if (!indexHasRoomToGrow() || chooseBlock(static_cast<int>(record.size())) < 0) {
        journal("%s: the database is full", state().indexFileName.c_str());
        return -1;
    }
    // The data file work in between leaves the index alone, so the search
    // still tells where the key goes.
    const KeySearch search = searchKey(key);
    if (search.found && search.block >= 0) {
        removeRecord(search.block, key);
    }
    const int block = storeRecord(record);
    setIndexEntry(search, key, block);
    return 0;
}

bool deleteCard(std::string_view key)
{
    if (!isWritable()) {
        return false;
    }
    const KeySearch search = searchKey(key);
    if (!search.found || search.block < 0) {
        return false;
    }
    const PathStep where = search.path.back();
    if (pageView(fetchPage(where.page)).isLeaf()) {
        removeLeafEntry(where.page, where.offset);
    } else {
        setEntryBlock(where.page, where.offset, -1);
    }
    removeRecord(search.block, key);
    return true;
}

std::optional<CardPosition> seekCards(std::string_view key)
{
    DatabaseState& db = state();
    db.cursor = Cursor{};
    if (!isOpen()) {
        return std::nullopt;
    }
    positionCursor(db.cursor, key);
    return nextListedCard();
}

std::optional<CardPosition> nextCardKey() { return nextListedCard(); }

std::vector<std::string> listCards(std::string_view prefix, int sortField)
{
    struct Item {
        std::string key;
        std::string text;
        double order = 0.0;
    };
    std::vector<Item> items;
    const int field = sortField == 4 ? 3 : sortField;
    CardFields fields;
    for (auto position = seekCards(prefix); position; position = nextCardKey()) {
        if (position->key.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        Item item{position->key, {}, 0.0};
        if (sortField != 0) {
            if (field > 0 && field < kCardFieldCount &&
                readCardFromBlock(position->key, position->block, fields)) {
                item.text = fields[field];
            }
            if (sortField == 3) {
                item.order = parseDate(item.text);
            } else if (sortField == 4) {
                item.order = parseDayMonth(item.text);
            }
        }
        items.push_back(std::move(item));
    }
    if (sortField == 3 || sortField == 4) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.order < b.order; });
    } else if (sortField != 0) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.text < b.text; });
    }
    std::vector<std::string> list;
    list.reserve(items.size());
    for (auto& item : items) {
        list.push_back(sortField == 0 ? std::move(item.key) : item.key + '\x01' + item.text);
    }
    return list;
}

std::string newCardKey(std::string_view base)
{
    const std::string counterKey = std::string(base) + "@";
    CardFields counter;
    std::string current = std::string(base) + "000000";
    if (readCard(counterKey, counter) && !counter[2].empty()) {
        current = counter[2];
    }
    for (;;) {
        const std::string candidate = incrementTrailingNumber(current);
        if (candidate.size() > kMaxCardKeyLength) {
            showWarning(uiTextWith("errserv", base));
            return {};
        }
        if (!cardExists(candidate)) {
            counter[1] = counterKey;
            counter[2] = current;
            writeCard(counterKey, counter);
            return candidate;
        }
        current = candidate;
    }
}

DataFileReading readDataFileCards(const std::string& name)
{
    DataFileReading reading;
    const std::string fileName = name + ".bod";
    const auto bytes = readFileBytes(fileName);
    if (!bytes) {
        return reading;
    }
    reading.opened = true;
    const std::size_t blockCount = bytes->size() / kDataBlockSize;
    for (std::size_t number = 0; number < blockCount; ++number) {
        const auto* block = reinterpret_cast<const std::uint8_t*>(bytes->data()) + number * kDataBlockSize;
        const int used = usedOf(block);
        if (used != readableUsed(used)) {
            reading.problems.push_back(formatString("блок %zu: повреждено число занятых байтов (%d)", number, used));
        }
        const int end = walkRecords(block, [&](const RecordSpan& record, std::string_view key) {
            if (key.empty()) {
                reading.problems.push_back(formatString("блок %zu: запись без ключа", number));
                return true;
            }
            DataFileCard card{std::string(key), {}, static_cast<int>(number)};
            std::array<bool, kCardFieldCount> seen{};
            card.fields[1] = card.key;
            seen[1] = true;
            decodeFields(block + record.dataOffset, record.dataLength, card.fields, seen);
            reading.cards.push_back(std::move(card));
            return true;
        });
        const int limit = kBlockRecordsStart + readableUsed(used);
        if (end < limit) {
            reading.problems.push_back(
                formatString("блок %zu: %d байт после смещения %d не читаются", number, limit - end, end));
        }
    }
    if (const std::size_t rest = bytes->size() % kDataBlockSize; rest != 0) {
        reading.problems.push_back(formatString("конец файла: %zu байт неполного блока не читаются", rest));
    }
    return reading;
}

void resetDatabaseState()
{
    forgetOpenDatabase();
    // What closing keeps for the next open goes too, so that no test sees
    // the names or the block of the one before.
    DatabaseState& db = state();
    db.indexFileName.clear();
    db.dataFileName.clear();
    db.indexVersion = 0;
    db.block = DataBlock{};
}

}  // namespace kelm
