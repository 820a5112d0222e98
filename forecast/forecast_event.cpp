/*
 * Encodes and decodes the fixed 78-byte event records one field at a time, checks them, and
 * decodes whole files. EventFileWriter writes the file. The writer counts the bytes written in
 * size_. Each appended record gets that offset before it is encoded, so rewrite can overwrite it
 * there later. atEnd_ records when a rewrite has moved the file position, so the next append seeks
 * back to the end first. The reader checks each record's stored position against its real offset.
 */
#include "forecast/forecast_event.h"

#include <bit>
#include <cmath>

#include "platform/file_io.h"

namespace kelm {
namespace {

constexpr std::size_t kExactCountOffset = 40;
constexpr std::size_t kFlagsOffset = 41;
constexpr std::size_t kAngleOffset = 46;
constexpr std::size_t kPositionOffset = 70;

// Lowest byte first: 0x0102 in two bytes is written 02 01.
void appendUint(std::string& out, std::uint64_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k) {
        out.push_back(static_cast<char>((value >> (8 * k)) & 0xFFU));
    }
}

std::uint64_t uintAt(std::string_view bytes, std::size_t offset, int count)
{
    std::uint64_t value = 0;
    // Reads from the highest byte down, shifting each one up. The cast to unsigned char keeps
    // bytes of 0x80 and above from sign-extending.
    for (int k = count - 1; k >= 0; --k) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(k)]);
    }
    return value;
}

// bit_cast keeps the exact bits, so a decoded double equals the one encoded.
void appendDouble(std::string& out, double value) { appendUint(out, std::bit_cast<std::uint64_t>(value), 8); }
double doubleAt(std::string_view bytes, std::size_t offset) { return std::bit_cast<double>(uintAt(bytes, offset, 8)); }
std::int32_t int32At(std::string_view bytes, std::size_t offset)
{
    // Going through uint32 brings a negative value back: bytes FF FF FF FF give -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(uintAt(bytes, offset, 4)));
}

}  // namespace

void ForecastEvent::addExactTime(double utJd)
{
    // A fourth time is dropped silently.
    if (exactCount < kMaxExactTimes) {
        exactTimes[exactCount++] = utJd;
    }
}

std::string encodeForecastEvent(const ForecastEvent& event)
{
    std::string out;
    out.reserve(kForecastEventBytes);
    appendDouble(out, event.start);
    appendDouble(out, event.end);
    // All three slots are written, used or not, so the record is always 78 bytes.
    for (const double t : event.exactTimes) {
        appendDouble(out, t);
    }
    // Bytes 40..45, in this order.
    for (const std::uint8_t b : {event.exactCount, event.flags, event.movingKind, event.movingPoint,
                                 event.targetPoint, event.pairKind}) {
        out.push_back(static_cast<char>(b));
    }
    appendDouble(out, event.angle);
    appendDouble(out, event.targetLongitude);
    appendDouble(out, event.orb);
    // The int32 fields are cast to uint32, which keeps the bits of negative values.
    appendUint(out, static_cast<std::uint32_t>(event.filePosition), 4);
    appendUint(out, static_cast<std::uint32_t>(event.pairSequence), 4);
    return out;
}

