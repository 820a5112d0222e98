#pragma once
// The records of the forecast event search and the event file "allur.tmp".
//
// Every moment here is a UT Julian day. Angles are degrees.
//
// Event file: a sequence of 78-byte records, little-endian, no padding and no
// header. The search writes it ("wb") and rewrites a record in place at its
// stored position when an in-orb interval grows over the next step window; the
// report writers read it back in file order.
//
//   offset  width       meaning
//        0  double      start of the in-orb interval (exact-only mode: the exact time)
//        8  double      end of the in-orb interval
//       16  3 x double  up to three exact times inside the interval
//       40  uint8       number of exact times stored (0..3)
//       41  uint8       continuation flags: 1 the interval begins at the start of
//                       the step window, 2 it reaches the end of the step window
//       42  uint8       moving chart kind
//       43  uint8       moving point number
//       44  uint8       target point number
//       45  uint8       pair kind
//       46  double      aspect angle (signed degrees)
//       54  double      target longitude of the pair (degrees)
//       62  double      orb used (degrees)
//       70  int32       byte position of this record in the event file
//       74  int32       pair sequence number
//
// The reader refuses a damaged file as a whole: a length that is not a whole
// number of records, a record whose stored position is not its own, a count of
// exact times above three, flags beyond 1 and 2 (beyond the eclipse classes
// for an eclipse), or a time or angle that is not
// a finite number. No byte beyond the file is ever read.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

inline constexpr const char* kEventFileName = "allur.tmp";
inline constexpr std::size_t kForecastEventBytes = 78;
inline constexpr int kMaxExactTimes = 3;

// The events of eclipses keep the eclipse's class (1..6) in the flag byte.
inline constexpr std::uint8_t kEclipsePairKind = 140;
inline constexpr std::uint8_t kLastEclipseClass = 6;

// Continuation flags of an event.
inline constexpr std::uint8_t kBeginsAtWindowStart = 1;
inline constexpr std::uint8_t kReachesWindowEnd = 2;

struct ForecastEvent {
    double start = 0.0;                  // UT; in exact-only mode the exact time
    double end = 0.0;                    // UT
    std::array<double, kMaxExactTimes> exactTimes{};  // UT
    std::uint8_t exactCount = 0;         // 0..3
    std::uint8_t flags = 0;              // kBeginsAtWindowStart | kReachesWindowEnd
    std::uint8_t movingKind = 0;         // chart kind of the moving chart
    std::uint8_t movingPoint = 0;        // 1-based point number
    std::uint8_t targetPoint = 0;        // 1-based point (sign 1..12 for ingresses)
    std::uint8_t pairKind = 0;
    double angle = 0.0;                  // signed aspect angle, degrees
    double targetLongitude = 0.0;        // degrees
    double orb = 0.0;                    // degrees
    std::int32_t filePosition = 0;       // byte offset of the record in the file
    std::int32_t pairSequence = 0;

    // Adds an exact time while fewer than three are held.
    void addExactTime(double utJd);
    bool operator==(const ForecastEvent&) const = default;
};

// A point turning: 18 bytes in the system's lists (time, longitude, direction).
struct StationRecord {
    double utJd = 0.0;
    double longitude = 0.0;   // degrees, at the station
    std::uint8_t direction = 0;  // 1: turns retrograde; 0: turns direct
};

// A retrograde loop: 32 bytes (four UT moments).
struct LoopRecord {
    double shadowEntry = 0.0;
    double shadowExit = 0.0;
    double retrogradeStation = 0.0;
    double directStation = 0.0;
};

// The 78 bytes of a record, and the record of 78 bytes (none when they are
// not a sound record: see the reader above; the position is not checked here).
std::string encodeForecastEvent(const ForecastEvent& event);
std::optional<ForecastEvent> decodeForecastEvent(std::string_view bytes);

// Every record of an event file's bytes in file order; none when damaged.
std::optional<std::vector<ForecastEvent>> decodeEventFile(std::string_view bytes);
// The records of the event file on disk; none when it cannot be read or is damaged.
std::optional<std::vector<ForecastEvent>> readEventFile(const std::string& fileName);

// The event file while a search writes it.
class EventFileWriter {
public:
    EventFileWriter() = default;
    ~EventFileWriter();
    EventFileWriter(const EventFileWriter&) = delete;
    EventFileWriter& operator=(const EventFileWriter&) = delete;

    // Creates (truncates) the file; false when it cannot be opened.
    bool open(const std::string& fileName);
    bool isOpen() const { return file_ != nullptr; }
    // Appends the record at the end of the file and stores that position in it.
    bool append(ForecastEvent& event);
    // Writes the record again at its stored position.
    bool rewrite(const ForecastEvent& event);
    // False when any write failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    std::int32_t size_ = 0;
    bool failed_ = false;
    bool atEnd_ = true;  // the file position is at its end
};

}  // namespace kelm
