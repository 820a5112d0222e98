#pragma once
// The pair-chart exchange file "fkelmar.ini": kelm writes two charts into it
// and starts the viewer, which reads it once at start-up.
//
// An INI text with CR LF line ends, UTF-8 (a file written as cp1251 is read
// too). In this order:
//
//   [CLIENT1DATA]        the outer chart (the partner's)
//     Name, BirthYear, BirthMonth, BirthDay, BirthHour, BirthMinute, location,
//     GMT (hours east, whole), NS (N|S), N_GR, N_MIN, N_SEC, EW (E|W), E_GR,
//     E_MIN, E_SEC; the keys N_ and E_ hold latitude and longitude whatever
//     the hemisphere
//   [SUN1] .. [3_1]      21 position sections: Gradus (degrees in the sign),
//                        Minute, Second, ZodiacZnak (sign 1..12)
//   [CLIENT2DATA], [SUN2] .. [3_2]   the inner chart (the user's own)
//   [COMMON]             DOMA (house system - 1, 0..11), CIRCLEDIRECTION
//                        (1 counter-clockwise, 0 clockwise)
//   [VISIBLEPLANETS]     sun .. toma: 1 shown, 0 not
//
// Names and places are at most 28 characters with every blank written as
// "_"; an empty one is written as "_", so that the reader, which wants a
// value, takes it. Section and key names are read without regard to case,
// values are case-sensitive.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_record.h"
#include "exchange/pair_model.h"

namespace kelm {

inline constexpr const char* kExchangeFileName = "fkelmar.ini";
inline constexpr int kExchangeRowCount = 21;
// The base names of the position sections, in written order.
extern const std::array<const char*, kExchangeRowCount> kExchangeSectionNames;

// What kelm hands over besides the two charts.
struct ExchangeSettings {
    int houseSystem = 3;          // 1..12, as the charts were computed
    bool counterClockwise = true; // the wheel direction of the chart windows
    std::int32_t bodyMask = -1;   // bit n-1: body n (points index) shown
};

// The text of the file for the outer and the inner chart.
std::string exchangeFileText(const ChartRecord& outer, const ChartRecord& inner,
                             const ExchangeSettings& settings);
// Writes it (created or truncated); false after the message when it cannot.
bool writeExchangeFile(const std::string& path, const ChartRecord& outer, const ChartRecord& inner,
                       const ExchangeSettings& settings);

// What the viewer takes from the file.
struct ExchangeContents {
    std::array<CBirthChart, 2> charts{};  // 0 outer (CLIENT1DATA), 1 inner (CLIENT2DATA)
    int houseSystemIndex = 0;             // DOMA, 0..11
    bool clockwise = false;               // CIRCLEDIRECTION 0
    std::array<bool, kPairBodyCount> visible{};
};

// The reading: the contents, or the messages (caption "Ошибка") that stop
// the viewer. The reading stops at the first failure; the path is the one the
// messages name.
struct ExchangeReading {
    std::optional<ExchangeContents> contents;
    std::vector<std::string> messages;
};
ExchangeReading readExchangeText(std::string_view text, const std::string& path);
ExchangeReading readExchangeFile(const std::string& path);

// The pair chart of the file's two charts and bodies shown, with its aspects
// built at the level (1..4).
CCard pairCardFrom(const ExchangeContents& contents, int level);

// The names of the house systems as the viewer shows them, by DOMA 0..11.
const char* pairHouseSystemName(int houseSystemIndex);

}  // namespace kelm
