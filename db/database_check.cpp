/*
 * Checks a card database by parsing its index file and data file directly, collecting every
 * structural problem as one line of text. DatabaseChecker::run reads both files whole and
 * validates the index header. Only when the header is usable does it walk the B-tree in key order,
 * gathering each key with its block and page into keys_ and marking reached pages; key order and
 * unreached pages are then checked from those. The data file is checked on its own, with each
 * block's records going into records_. checkIndexedRecords then compares keys_ with records_ in
 * both directions, and every finding goes through report, which caps the list.
 */
#include "db/database_check.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "db/card_database_format.h"
#include "platform/file_io.h"

// This reading of the files is written apart from the storage code on
// purpose: a check that shared the storage code's parsing would share its
// mistakes. The two share only the named offsets and limits of the format,
// which the tables in db/card_database.h describe.

namespace kelm {
namespace {

// Past this many problems, report adds one closing line and drops the rest, so a badly damaged
// database yields at most this count plus one lines.
constexpr std::size_t kMaxProblems = 200;

// Reads a little-endian signed 16-bit value, and the caller must keep offset + 1 inside bytes.
// Example: bytes 0x34 0x12 give 4660, and bytes 0xFF 0xFF give -1 through the int16_t cast.
int int16At(std::string_view bytes, std::size_t offset)
{
    const auto low = static_cast<unsigned char>(bytes[offset]);
    const auto high = static_cast<unsigned char>(bytes[offset + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// Wraps a key in double quotes for messages, writing control bytes and DEL as \x plus two
// lowercase hex digits so a damaged key cannot break the line; a newline byte becomes \x0a. All
// other bytes, including those above 0x7F, pass through unchanged.
std::string quoted(std::string_view key)
{
    std::string text = "\"";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static const char* const kHex = "0123456789abcdef";
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

// Strict: equal keys are not less, so checkKeyOrder reports a repeated key as out of order.
bool keyLess(std::string_view a, std::string_view b)
{
    return a < b;  // std::char_traits<char> compares bytes as unsigned, shorter first on a tie
}

// A key as found in an index page, with the data block its entry names and the page it came from;
// the page is used only in messages.
struct IndexedKey {
    std::string key;
    int block = 0;
    int page = 0;
};

// The header fields as read, each a signed 16-bit value, so negative values survive to be
// reported.
struct Header {
    int headerSize = 0;
    int pageSize = 0;
    int maxKeyLength = 0;
    int height = 0;
    int pageCount = 0;
    int rootPage = 0;
    int blockSize = 0;
};

// run appends to keys_, records_ and problems_ without clearing them, so each instance serves one
// run.
class DatabaseChecker {
public:
    DatabaseChecker(std::string indexName, std::string dataName)
        : indexName_(std::move(indexName)), dataName_(std::move(dataName))
    {
    }

    std::vector<std::string> run()
    {
        const auto index = readFileBytes(indexName_);
        const auto data = readFileBytes(dataName_);
        if (!index) {
            report("cannot read " + indexName_);
        }
        if (!data) {
            report("cannot read " + dataName_);
        }
        // Both read failures are reported before returning, so a missing index and a missing data
        // file appear together.
        if (!index || !data) {
            return problems_;
        }
        index_ = *index;
        data_ = *data;
        // The tree passes rely on header_ and reached_, so they are skipped when the header is
        // unusable. keys_ then stays empty, and checkIndexedRecords reports every data record as
        // one the index does not point to.
        if (checkHeader()) {
            walkTree();
            checkKeyOrder();
            checkUnreachedPages();
        }
        // The data file is checked whatever the header held.
        checkBlocks();
        checkIndexedRecords();
        return problems_;
    }

private:
    // Stops adding at kMaxProblems and appends the marker line exactly once, when the list first
    // reaches the cap.
    void report(std::string problem)
    {
        if (problems_.size() < kMaxProblems) {
            problems_.push_back(std::move(problem));
        } else if (problems_.size() == kMaxProblems) {
            problems_.push_back("... more problems not listed");
        }
    }

    std::string pageName(int page) const { return "index page " + std::to_string(page); }

    // Returns whether the tree can be walked. A wrong maxKeyLength or blockSize is reported but
    // does not stop the walk. A bad header size, page size, height, page count or root page does
    // stop it, as does a file too short for its pages.
    bool checkHeader()
    {
        if (index_.size() < static_cast<std::size_t>(kIndexHeaderBytes)) {
            report(indexName_ + " is shorter than its 16-byte header");
            return false;
        }
        header_.headerSize = int16At(index_, kIndexHeaderSizeOffset);
        header_.pageSize = int16At(index_, kIndexPageSizeOffset);
        header_.maxKeyLength = int16At(index_, kIndexMaxKeyLengthOffset);
        header_.height = int16At(index_, kIndexHeightOffset);
        header_.pageCount = int16At(index_, kIndexPageCountOffset);
        header_.rootPage = int16At(index_, kIndexRootPageOffset);
        header_.blockSize = int16At(index_, kIndexBlockSizeOffset);
        bool usable = true;
        if (header_.headerSize < kIndexHeaderBytes) {
            report("headerSize " + std::to_string(header_.headerSize) + " is below 16");
            usable = false;
        }
        if (header_.pageSize < kMinPageSize) {
            report("pageSize " + std::to_string(header_.pageSize) + " is too small");
            usable = false;
        }
        if (header_.maxKeyLength != static_cast<int>(kMaxCardKeyLength)) {
            report("maxKeyLength is " + std::to_string(header_.maxKeyLength) + ", not 20");
        }
        if (header_.blockSize != kDataBlockSize) {
            report("blockSize is " + std::to_string(header_.blockSize) + ", not 4096");
        }
        if (header_.height < 0 || header_.pageCount < 0) {
            report("negative height or page count");
            usable = false;
        } else if (header_.height > header_.pageCount) {
            report("height " + std::to_string(header_.height) + " exceeds the page count " +
                   std::to_string(header_.pageCount));
            usable = false;
        }
        // A root page of 0 must go with height 0, the empty tree, and a nonzero root with a
        // nonzero height. The root must also be one of pages 1 to pageCount.
        if ((header_.height == 0) != (header_.rootPage == 0) || header_.rootPage < 0 ||
            header_.rootPage > header_.pageCount) {
            report("root page " + std::to_string(header_.rootPage) + " does not fit height " +
                   std::to_string(header_.height) + " and page count " +
                   std::to_string(header_.pageCount));
            usable = false;
        }
        if (!usable) {
            return false;
        }
        // 64-bit arithmetic keeps the product from overflowing int. Example: header 16, pageSize
        // 512 and pageCount 3 need 16 + 1536 = 1552 bytes. A shorter file fails, and a longer one
        // is only reported.
        const auto expected = static_cast<std::int64_t>(header_.headerSize) +
                              static_cast<std::int64_t>(header_.pageSize) * header_.pageCount;
        const auto actual = static_cast<std::int64_t>(index_.size());
        if (actual < expected) {
            report(indexName_ + " holds " + std::to_string(actual) + " bytes, its " +
                   std::to_string(header_.pageCount) + " pages need " + std::to_string(expected));
            return false;
        }
        if (actual > expected) {
            report(indexName_ + " has " + std::to_string(actual - expected) +
                   " bytes after its last page");
        }
        return true;
    }

    // One decoded page. On inner pages firstChild is the leftmost child and rightChildren[i] is
    // the child after keys[i], so both vectors have equal length; on leaves firstChild stays 0 and
    // rightChildren stays empty.
    struct PageEntries {
        bool leaf = true;
        int firstChild = 0;
        std::vector<IndexedKey> keys;
        std::vector<int> rightChildren;
    };

    // The entries of a page; problems of the page itself are reported.
    PageEntries readPage(int page)
    {
        // Pages are numbered from 1 after the header, so header 16 and pageSize 512 put page 3 at
        // 16 + 2 * 512 = 1040. The size check in checkHeader keeps this slice inside index_.
        const std::size_t base = static_cast<std::size_t>(header_.headerSize) +
                                 static_cast<std::size_t>(header_.pageSize) *
                                     static_cast<std::size_t>(page - 1);
        const std::string_view bytes =
            std::string_view(index_).substr(base, static_cast<std::size_t>(header_.pageSize));
        PageEntries entries;
        const int isLeaf = int16At(bytes, kPageIsLeafOffset);
        // Any nonzero isLeaf other than 1 is reported, yet the page is still read as a leaf.
        if (isLeaf != 0 && isLeaf != 1) {
            report(pageName(page) + ": isLeaf is " + std::to_string(isLeaf));
        }
        entries.leaf = isLeaf != 0;
        const int start = entries.leaf ? kLeafEntriesStart : kInnerEntriesStart;
        entries.firstChild = entries.leaf ? 0 : int16At(bytes, kPageFirstChildOffset);
        const int freeBytes = int16At(bytes, kPageFreeBytesOffset);
        // freeBytes counts the unused bytes at the page end, so entries run from start to pageSize
        // - freeBytes. A value that leaves negative room for entries makes the page unreadable,
        // and it yields no keys.
        if (freeBytes < 0 || freeBytes > header_.pageSize - start) {
            report(pageName(page) + ": freeBytes " + std::to_string(freeBytes) +
                   " impossible for its kind");
            return entries;
        }
        const int end = header_.pageSize - freeBytes;
        const int extra = entries.leaf ? kLeafEntryOverhead : kInnerEntryOverhead;
        int offset = start;
        while (offset < end) {
            // The length is read only when its field lies inside the entries; otherwise -1 forces
            // the report below.
            const int keyLength = offset + kEntryKeyOffset <= end
                                      ? int16At(bytes, static_cast<std::size_t>(offset))
                                      : -1;
            // Each entry takes its key length plus a fixed overhead for its kind of page. An entry
            // running past end stops the page, and keys read before it are kept.
            if (keyLength < 0 || offset + keyLength + extra > end) {
                report(pageName(page) + ": the entry at offset " + std::to_string(offset) +
                       " does not end where freeBytes says the entries end (" +
                       std::to_string(end) + ")");
                break;
            }
            IndexedKey key;
            key.key = std::string(bytes.substr(static_cast<std::size_t>(offset + kEntryKeyOffset),
                                               static_cast<std::size_t>(keyLength)));
            // The block number, and on inner pages the right child, follow the key, so their
            // offsets depend on keyLength.
            key.block =
                int16At(bytes, static_cast<std::size_t>(offset + entryBlockOffset(keyLength)));
            key.page = page;
            checkEntry(key, entries.leaf);
            entries.keys.push_back(std::move(key));
            if (!entries.leaf) {
                const int rightChildAt = offset + entryRightChildOffset(keyLength);
                entries.rightChildren.push_back(
                    int16At(bytes, static_cast<std::size_t>(rightChildAt)));
            }
            offset += keyLength + extra;
        }
        return entries;
    }

    // A key must hold 1 to kMaxCardKeyLength bytes. Block -1 is accepted only on inner pages, and
    // any block below -1 is reported.
    void checkEntry(const IndexedKey& key, bool leaf)
    {
        if (key.key.empty() || key.key.size() > kMaxCardKeyLength) {
            report(pageName(key.page) + ": key " + quoted(key.key) + " has " +
                   std::to_string(key.key.size()) + " bytes");
        }
        if (key.block < -1 || (leaf && key.block == -1)) {
            report(pageName(key.page) + ": key " + quoted(key.key) + " has block " +
                   std::to_string(key.block) +
                   (leaf ? " (deleted keys are removed from leaves)" : ""));
        }
    }

    // An in-order walk with an explicit stack, so that no file can make it
    // recurse deeply; a page is entered at most once.
    void walkTree()
    {
        // An empty tree leaves reached_ empty, which checkUnreachedPages treats as no page
        // reached.
        if (header_.height == 0) {
            return;
        }
        // Indexed by page number; slot 0 is unused.
        reached_.assign(static_cast<std::size_t>(header_.pageCount) + 1, false);
        // An entered page together with the index of its next key to emit.
        struct Frame {
            PageEntries entries;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        // Enters a page; gives the child to enter next when it is an inner page.
        const auto enter = [&](int page) -> std::optional<int> {
            // Depth is the number of pages above this one on the stack; the root is at 0.
            const int depth = static_cast<int>(stack.size());
            if (page < 1 || page > header_.pageCount) {
                report("a child link at depth " + std::to_string(depth) + " points to page " +
                       std::to_string(page) + ", outside the index");
                return std::nullopt;
            }
            if (reached_[static_cast<std::size_t>(page)]) {
                report(pageName(page) + " is reached twice");
                return std::nullopt;
            }
            // Marked before the depth and kind checks, so a rejected page still counts as reached
            // and a second link to it is reported as reached twice. Its subtree is not walked, so
            // its children are later reported as unreached.
            reached_[static_cast<std::size_t>(page)] = true;
            if (depth >= header_.height) {
                report(pageName(page) + " lies below the bottom level");
                return std::nullopt;
            }
            PageEntries entries = readPage(page);
            // Every leaf must sit at depth height - 1. With height 2, for example, the root is at
            // depth 0 and each of its children must be a leaf.
            const bool shouldBeLeaf = depth == header_.height - 1;
            if (entries.leaf != shouldBeLeaf) {
                report(pageName(page) + " at depth " + std::to_string(depth) +
                       (shouldBeLeaf ? " is an inner page where the leaves are"
                                     : " is a leaf above the bottom level"));
                return std::nullopt;
            }
            const std::optional<int> firstChild =
                entries.leaf ? std::nullopt : std::optional<int>(entries.firstChild);
            stack.push_back({std::move(entries), 0});
            return firstChild;
        };
        // Follows leftmost links from page downward, pushing a frame for each page entered, until
        // a leaf is pushed or a page is rejected.
        const auto descend = [&](int page) {
            for (std::optional<int> next = page; next;) {
                next = enter(*next);
            }
        };
        descend(header_.rootPage);
        // In-order traversal: the top frame emits its next key, then descends into that key's
        // right child, so the subtree's keys come before the frame's following key. A frame with
        // no keys left is popped.
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next >= frame.entries.keys.size()) {
                stack.pop_back();
                continue;
            }
            const std::size_t at = frame.next++;
            keys_.push_back(frame.entries.keys[at]);
            if (!frame.entries.leaf) {
                // The argument is read before descend pushes frames. frame must not be used after
                // this call, since a push may reallocate stack.
                descend(frame.entries.rightChildren[at]);
            }
        }
    }

    // keys_ is in tree order, so each adjacent pair must be strictly increasing; this covers order
    // across page boundaries and repeated keys.
    void checkKeyOrder()
    {
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            if (!keyLess(keys_[i - 1].key, keys_[i].key)) {
                report("key " + quoted(keys_[i].key) + " on " + pageName(keys_[i].page) +
                       " does not follow " + quoted(keys_[i - 1].key) + " on " +
                       pageName(keys_[i - 1].page));
            }
        }
    }

    // With height 0 walkTree leaves reached_ empty, so every page from 1 to pageCount is reported
    // here.
    void checkUnreachedPages()
    {
        for (int page = 1; page <= header_.pageCount; ++page) {
            if (reached_.empty() || !reached_[static_cast<std::size_t>(page)]) {
                report(pageName(page) + " is not reached from the root");
            }
        }
    }

    // Records of every block, keyed by block and card key.
    void checkBlocks()
    {
        // A partial trailing block is reported and ignored; only whole blocks are checked.
        if (data_.size() % kDataBlockSize != 0) {
            report(dataName_ + " ends in " + std::to_string(data_.size() % kDataBlockSize) +
                   " bytes that are not a whole block");
        }
        const std::size_t blockCount = data_.size() / kDataBlockSize;
        blockCount_ = static_cast<int>(blockCount);
        for (std::size_t number = 0; number < blockCount; ++number) {
            checkBlock(static_cast<int>(number),
                       std::string_view(data_).substr(number * kDataBlockSize, kDataBlockSize));
        }
    }

    // The used field counts record bytes from kBlockRecordsStart, and records lie back to back up
    // to that end. The first impossible record ends the check of this block, and records read
    // before it stay in records_.
    void checkBlock(int number, std::string_view block)
    {
        const std::string name = "data block " + std::to_string(number);
        const int used = int16At(block, kBlockUsedOffset);
        if (used < 0 || used > kMaxRecordBytes) {
            report(name + ": used field " + std::to_string(used) + " impossible");
            return;
        }
        const int end = kBlockRecordsStart + used;
        int offset = kBlockRecordsStart;
        while (offset < end) {
            // As in readPage, -1 marks a length field that does not fit inside the used bytes.
            const int keyLength = offset + kRecordKeyOffset <= end
                                      ? int16At(block, static_cast<std::size_t>(offset))
                                      : -1;
            if (keyLength < 1 || keyLength > static_cast<int>(kMaxCardKeyLength) ||
                offset + recordDataOffset(keyLength) > end) {
                report(name + ": the record at offset " + std::to_string(offset) +
                       " has an impossible key length or runs past the used bytes");
                return;
            }
            const int dataLengthAt = offset + recordDataLengthOffset(keyLength);
            const int dataLength = int16At(block, static_cast<std::size_t>(dataLengthAt));
            // A record's size is its key, its data and a fixed overhead, and it must fit both
            // kMaxRecordBytes and the used bytes.
            const int size = keyLength + dataLength + kRecordOverhead;
            if (dataLength < 0 || size > kMaxRecordBytes || offset + size > end) {
                report(name + ": the record at offset " + std::to_string(offset) +
                       " has an impossible data length " + std::to_string(dataLength));
                return;
            }
            const std::string key(block.substr(static_cast<std::size_t>(offset + kRecordKeyOffset),
                                               static_cast<std::size_t>(keyLength)));
            checkFields(name, key,
                        block.substr(static_cast<std::size_t>(offset + recordDataOffset(keyLength)),
                                     static_cast<std::size_t>(dataLength)));
            // Only the same key twice in one block is reported here; the same key in two blocks
            // gives two distinct records.
            if (!records_.insert({number, key}).second) {
                report(name + " holds card " + quoted(key) + " twice");
            }
            offset += size;
        }
    }

    // Fields must fill the record data exactly: a number byte, a 16-bit length at
    // kFieldLengthOffset and the text at kFieldTextOffset. Field number 0, a cut-off length field
    // or text running past the data ends the check with one report.
    void checkFields(const std::string& blockName, const std::string& key, std::string_view data)
    {
        std::size_t offset = 0;
        while (offset < data.size()) {
            const int number = static_cast<unsigned char>(data[offset]);
            const int length = offset + kFieldTextOffset <= data.size()
                                   ? int16At(data, offset + kFieldLengthOffset)
                                   : -1;
            if (number == 0 || length < 0 ||
                offset + kFieldTextOffset + static_cast<std::size_t>(length) > data.size()) {
                report(blockName + ": card " + quoted(key) + " has a field at data offset " +
                       std::to_string(offset) + " that does not fit its data");
                return;
            }
            offset += kFieldTextOffset + static_cast<std::size_t>(length);
        }
    }

    // Negative blocks name no record and are skipped. A block past the end of the file is reported
    // and not looked up, so it is also left out of indexed.
    void checkIndexedRecords()
    {
        std::set<std::pair<int, std::string>> indexed;
        for (const IndexedKey& key : keys_) {
            if (key.block < 0) {
                continue;
            }
            if (key.block >= blockCount_) {
                report("card " + quoted(key.key) + " points to block " +
                       std::to_string(key.block) + ", beyond the " +
                       std::to_string(blockCount_) + " blocks of " + dataName_);
                continue;
            }
            if (records_.count({key.block, key.key}) == 0) {
                report("card " + quoted(key.key) + " is not in its block " +
                       std::to_string(key.block));
            }
            indexed.insert({key.block, key.key});
        }
        // A record absent from indexed is one that no in-range index entry names.
        for (const auto& record : records_) {
            if (indexed.count(record) == 0) {
                report("data block " + std::to_string(record.first) + " holds card " +
                       quoted(record.second) + " that the index does not point to");
            }
        }
    }

    std::string indexName_;
    std::string dataName_;
    std::string index_;
    std::string data_;
    Header header_;
    std::vector<bool> reached_;
    std::vector<IndexedKey> keys_;
    int blockCount_ = 0;
    std::set<std::pair<int, std::string>> records_;
    std::vector<std::string> problems_;
};

}  // namespace

// The index is read from "<name>.btr" and the data from "<name>.bod", each time with a fresh
// checker.
std::vector<std::string> checkDatabase(const std::string& name)
{
    return DatabaseChecker(name + ".btr", name + ".bod").run();
}

}  // namespace kelm
