// The two graded tables of aspect types of the pair chart. The ranges are
// not symmetric about the exact angle and differ between the synastric table
// (between the charts) and the within-chart table; names, exact angles,
// colours, line patterns and pictures are the same in both, except the name
// of one aspect of level 4.

#include <array>
#include <cstring>
#include <string_view>

#include "exchange/pair_model.h"

namespace kelm {
namespace {

// Colours of the aspect lines, packed by rgbColour into 32-bit values.
constexpr std::uint32_t kBlack = rgbColour(0, 0, 0);
constexpr std::uint32_t kRed = rgbColour(255, 0, 0);
constexpr std::uint32_t kGreen = rgbColour(0, 255, 0);
constexpr std::uint32_t kBlue = rgbColour(0, 0, 255);
constexpr std::uint32_t kPurple = rgbColour(128, 0, 128);
constexpr std::uint32_t kBrown = rgbColour(111, 51, 7);

// One-letter aliases keep the table rows short: S solid, D dashed and T dotted line.
constexpr std::uint16_t S = kSolidLine;
constexpr std::uint16_t D = kDashedLine;
constexpr std::uint16_t T = kDottedLine;

// Degrees and minutes of arc.
struct DegMin {
    // Whole degrees; with min, the value in arc seconds is deg * 3600 + min * 60.
    unsigned deg;
    unsigned min;
};

// One aspect type with its ranges for both tables; makeTable picks the pair of bounds that matches
// the table kind.
struct Row {
    const char* name;
    // Within-chart tables show this name instead of name when it is set.
    const char* withinChartName;  // nullptr: the same name
    // The exact angle of the aspect, carried over to CAspectType::exact.
    DegMin exact;
    // Bounds used in the synastric table; they need not be equally far from exact, e.g. level 1
    // Квадрат runs 86°24'–93°24', 3°36' below 90° but 3°24' above it.
    DegMin synLower, synUpper;
    // Bounds used in the within-chart table; e.g. level 1 Соединение reaches 27°41' here against
    // 14°24' between charts.
    DegMin inLower, inUpper;
    std::uint32_t colour;
    std::uint16_t pattern;
    const char* symbol;
};

// clang-format off
constexpr Row kLevel1[] = {
    {"Соединение", nullptr, {0, 0},   {0, 0},   {14, 24},  {0, 0},   {27, 41},  kBrown, S, "soedinenie"},
    {"Квадрат",    nullptr, {90, 0},  {86, 24}, {93, 24},  {83, 4},  {96, 0},   kBlack, S, "kvadrat"},
    {"Трин",       nullptr, {120, 0}, {115, 12},{124, 27}, {110, 46},{128, 34}, kRed,   S, "trin"},
    {"Оппозиция",  nullptr, {180, 0}, {172, 48},{180, 0},  {166, 9}, {180, 0},  kBlack, S, "oppositsia"},
};

// Each level adds aspect types and narrows the ranges: Соединение reaches 14°24', 7°21', 4°56' and
// 3°43' between charts at levels 1 to 4.
constexpr Row kLevel2[] = {
    {"Соединение",      nullptr, {0, 0},    {0, 0},    {7, 21},   {0, 0},    {14, 24},  kBrown,  S, "soedinenie"},
    {"Полуквадрат",     nullptr, {45, 0},   {44, 5},   {45, 49},  {43, 12},  {46, 27},  kPurple, D, "polukvadrat"},
    {"Септиль",         nullptr, {51, 25},  {50, 24},  {52, 22},  {49, 39},  {52, 56},  kBlue,   S, "septil"},
    {"Секстиль",        nullptr, {60, 0},   {58, 47},  {61, 8},   {57, 36},  {62, 34},  kRed,    S, "sekstil"},
    {"Квинтиль",        nullptr, {72, 0},   {70, 35},  {73, 20},  {69, 14},  {74, 29},  kGreen,  S, "kvintil"},
    {"Квадрат",         nullptr, {90, 0},   {88, 9},   {91, 46},  {86, 24},  {93, 20},  kBlack,  S, "kvadrat"},
    {"Бисептиль",       nullptr, {102, 51}, {102, 10}, {103, 34}, {101, 32}, {104, 12}, kBlue,   S, "biseptil"},
    {"Трин",            nullptr, {120, 0},  {117, 33}, {122, 23}, {115, 12}, {124, 37}, kRed,    S, "trin"},
    {"Полутораквадрат", nullptr, {135, 0},  {134, 27}, {135, 32}, {133, 57}, {136, 0},  kPurple, D, "polutorakvadrat"},
    {"Биквинтиль",      nullptr, {144, 0},  {142, 51}, {145, 9},  {141, 49}, {146, 15}, kGreen,  S, "bikvintil"},
    {"Трисептиль",      nullptr, {154, 17}, {153, 36}, {155, 0},  {153, 0},  {155, 40}, kBlue,   S, "triseptil"},
    {"Оппозиция",       nullptr, {180, 0},  {176, 19}, {180, 0},  {172, 48}, {180, 0},  kBlack,  S, "oppositsia"},
};

// Oppositions keep an upper bound of exactly 180°0' at every level, so only the lower bound widens
// or narrows.
constexpr Row kLevel3[] = {
    {"Соединение",      nullptr, {0, 0},    {0, 0},    {4, 56},   {0, 0},    {9, 44},   kBrown,  S, "soedinenie"},
    {"Полусекстиль",    nullptr, {30, 0},   {29, 35},  {30, 22},  {29, 11},  {30, 38},  kRed,    D, "polusekstil"},
    {"Ундециль",        nullptr, {32, 43},  {32, 18},  {33, 6},   {32, 0},   {33, 20},  kBlack,  D, "undetsil"},
    {"Дециль",          nullptr, {36, 0},   {35, 33},  {36, 24},  {35, 7},   {36, 44},  kGreen,  D, "detsil"},
    {"Нонаген",         nullptr, {40, 0},   {39, 27},  {40, 30},  {38, 55},  {40, 54},  kBlue,   D, "nonagen"},
    {"Полуквадрат",     nullptr, {45, 0},   {44, 23},  {45, 34},  {43, 54},  {45, 57},  kPurple, D, "polukvadrat"},
    {"Септиль",         nullptr, {51, 25},  {50, 46},  {52, 3},   {50, 14},  {52, 30},  kBlue,   D, "septil"},
    {"Секстиль",        nullptr, {60, 0},   {59, 11},  {60, 47},  {58, 23},  {61, 28},  kRed,    S, "sekstil"},
    {"Биундециль",      nullptr, {65, 27},  {65, 12},  {65, 43},  {65, 0},   {65, 55},  kBlack,  D, "biundetsil"},
    {"Квинтиль",        nullptr, {72, 0},   {71, 3},   {72, 55},  {70, 15},  {73, 38},  kGreen,  S, "kvintil"},
    {"Бинонаген",       nullptr, {80, 0},   {79, 39},  {80, 21},  {79, 19},  {80, 41},  kBlue,   D, "binonagen"},
    {"Квадрат",         nullptr, {90, 0},   {88, 46},  {91, 12},  {87, 34},  {92, 18},  kBlack,  S, "kvadrat"},
    {"Триундециль",     nullptr, {98, 11},  {97, 56},  {98, 25},  {97, 43},  {98, 38},  kBlack,  D, "triundetsil"},
    {"Бисептиль",       nullptr, {102, 51}, {102, 23}, {103, 20}, {102, 0},  {103, 44}, kBlue,   S, "biseptil"},
    {"Тридециль",       nullptr, {108, 0},  {107, 43}, {108, 18}, {107, 28}, {108, 34}, kGreen,  D, "tridetsil"},
    {"Трин",            nullptr, {120, 0},  {118, 21}, {121, 37}, {116, 45}, {123, 9},  kRed,    S, "trin"},
    {"Кварундециль",    nullptr, {130, 55}, {130, 40}, {131, 9},  {130, 26}, {131, 21}, kBlack,  D, "kvarundetsil"},
    {"Полутораквадрат", nullptr, {135, 0},  {134, 38}, {135, 26}, {134, 20}, {135, 39}, kPurple, D, "polutorakvadrat"},
    {"Биквинтиль",      nullptr, {144, 0},  {143, 14}, {144, 27}, {142, 30}, {145, 32}, kGreen,  S, "bikvintil"},
    {"Квиконс",         nullptr, {150, 0},  {149, 48}, {150, 12}, {149, 37}, {150, 23}, kRed,    D, "kvikons"},
    {"Трисептиль",      nullptr, {154, 17}, {153, 48}, {154, 46}, {153, 27}, {155, 10}, kBlue,   S, "triseptil"},
    {"Кварнонаген",     nullptr, {160, 0},  {159, 39}, {160, 22}, {159, 21}, {160, 43}, kBlue,   D, "kvarnonagen"},
    {"Квинтундециль",   nullptr, {163, 38}, {163, 23}, {163, 54}, {163, 12}, {164, 7},  kBlack,  D, "kvintundetsil"},
    {"Оппозиция",       nullptr, {180, 0},  {177, 32}, {180, 0},  {175, 48}, {180, 0},  kBlack,  S, "oppositsia"},
};

// Level 4 holds the full list of aspect types; a type's position in it is its picture number, so
// the static_assert ties its length to kAspectSymbolCount. Its Квинтеррдециль row is the one row
// with a different within-chart name.
constexpr Row kLevel4[] = {
    {"Соединение",      nullptr, {0, 0},    {0, 0},    {3, 43},   {0, 0},    {7, 21},   kBrown,  S, "soedinenie"},
    {"Cедециль",        nullptr, {22, 30},  {22, 16},  {22, 42},  {22, 2},   {22, 51},  kPurple, T, "sedetsil"},
    {"Квиндециль",      nullptr, {24, 0},   {23, 46},  {24, 12},  {23, 36},  {24, 19},  kGreen,  T, "kvindetsil"},
    {"Квардециль",      nullptr, {25, 43},  {25, 27},  {25, 57},  {25, 16},  {26, 5},   kBlue,   T, "kvardetsil"},
    {"Тердециль",       nullptr, {27, 42},  {27, 26},  {27, 56},  {27, 10},  {28, 7},   kBlack,  T, "terdetsil"},
    {"Полусекстиль",    nullptr, {30, 0},   {29, 41},  {30, 17},  {29, 23},  {30, 31},  kRed,    D, "polusekstil"},
    {"Ундециль",        nullptr, {32, 43},  {32, 24},  {33, 2},   {32, 9},   {33, 14},  kBlack,  D, "undetsil"},
    {"Дециль",          nullptr, {36, 0},   {35, 36},  {36, 22},  {35, 18},  {36, 37},  kGreen,  D, "detsil"},
    {"Нонаген",         nullptr, {40, 0},   {39, 34},  {40, 24},  {39, 16},  {40, 39},  kBlue,   D, "nonagen"},
    {"Полуквадрат",     nullptr, {45, 0},   {44, 32},  {45, 26},  {44, 5},   {45, 49},  kPurple, D, "polukvadrat"},
    {"Биквиндециль",    nullptr, {48, 0},   {47, 51},  {48, 9},   {47, 45},  {48, 15},  kGreen,  T, "bikvindetsil"},
    {"Септиль",         nullptr, {51, 25},  {50, 55},  {51, 55},  {50, 24},  {52, 22},  kBlue,   S, "septil"},
    {"Битердециль",     nullptr, {55, 23},  {55, 13},  {55, 33},  {55, 4},   {55, 43},  kBlack,  T, "biterdetsil"},
    {"Секстиль",        nullptr, {60, 0},   {59, 23},  {60, 36},  {58, 47},  {61, 8},   kRed,    S, "sekstil"},
    {"Биундециль",      nullptr, {65, 27},  {65, 15},  {65, 40},  {65, 4},   {65, 51},  kBlack,  D, "biundetsil"},
    {"Триседециль",     nullptr, {67, 30},  {67, 23},  {67, 37},  {67, 17},  {67, 43},  kPurple, T, "trisedetsil"},
    {"Квинтиль",        nullptr, {72, 0},   {71, 17},  {72, 42},  {70, 35},  {73, 20},  kGreen,  S, "kvintil"},
    {"Триквардециль",   nullptr, {77, 9},   {77, 1},   {77, 16},  {76, 54},  {77, 23},  kBlue,   T, "trikvardetsil"},
    {"Бинонаген",       nullptr, {80, 0},   {79, 44},  {80, 16},  {79, 29},  {80, 32},  kBlue,   D, "binonagen"},
    {"Тритердециль",    nullptr, {83, 5},   {82, 56},  {83, 14},  {82, 48},  {83, 22},  kBlack,  T, "triterdetsil"},
    {"Квадрат",         nullptr, {90, 0},   {89, 4},   {90, 55},  {88, 9},   {91, 46},  kBlack,  S, "kvadrat"},
    {"Кварквиндециль",  nullptr, {96, 0},   {95, 53},  {96, 7},   {95, 47},  {96, 12},  kGreen,  T, "kvarkvindetsil"},
    {"Триундециль",     nullptr, {98, 11},  {98, 0},   {98, 22},  {97, 50},  {98, 32},  kBlack,  D, "triundetsil"},
    {"Бисептиль",       nullptr, {102, 51}, {102, 30}, {103, 13}, {102, 10}, {103, 34}, kBlue,   S, "biseptil"},
    {"Тридециль",       nullptr, {108, 0},  {107, 47}, {108, 13}, {107, 35}, {108, 26}, kGreen,  D, "tridetsil"},
    {"Квартердециль",   nullptr, {110, 46}, {110, 37}, {110, 55}, {110, 30}, {111, 4},  kBlack,  T, "kvarterdetsil"},
    {"Квинседециль",    nullptr, {112, 30}, {112, 23}, {112, 37}, {112, 18}, {112, 44}, kPurple, T, "kvinsedetsil"},
    {"Трин",            nullptr, {120, 0},  {118, 46}, {121, 13}, {117, 33}, {122, 24}, kRed,    S, "trin"},
    {"Квинквардециль",  nullptr, {128, 34}, {128, 27}, {128, 42}, {128, 19}, {128, 48}, kBlue,   T, "kvinkvardetsil"},
    {"Кварундециль",    nullptr, {130, 55}, {130, 44}, {131, 5},  {130, 33}, {131, 15}, kBlack,  D, "kvarundetsil"},
    {"Полутораквадрат", nullptr, {135, 0},  {134, 43}, {135, 16}, {134, 27}, {135, 32}, kPurple, D, "polutorakvadrat"},
    {"Квинтеррдециль", "Квинтердециль", {138, 28}, {138, 20}, {138, 35}, {138, 13}, {138, 43}, kBlack, T, "kvinterdetsil"},
    {"Биквинтиль",      nullptr, {144, 0},  {143, 25}, {144, 35}, {142, 51}, {145, 9},  kGreen,  S, "bikvintil"},
    {"Квиконс",         nullptr, {150, 0},  {149, 51}, {150, 9},  {149, 42}, {150, 17}, kRed,    D, "kvikons"},
    {"Трисептиль",      nullptr, {154, 17}, {153, 56}, {154, 39}, {153, 36}, {155, 0},  kBlue,   S, "triseptil"},
    {"Септседециль",    nullptr, {157, 30}, {157, 24}, {157, 36}, {157, 19}, {157, 41}, kPurple, T, "septsedetsil"},
    {"Кварнонаген",     nullptr, {160, 0},  {159, 44}, {160, 16}, {159, 30}, {160, 32}, kBlue,   D, "kvarnonagen"},
    {"Квинтундециль",   nullptr, {163, 38}, {163, 26}, {163, 51}, {163, 15}, {164, 3},  kBlack,  D, "kvintundetsil"},
    {"Секстердециль",   nullptr, {166, 9},  {165, 59}, {166, 20}, {165, 51}, {166, 30}, kBlack,  T, "seksterdetsil"},
    {"Септквиндециль",  nullptr, {168, 0},  {167, 52}, {168, 8},  {167, 46}, {168, 16}, kGreen,  T, "septkvindetsil"},
    {"Оппозиция",       nullptr, {180, 0},  {178, 9},  {180, 0},  {176, 19}, {180, 0},  kBlack,  S, "oppositsia"},
};
// clang-format on

static_assert(std::size(kLevel4) == kAspectSymbolCount);

// The picture of an aspect type is the position of its namesake in level 4.
int symbolNumber(const char* symbolFile)
{
    // Linear search through the level-4 rows by picture file name; a name not found gives 0, the
    // picture of Соединение.
    for (int symbol = 0; symbol < kAspectSymbolCount; ++symbol) {
        if (std::string_view(kLevel4[symbol].symbol) == symbolFile) {
            return symbol;
        }
    }
    return 0;
}

template <std::size_t N>
std::vector<CAspectType> makeTable(const Row (&rows)[N], AspectTableKind kind)
{
    // Any kind other than Synastric takes the within-chart bounds and name.
    const bool synastric = kind == AspectTableKind::Synastric;
    std::vector<CAspectType> table;
    for (const Row& row : rows) {
        const DegMin lower = synastric ? row.synLower : row.inLower;
        const DegMin upper = synastric ? row.synUpper : row.inUpper;
        CAspectType type;
        // The within-chart name replaces the row's name only in within-chart tables and only when
        // it is set.
        type.name = !synastric && row.withinChartName ? row.withinChartName : row.name;
        type.exact = CAngle(row.exact.deg, row.exact.min, 0);
        // 180 degrees is a range bound; CAngle keeps it as 180, not as 0.
        type.lower = CAngle::fromArcSeconds(lower.deg * 3600 + lower.min * 60);
        type.upper = CAngle::fromArcSeconds(upper.deg * 3600 + upper.min * 60);
        type.colour = row.colour;
        type.pattern = row.pattern;
        // The picture number comes from the level-4 position of the row's file name, so equal
        // names at every level share one picture.
        type.symbol = symbolNumber(row.symbol);
        table.push_back(type);
    }
    return table;
}

// Built tables indexed by level minus one, one array for each kind.
struct Tables {
    std::array<std::vector<CAspectType>, kAspectLevelCount> synastric;
    std::array<std::vector<CAspectType>, kAspectLevelCount> withinChart;
};

const Tables& tables()
{
    // Built on the first call only; a function-local static is initialised once, and the language
    // makes that initialisation thread-safe.
    static const Tables built = [] {
        Tables t;
        for (const auto kind : {AspectTableKind::Synastric, AspectTableKind::WithinChart}) {
            auto& levels = kind == AspectTableKind::Synastric ? t.synastric : t.withinChart;
            // Level n of the tables goes to index n - 1.
            levels[0] = makeTable(kLevel1, kind);
            levels[1] = makeTable(kLevel2, kind);
            levels[2] = makeTable(kLevel3, kind);
            levels[3] = makeTable(kLevel4, kind);
        }
        return t;
    }();
    return built;
}

}  // namespace

const std::vector<CAspectType>& AspectTable(int level, AspectTableKind kind)
{
    // Out-of-range levels are clamped: 0 or below gives index 0 (level 1), above kAspectLevelCount
    // gives the last index, and level 2 gives index 1.
    const int index = level < 1 ? 0 : level > kAspectLevelCount ? kAspectLevelCount - 1 : level - 1;
    return kind == AspectTableKind::Synastric ? tables().synastric[index] : tables().withinChart[index];
}

const char* aspectSymbolFile(int symbol)
{
    // Returns the picture file name for a picture number, or an empty string when the number is
    // outside 0..kAspectSymbolCount-1.
    return symbol >= 0 && symbol < kAspectSymbolCount ? kLevel4[symbol].symbol : "";
}

}  // namespace kelm
