#pragma once
// The chart wheel as numbers: radii, the angle convention, the placement of
// the body symbols and the list of everything a chart window draws, in the
// order it is drawn. Plain C++ without Qt: the painter only turns the items
// into pen strokes and glyphs, so every length and angle of the drawing can be
// checked here as a number.
//
// Units: lengths are device units (screen pixels, printer dots); the radii of
// the wheel are whole units, as the drawing works with integer geometry.
// Angles: longitudes are ecliptic degrees; screen angles are degrees measured
// from the positive x axis with y growing downwards, so a growing screen angle
// turns clockwise on the screen.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chart/aspects.h"
#include "chart/chart_record.h"
#include "chart/orb_set.h"
#include "app/wheel/symbol_font_table.h"

namespace kelm::wheel {

// ---- Settings of the drawing -------------------------------------------------

// Option bytes the drawing reads.
enum WheelOptionByte : std::size_t {
    kOptAspectSymbols = 4,        // aspect symbol in the middle of each aspect line
    kOptMonochromePrinter = 9,    // the printer is black and white
    kOptPrintDialog = 10,         // show the print dialog before printing
    kOptAspectsToCusps = 13,      // aspect lines to the house cusps too
    kOptAspectTable = 15,         // the aspect table beside the wheel
    kOptWheelClockwise = 27,      // 1 clockwise, 0 counter-clockwise
    kOptWheelFromAscendant = 28,  // 1 origin at the Ascendant, 0 at 0 Aries
    kOptWheelByHouses = 29,       // 1 every house gets 30 degrees of the wheel
    kOptPrintLineThickness = 31,  // 0 thin .. 3 very thick
    kOptDegreeNumbers = 49,       // degree within the sign beside bodies and cusps
    kOptFixedStars = 52,          // fixed stars outside the wheel
    kOptZodiacFillOnScreen = 14,  // 0 none, 1 faded, 2 blurred, 3 dense; not printed
    kOptHouseFill = 25,           // 0 none, 1 as the signs, 2 one colour
    kOptFillBodyRing = 26,        // the ring of the bodies filled
};

// How densely a ring is filled: the opacity of its colour, 0..255.
enum class FillDensity : int { None = 0, Faded = 50, Blurred = 95, Dense = 160 };

// Bits of the display mask (MaskP) beyond the bodies 1..16 (bit n - 1).
inline constexpr int kMaskFirstLotBit = 16;   // point 30
inline constexpr int kMaskSecondLotBit = 17;  // point 31
inline constexpr int kMaskVertexBit = 18;     // the Vertex line beside the Ascendant

struct WheelOptions {
    bool clockwise = true;
    bool originAtAscendant = true;
    bool byHouses = false;
    bool aspectsToCusps = false;
    bool aspectSymbols = true;
    bool degreeNumbers = false;
    bool fixedStars = false;
    int zodiacFill = 0;        // option byte 14
    int houseFill = 0;         // option byte 25
    bool bodyRingFill = false;  // option byte 26
    std::int32_t displayMask = 1023;  // MaskP
    std::int32_t aspectMask = 1023;   // MaskA
};

// The options of the drawing as the settings hold them now.
WheelOptions wheelOptionsFromSettings();

// ---- Radii -------------------------------------------------------------------

struct WheelRadii {
    int base = 0;        // b
    int outer = 0;       // R: outer circle of the sign ring
    int signInner = 0;   // Rs: inner circle of the sign ring
    int tickInner = 0;   // Rt: inner circle of the degree ticks
    int houseInner = 0;  // Rh: inner circle of the house ring (Rt without houses)
    int bodyStep = 0;    // d: radial distance between stacked body symbols
    // The distribution view: R before it was reduced to 3/4; the degrees'
    // lines reach out to it. 0 in the other views.
    int distributionOuter = 0;
};

// The radii for a drawing area of the half-width and half-height. With the
// aspect table beside the wheel only 7/8 of the width is the wheel's.
WheelRadii wheelRadii(int halfWidth, int halfHeight, bool chartHasHouses,
                      bool besideAspectTable = false, bool distributionView = false);

// ---- Distribution by degrees ------------------------------------------------------

// The value of each whole degree of longitude (index 0 for 0..1 degree) for
// the distribution view: how strongly the chart's bodies (those of the
// aspect mask MaskA, bodies 1..16) aspect it. Every enabled entry of the orb
// set adds, for each body, 1 at the exact aspect (the body's longitude plus
// and minus the entry's angle) falling linearly to 0 at the body's orb, taken
// at the middle of the degree: the sensitive degrees of the chart, which
// transits and directions bring to life.
std::array<double, 360> degreeDistribution(const ChartRecord& chart, std::span<const OrbEntry> orbSet,
                                           std::int32_t aspectMask);

// A chart has houses unless its house system is the zodiac one (8), whose
// "houses" are the signs themselves.
bool chartHasHouses(const ChartRecord& chart);

// ---- Angle convention --------------------------------------------------------

// Everything that turns a longitude into a screen angle.
struct AngleFrame {
    double originDeg = 0.0;         // longitude (in house space when byHouses) at a = 0
    bool clockwise = true;
    bool byHouses = false;
    std::array<double, 12> cusps{};  // house 1..12, used when byHouses
};

// The frame of a drawing whose origin and houses are those of `frameChart`
// (the chart itself, or the inner chart of an overlay).
AngleFrame angleFrame(const ChartRecord& frameChart, const WheelOptions& options);

// The longitude in house space: every house spans 30 degrees, beginning at
// cusp 1 + 30 (k - 1) for house k. A longitude outside every house (cusps that
// do not go round the circle) is returned unchanged.
double houseSpaceLongitude(double longitudeDeg, const std::array<double, 12>& cusps);

// The screen angle (degrees, [0, 360)) of a longitude.
double screenAngle(const AngleFrame& frame, double longitudeDeg);

struct WheelPoint {
    double x = 0.0;
    double y = 0.0;
};

// The point at the radius and screen angle (degrees) around the centre.
WheelPoint pointOnWheel(WheelPoint centre, double radius, double screenAngleDeg);

// ---- Body placement ----------------------------------------------------------

// Neighbours closer than this (degrees of longitude) are stacked inwards.
inline constexpr double kStackingSeparationDeg = 5.0;

struct ShownPoint {
    int point = 0;            // 1..16 bodies, 30 and 31 the lots
    double longitudeDeg = 0.0;
};

// The points the display mask shows, in placement order: bodies 1..16, then
// the lots 30 and 31.
std::vector<ShownPoint> shownPoints(const ChartRecord& chart, std::int32_t displayMask);

struct PlacedPoint {
    int point = 0;
    double longitudeDeg = 0.0;
    int radius = 0;
};

struct BodyPlacement {
    std::vector<PlacedPoint> points;
    int startRadius = 0;  // r0
    int step = 0;         // e: the step of the pass that succeeded
    bool secondPass = false;
    int ringInner = 0;    // Rb: inner boundary of the body ring
};

// Places the points in a ring beginning at startOfRing (S), inwards, never at
// or below lowestRadius (Rmin) while there is room; bodyStep is d.
BodyPlacement placeBodies(std::span<const ShownPoint> points, int startOfRing, int lowestRadius,
                          int bodyStep);

// ---- Aspect lines ------------------------------------------------------------

// The standard colour class of an aspect angle.
enum class AspectClass { Harmonious, Tense, Creative, Other };
AspectClass aspectClassOf(double angleDeg);

// Line styles: the line type of an orb entry, and the pens of the wheel.
enum class LineStyle {
    Normal,        // type 0: a solid line in the normal pen
    Thick,         // type 1: a solid line at least 3 units wide
    SystemDotted,  // type 2: a dotted line of the system pen
    Dots,          // type 3: dots every 6 units
    DashDot,       // types 4 and above: dashes of 6 units and dots alternating
};
LineStyle lineStyleOfType(int lineType);

// Width of the thick pen and the lengths of the dotted patterns, in units of
// the normal pen.
inline constexpr double kThickPenUnits = 3.0;
inline constexpr double kDotSpacingUnits = 6.0;
inline constexpr double kDashUnits = 6.0;

struct AspectStyle {
    std::int32_t colour = -1;  // COLORREF; -1 the standard colour of the class
    LineStyle style = LineStyle::Normal;
};

// The style of the entry with the aspect's angle in the orb set; the plain
// style when the set has no such entry (an orb file changed since).
AspectStyle aspectStyleOf(float angleDeg, std::span<const OrbEntry> orbSet);

struct AspectPair {
    int firstObject = 0;   // 1..28 of the first chart (column of the matrix)
    int secondObject = 0;  // 1..28 of the second chart (row), or of the same chart
    float angleDeg = 0.0F;
};

// Whether an object takes part in the aspect lines: bodies shown by both
// masks, cusps always.
bool objectInAspectLines(int object, const WheelOptions& options);

// The aspects of one chart: pairs j < k among bodies 1..16 (objects 1..28 with
// aspects to cusps on a chart with houses) whose cell (row j, column k) holds
// an aspect. firstObject is j, secondObject k.
std::vector<AspectPair> oneChartAspects(const AspectMatrix& matrix, bool withCusps,
                                        const WheelOptions& options);

// The aspects between two charts: cell (row i of the second chart, column j of
// the first) for every pair that holds an aspect.
std::vector<AspectPair> twoChartAspects(const AspectMatrix& matrix, bool firstWithCusps,
                                        bool secondWithCusps, const WheelOptions& options);

// ---- Texts -------------------------------------------------------------------

// The degree within the sign counted from 1, as beside cusps and bodies:
// "%02d" of the whole degrees + 1 after adding half an arc minute.
std::string degreeInSignText(double longitudeDeg);

// The name of a chart kind: the MetChet caption of kinds below 100, the TSL
// item (kind - 100) of the returns.
std::string chartKindName(int chartKind);

// The header texts of a chart: name, local date and time, place with its
// coordinates, kind name (and the moment of the source chart for harmonic
// charts and the returns 100..102); for a chart of a moment against a base
// (a transit, progression, direction) the base's name and moment after
// "База: "; "гелиоцентрическая" when the bodies are heliocentric.
std::vector<std::string> chartHeaderLines(const ChartRecord& chart);

// ---- The drawing ---------------------------------------------------------------

// Drawing elements whose colour the settings can set: the items of the UI list
// ColG, in order (ColGor values).
enum class ColourRole {
    Background = 0,
    Circles,
    ZodiacSigns,
    DegreeTicks,
    HouseCusps,
    Axes,
    HouseNumbers,
    Bodies,
    RetrogradeBodies,
    Conjunctions,
    HarmoniousAspects,
    TenseAspects,
    CreativeAspects,
    OtherAspects,
    FireSigns,
    EarthSigns,
    AirSigns,
    WaterSigns,
};
inline constexpr int kColourRoleCount = 18;

// The element colour of sign 1..12: fire, earth, air, water in turn.
ColourRole elementRoleOfSign(int sign);

struct ItemColour {
    ColourRole role = ColourRole::Circles;
    int body = 0;              // Bodies, RetrogradeBodies: the body 1..16 (lots 30, 31)
    int sign = 0;              // ZodiacSigns: sign 1..12
    std::int32_t colour = -1;  // a COLORREF fixed by the data (orb entry), or -1
};

struct Pen {
    LineStyle style = LineStyle::Normal;
    ItemColour colour;
};

struct CircleItem {
    WheelPoint centre;
    double radius = 0.0;
    Pen pen;
};

struct LineItem {
    WheelPoint from;
    WheelPoint to;
    Pen pen;
};

// A symbol of the symbol font centred on its point.
struct GlyphItem {
    glyphs::SymbolKind kind = glyphs::SymbolKind::Body;
    int number = 0;
    WheelPoint at;
    double size = 0.0;  // font pixel size, device units
    ItemColour colour;
};

// A plain text centred on its point.
struct TextItem {
    std::string text;
    WheelPoint at;
    double size = 0.0;
    ItemColour colour;
};

// A filled part of a ring: between two radii, from a screen angle over a
// span (degrees, the sign giving the direction), drawn before everything
// else. A screen-only fill is left out of printouts.
struct SectorItem {
    WheelPoint centre;
    double innerRadius = 0.0;
    double outerRadius = 0.0;
    double fromDeg = 0.0;
    double spanDeg = 360.0;
    ItemColour colour;
    FillDensity density = FillDensity::Faded;
    bool screenOnly = false;
};

using WheelItem = std::variant<CircleItem, LineItem, GlyphItem, TextItem, SectorItem>;

// What the drawing needs to know of one window.
struct WheelInput {
    const ChartRecord* chart = nullptr;   // the (outer) chart
    const ChartRecord* second = nullptr;  // the inner chart of an overlay, or none
    const AspectMatrix* aspects = nullptr;
    std::span<const OrbEntry> orbSet;
    std::vector<double> fixedStarLongitudes;  // degrees
    // The distribution view (a one-chart window): the values of the degrees
    // (degreeDistribution); none in the other views.
    std::optional<std::array<double, 360>> degreeValues;
    // The aspect table beside the wheel: the wheel moves to the left of the
    // area, at 7/8 of its width at most, and the table of the aspects between
    // the bodies fills the rest.
    bool aspectTable = false;
    int halfWidth = 0;
    int halfHeight = 0;
    WheelPoint centre;
    WheelOptions options;
    // A one-chart wheel whose inner circle leaves room for this many levels
    // of stacked bodies (r0, r0 - e, ...) even when fewer are stacked, so
    // that it keeps its size while the chart steps through time and bodies
    // meet and part; only a deeper stack moves it. 1: as deep as the
    // placement needs.
    int steadyBodyLevels = 1;
};

// The rings of one chart in a drawing.
struct ChartRings {
    bool hasHouses = false;
    BodyPlacement bodies;
    int cuspRingOuter = 0;  // the ring the house numbers lie in
    int cuspRingInner = 0;
    bool axesWithArrows = false;
};

struct WheelLayout {
    WheelRadii radii;
    AngleFrame frame;
    ChartRings first;
    ChartRings second;      // the inner chart of an overlay
    bool overlay = false;
    int aspectRadius = 0;   // the circle the aspect lines join points on
};

WheelLayout layoutWheel(const WheelInput& input);

struct WheelDrawing {
    WheelLayout layout;
    std::vector<WheelItem> items;  // in drawing order
    std::vector<std::string> headerLines;        // the chart, top left
    std::vector<std::string> secondHeaderLines;  // the inner chart, top right
    double headerTextSize = 0.0;
};

WheelDrawing buildWheel(const WheelInput& input);

// ---- Printing --------------------------------------------------------------------

// The printed wheel and its headers keep this distance from the edges of the
// page: a PDF page, and some printers, have no margin of their own, and the
// axis symbols reach beyond the wheel.
inline constexpr double kPrintMarginInches = 0.5;

struct WheelArea {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The part of a page (device units) the printed drawing takes.
WheelArea printedWheelArea(double pageWidth, double pageHeight, int dotsPerInch);

}  // namespace kelm::wheel