std::optional<ForecastEvent> decodeForecastEvent(std::string_view bytes)
{
    if (bytes.size() != kForecastEventBytes) {
        return std::nullopt;
    }
    ForecastEvent event;
    event.start = doubleAt(bytes, 0);
    event.end = doubleAt(bytes, 8);
    for (std::size_t k = 0; k < event.exactTimes.size(); ++k) {
        event.exactTimes[k] = doubleAt(bytes, 16 + 8 * k);
    }
    event.exactCount = static_cast<std::uint8_t>(bytes[kExactCountOffset]);
    event.flags = static_cast<std::uint8_t>(bytes[kFlagsOffset]);
    // The bytes without named offsets follow the same layout.
    event.movingKind = static_cast<std::uint8_t>(bytes[42]);
    event.movingPoint = static_cast<std::uint8_t>(bytes[43]);
    event.targetPoint = static_cast<std::uint8_t>(bytes[44]);
    event.pairKind = static_cast<std::uint8_t>(bytes[45]);
    event.angle = doubleAt(bytes, kAngleOffset);
    event.targetLongitude = doubleAt(bytes, 54);
    event.orb = doubleAt(bytes, 62);
    event.filePosition = int32At(bytes, kPositionOffset);
    event.pairSequence = int32At(bytes, 74);

    // An eclipse keeps its class in the flags, so any value up to 6 passes. Other kinds allow only
    // bits 1 and 2, so 3 passes and 4 does not.
    const bool soundFlags = event.pairKind == kEclipsePairKind
                                ? event.flags <= kLastEclipseClass
                                : (event.flags & ~(kBeginsAtWindowStart | kReachesWindowEnd)) == 0;
    // The count is checked before the loop below, which indexes exactTimes by it.
    if (event.exactCount > kMaxExactTimes || !soundFlags) {
        return std::nullopt;
    }
    bool finite = std::isfinite(event.start) && std::isfinite(event.end) && std::isfinite(event.angle) &&
                  std::isfinite(event.targetLongitude) && std::isfinite(event.orb);
    // Only the stored times must be finite; unused slots are not looked at.
    for (int k = 0; k < event.exactCount; ++k) {
        finite = finite && std::isfinite(event.exactTimes[static_cast<std::size_t>(k)]);
    }
    if (!finite) {
        return std::nullopt;
    }
    return event;
}

std::optional<std::vector<ForecastEvent>> decodeEventFile(std::string_view bytes)
{
    // A partial record refuses the whole file. Empty input gives an empty list.
    if (bytes.size() % kForecastEventBytes != 0) {
        return std::nullopt;
    }
    std::vector<ForecastEvent> events;
    events.reserve(bytes.size() / kForecastEventBytes);
    for (std::size_t offset = 0; offset < bytes.size(); offset += kForecastEventBytes) {
        const auto event = decodeForecastEvent(bytes.substr(offset, kForecastEventBytes));
        // A negative stored position turns into a large unsigned value and never matches. The
        // second record, for example, must say 78.
        if (!event || static_cast<std::size_t>(static_cast<std::uint32_t>(event->filePosition)) != offset) {
            return std::nullopt;
        }
        events.push_back(*event);
    }
    return events;
}

std::optional<std::vector<ForecastEvent>> readEventFile(const std::string& fileName)
{
    const auto bytes = readFileBytes(fileName);
    if (!bytes) {
        return std::nullopt;
    }
    return decodeEventFile(*bytes);
}

// Any failure found when closing here is not reported.
EventFileWriter::~EventFileWriter() { close(); }

bool EventFileWriter::open(const std::string& fileName)
{
    // Any file still open is closed first.
    close();
    file_ = std::fopen(fileName.c_str(), "wb");
    size_ = 0;
    failed_ = false;
    atEnd_ = true;
    return file_ != nullptr;
}

bool EventFileWriter::append(ForecastEvent& event)
{
    if (file_ == nullptr) {
        return false;
    }
    // Set before encoding, so the record carries its own offset, and the caller's copy keeps it
    // for rewrite.
    event.filePosition = size_;
    const std::string bytes = encodeForecastEvent(event);
    // Appends follow one another without a seek (a seek empties the buffer).
    if ((!atEnd_ && std::fseek(file_, 0, SEEK_END) != 0) ||
        std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        // The failure stays set until the next open and makes close return false.
        failed_ = true;
        return false;
    }
    // An append that fails leaves size_ unchanged.
    size_ += static_cast<std::int32_t>(kForecastEventBytes);
    atEnd_ = true;
    return true;
}

bool EventFileWriter::rewrite(const ForecastEvent& event)
{
    // Only a record already appended can be rewritten: 0 <= position < size_.
    if (file_ == nullptr || event.filePosition < 0 || event.filePosition >= size_) {
        return false;
    }
    const std::string bytes = encodeForecastEvent(event);
    // Cleared before the seek, so even a rewrite that fails makes the next append seek to the end.
    atEnd_ = false;
    if (std::fseek(file_, event.filePosition, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool EventFileWriter::close()
{
    if (file_ != nullptr) {
        // An earlier write failure is kept even when fclose succeeds.
        failed_ = std::fclose(file_) != 0 || failed_;
        file_ = nullptr;
    }
    // A second close returns the same result.
    return !failed_;
}

}  // namespace kelm
