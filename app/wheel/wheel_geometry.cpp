/*
 * Turns one chart record, or two for an overlay, into a flat list of drawing items for the chart
 * wheel, plus header lines and an optional aspect table beside it. buildWheel first calls
 * layoutWheel, which derives whole-unit radii from the area's half size, fixes the angle frame
 * that maps longitude to screen angle, and stacks the shown points into rings with placeBodies.
 * WheelBuilder then reads that layout and emits fills, circles, cusps, axes, bodies, aspect lines,
 * stars and the degree distribution, in the order they are to be drawn. Every position passes
 * through screenAngle and pointOnWheel, so the frame chosen in layoutWheel governs the whole
 * picture. Aspect lists come from the aspect matrix, filtered by the display and aspect masks in
 * the options.
 */
#include "app/wheel/wheel_geometry.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>

#include "astro/angles.h"
#include "astro/bodies.h"
#include "astro/calendar.h"
#include "astro/constants.h"
#include "astro/houses.h"
#include "chart/chart.h"
#include "chart/kind_change.h"
#include "config/options.h"
#include "config/ui_texts.h"

namespace kelm::wheel {
namespace {

using glyphs::SymbolKind;

constexpr int kHouseCount = 12;
constexpr int kSignCount = 12;
constexpr double kArrowHalfWidthDeg = 1.5;   // the two lines of an arrowhead
constexpr double kAxisSymbolOffsetDeg = 3.0; // axis and Vertex symbols beside their line
constexpr double kHalfArcMinuteDeg = 0.5 / 60.0;

// Header lines: the base chart of a transit, progression or direction, and
// the mark of heliocentric positions.
constexpr const char* kBaseChartLineFormat = "База: %s";
constexpr const char* kHeliocentricLine = "гелиоцентрическая";

// Glyph and text sizes, as fractions of the ring or step they sit in.
constexpr double kSignGlyphShare = 0.7;         // of the sign ring's width
constexpr double kHouseNumberShare = 0.6;       // of the house ring's width
constexpr double kCuspDegreeShare = 0.45;       // of the house ring's width
constexpr double kBodyGlyphShare = 0.8;         // of the body step d
constexpr double kBodyDegreeShare = 0.35;       // of d: the smaller font
constexpr double kBodyDegreeInsetShare = 0.45;  // of d: the degree text lies this far inwards
constexpr double kAxisSymbolShare = 0.6;        // of d
constexpr double kAspectSymbolShare = 0.55;     // of d
constexpr double kFixedStarShare = 0.35;        // of d
constexpr double kFixedStarRadiusFactor = 1.05; // of R
constexpr double kHeaderTextShare = 0.045;      // of R

// The mask is shifted as unsigned so bit 31 reads like any other; bit must lie in 0..31.
bool maskBit(std::int32_t mask, int bit)
{
    return ((static_cast<std::uint32_t>(mask) >> bit) & 1U) != 0;
}

bool isAxisCusp(int house) { return house == 1 || house == 4 || house == 7 || house == 10; }

// Cusps sit one after another in points from kFirstCusp, so house 1 reads points[kFirstCusp] and
// house 12 points[kFirstCusp + 11].
double cuspOf(const ChartRecord& chart, int house) { return chart.points[kFirstCusp + house - 1]; }

// The angle drawn in place of axis cusp 1, 4, 7 or 10: the Ascendant, the
// Imum Coeli, the Descendant, the Midheaven.
double axisLongitude(const ChartRecord& chart, int house)
{
    // The record holds only the Ascendant and Midheaven; cusps 4 and 7 take the points opposite
    // them. Any house other than 1, 4 or 7 falls to the Midheaven, so callers pass only axis
    // cusps.
    switch (house) {
    case 1:
        return chart.ascendant;
    case 4:
        return opposite(chart.midheaven);
    case 7:
        return opposite(chart.ascendant);
    default:
        return chart.midheaven;
    }
}

// Closer than this (degrees) a cusp is the axis itself.
constexpr double kSameLongitudeDeg = 1e-6;

bool cuspIsItsAxis(const ChartRecord& chart, int house)
{
    // True when the house system puts the cusp on its angle; addHouses then draws only the thick
    // axis there, with no thin cusp line over it.
    return separation(cuspOf(chart, house), axisLongitude(chart, house)) < kSameLongitudeDeg;
}

// Middle of house h along the house (the arc from cusp h to cusp h + 1).
double houseMiddle(const ChartRecord& chart, int house)
{
    // House 12 ends at cusp 1 through house % 12 + 1, and the inner normalize360 handles the wrap:
    // cusp 12 at 340 and cusp 1 at 20 give a width of 40 and a middle of 360, normalised to 0.
    const double begin = cuspOf(chart, house);
    const double end = cuspOf(chart, house % kHouseCount + 1);
    return normalize360(begin + normalize360(end - begin) / 2.0);
}

// Screen angle (degrees) of the text beside a point at the radius: a text of
// the size just clears the point, towards growing longitude.
double besideAngle(const AngleFrame& frame, double longitudeDeg, double radius, double size)
{
    // The arc that a text of this size covers at this radius, in degrees: size 10 at radius 200 is
    // 0.05 radians, about 2.86 degrees. A radius of zero or less gives no offset instead of
    // dividing by it.
    const double offsetDeg = radius > 0.0 ? size / radius * kRadToDeg : 0.0;
    const double theta = screenAngle(frame, longitudeDeg);
    // Adding in a clockwise frame and subtracting otherwise both move the text towards larger
    // longitude, because screenAngle runs longitude in opposite directions in the two frames.
    return normalize360(frame.clockwise ? theta + offsetDeg : theta - offsetDeg);
}

ColourRole aspectRole(AspectClass aspectClass)
{
    // Each aspect class maps to its own colour role; Other ends at OtherAspects.
    switch (aspectClass) {
    case AspectClass::Harmonious:
        return ColourRole::HarmoniousAspects;
    case AspectClass::Tense:
        return ColourRole::TenseAspects;
    case AspectClass::Creative:
        return ColourRole::CreativeAspects;
    case AspectClass::Other:
        break;
    }
    return ColourRole::OtherAspects;
}

bool angleIsOneOf(double angleDeg, std::initializer_list<int> angles)
{
    // The tolerance of a thousandth of a degree lets float angles from the aspect matrix match the
    // whole-degree candidates.
    return std::any_of(angles.begin(), angles.end(), [angleDeg](int candidate) {
        return std::fabs(angleDeg - candidate) < 1e-3;
    });
}

// The degrees.minutes coordinate with its hemisphere letter, "55.45N".
std::string coordinateText(double degreesMinutes, char positive, char negative)
{
    char buffer[32];
    // The absolute value is printed with two decimals and the letter carries the sign: -37.49 with
    // 'N' and 'S' gives "37.49S".
    std::snprintf(buffer, sizeof buffer, "%.2f%c", std::fabs(degreesMinutes),
                  degreesMinutes < 0.0 ? negative : positive);
    return buffer;
}

// ---- Building the item list ----------------------------------------------------

class WheelBuilder {
public:
    // The builder keeps references into input and layout, so both must outlive it; radii_ and
    // frame_ point at members of the layout.
    WheelBuilder(const WheelInput& input, const WheelLayout& layout)
        : input_(input), layout_(layout), radii_(layout.radii), frame_(layout.frame)
    {
    }

    // Items are drawn in list order, so the fills come first and lie under every line and glyph.
    // layout_.overlay is true only when input_.second is non-null, and layoutWheel asks wheelRadii
    // for a distribution ring only when degreeValues holds a value and there is no overlay. The
    // item list is moved out, so each builder is built once.
    std::vector<WheelItem> build()
    {
        const ChartRecord& chart = *input_.chart;
        addFills(chart);
        addZodiacRing();
        if (layout_.first.hasHouses) {
            addCircle(radii_.houseInner, ColourRole::Circles);
            addHouses(chart, layout_.first, layout_.first.bodies.ringInner, radii_.tickInner);
        }
        addBodies(chart, layout_.first.bodies);
        addCircle(layout_.first.bodies.ringInner, ColourRole::Circles);
        if (layout_.overlay) {
            addInnerChart(*input_.second);
            addTwoChartAspects(chart, *input_.second);
        } else {
            addOneChartAspects(chart);
        }
        if (input_.options.fixedStars) {
            addFixedStars();
        }
        if (radii_.distributionOuter > 0) {
            addDistribution(*input_.degreeValues);
        }
        return std::move(items_);
    }

private:
    double outer() const { return radii_.outer; }
    double bodyStep() const { return radii_.bodyStep; }
    double theta(double longitudeDeg) const { return screenAngle(frame_, longitudeDeg); }
    WheelPoint at(double radius, double screenAngleDeg) const
    {
        return pointOnWheel(input_.centre, radius, screenAngleDeg);
    }
    WheelPoint atLongitude(double radius, double longitudeDeg) const
    {
        return at(radius, theta(longitudeDeg));
    }

    // The fills of the rings, under everything else: the signs by their
    // elements (option byte 14), the houses like the signs of their numbers
    // or in one colour (25), the ring of the bodies (26).
    void addFills(const ChartRecord& chart)
    {
        const FillDensity signDensity = densityOf(input_.options.zodiacFill);
        // When the sign density is None the loop condition skips every sign. Each sign sector runs
        // from 30·(sign − 1) to 30·sign degrees of longitude, coloured by its element and marked
        // for the screen only.
        for (int sign = 1; sign <= 12 && signDensity != FillDensity::None; ++sign) {
            addSector(radii_.signInner, outer(), 30.0 * (sign - 1), 30.0 * sign,
                      ItemColour{elementRoleOfSign(sign)}, signDensity, true);
        }
        const int houseFill = input_.options.houseFill;
        if (layout_.first.hasHouses && houseFill > 0) {
            // Houses take the sign density, or Faded when the signs are unfilled, so they still
            // show.
            const FillDensity density = signDensity == FillDensity::None ? FillDensity::Faded : signDensity;
            for (int house = 1; house <= 12; ++house) {
                const double from = chart.points[static_cast<std::size_t>(kFirstCusp + house - 1)];
                // house % 12 makes house 12 end at cusp 1, closing the ring.
                const double to = chart.points[static_cast<std::size_t>(kFirstCusp + house % 12)];
                // A value of 1 colours house n like sign n (house 1 as fire, house 2 as earth);
                // any other positive value gives every house the circle colour, always faded.
                const ItemColour colour{houseFill == 1 ? elementRoleOfSign(house) : ColourRole::Circles};
                addSector(layout_.first.cuspRingInner, layout_.first.cuspRingOuter, from, to, colour,
                          houseFill == 1 ? density : FillDensity::Faded, false);
            }
        }
        if (input_.options.bodyRingFill) {
            // The body ring fill goes all the way round, from the first chart's body ring inner
            // edge out to the house circle, or to the tick circle when the chart has no houses.
            const double ringOuter = layout_.first.hasHouses ? radii_.houseInner : radii_.tickInner;
            items_.emplace_back(SectorItem{input_.centre, static_cast<double>(layout_.first.bodies.ringInner),
                                           ringOuter, 0.0, 360.0, ItemColour{ColourRole::Circles},
                                           FillDensity::Faded, false});
        }
    }
    // A radial line for each degree from R outwards, as long as the degree's
    // value against the largest, the largest reaching the R of the other views.
    void addDistribution(const std::array<double, 360>& values)
    {
        const double largest = *std::max_element(values.begin(), values.end());
        // An array with nothing above zero draws nothing; this also keeps the division below away
        // from zero.
        if (!(largest > 0.0)) {
            return;
        }
        // Each line starts at R and grows into the room up to the distribution radius. With outer
        // 270, distributionOuter 360, a largest value of 4 and a value of 2, the line runs from
        // 270 to 315 at the middle of its degree cell.
        const double room = radii_.distributionOuter - outer();
        for (int degree = 0; degree < 360; ++degree) {
            const double value = values[static_cast<std::size_t>(degree)];
            if (value <= 0.0) {
                continue;
            }
            const double middle = degree + 0.5;
            addLine(atLongitude(outer(), middle), atLongitude(outer() + room * value / largest, middle),
                    LineStyle::Normal, ItemColour{ColourRole::DegreeTicks});
        }
    }

    static FillDensity densityOf(int optionValue)
    {
        static constexpr std::array<FillDensity, 4> kDensities{FillDensity::None, FillDensity::Faded,
                                                                FillDensity::Blurred, FillDensity::Dense};
        // Out-of-range option values clamp to the ends: 7 gives Dense and -1 gives None.
        return kDensities[static_cast<std::size_t>(std::clamp(optionValue, 0, 3))];
    }
    // The sector from one longitude to the next (degrees), in the wheel's
    // direction.
    void addSector(double inner, double outerRadius, double fromLongitude, double toLongitude,
                   ItemColour colour, FillDensity density, bool screenOnly)
    {
        const double from = theta(fromLongitude);
        double span = theta(toLongitude) - from;
        // Rounding the span by whole turns picks the arc under half a turn, so its sign follows
        // the frame. In a counterclockwise frame with origin 0, 350 maps to 190 and 10 maps to
        // 170, giving a span of -20; in a clockwise frame the raw -340 becomes +20.
        span -= 360.0 * std::round(span / 360.0);  // the short way: a sign or a house is never half the wheel
        items_.emplace_back(SectorItem{input_.centre, inner, outerRadius, from, span, colour, density, screenOnly});
    }

    void addCircle(double radius, ColourRole role)
    {
        items_.emplace_back(
            CircleItem{input_.centre, radius, Pen{LineStyle::Normal, ItemColour{role}}});
    }
    void addLine(WheelPoint from, WheelPoint to, LineStyle style, ItemColour colour)
    {
        items_.emplace_back(LineItem{from, to, Pen{style, colour}});
    }
    void addGlyph(SymbolKind kind, int number, WheelPoint point, double size, ItemColour colour)
    {
        items_.emplace_back(GlyphItem{kind, number, point, size, colour});
    }
    void addText(std::string text, WheelPoint point, double size, ItemColour colour)
    {
        items_.emplace_back(TextItem{std::move(text), point, size, colour});
    }

    // Circles R, Rs, Rt; sign boundaries; ticks every 5 degrees; sign symbols.
    void addZodiacRing()
    {
        addCircle(radii_.outer, ColourRole::Circles);
        addCircle(radii_.signInner, ColourRole::Circles);
        addCircle(radii_.tickInner, ColourRole::Circles);
        for (int sign = 0; sign < kSignCount; ++sign) {
            const double longitude = 30.0 * sign;
            addLine(atLongitude(radii_.outer, longitude), atLongitude(radii_.signInner, longitude),
                    LineStyle::Normal, ItemColour{ColourRole::Circles});
        }
        // Halfway through the tick ring: with tickInner 314 and signInner 324 this is 319.
        const int halfTick = (radii_.tickInner + radii_.signInner) / 2;
        for (int degree = 0; degree < 360; degree += 5) {
            // Ticks at multiples of 10 degrees cross the whole tick ring; the ones between them
            // stop halfway.
            const int tickEnd = degree % 10 == 0 ? radii_.signInner : halfTick;
            addLine(atLongitude(radii_.tickInner, degree), atLongitude(tickEnd, degree),
                    LineStyle::Normal, ItemColour{ColourRole::DegreeTicks});
        }
        // Sign glyphs sit in the middle of the sign ring, 15 degrees into their sign, each
        // carrying its sign number in the colour.
        const int symbolRadius = (radii_.outer + radii_.signInner) / 2;
        const double size = kSignGlyphShare * (radii_.outer - radii_.signInner);
        for (int sign = 1; sign <= kSignCount; ++sign) {
            ItemColour colour{ColourRole::ZodiacSigns};
            colour.sign = sign;
            addGlyph(SymbolKind::Sign, sign, atLongitude(symbolRadius, 30.0 * (sign - 1) + 15.0),
                     size, colour);
        }
    }

    // Cusp lines from lineInner to lineOuter, the axes at the chart's angles
    // in place of cusps 1, 4, 7 and 10 (which are cusps of their own where
    // the house system begins its houses elsewhere), house numbers and cusp
    // degrees in the chart's cusp ring.
    void addHouses(const ChartRecord& chart, const ChartRings& rings, int lineInner, int lineOuter)
    {
        // The thin cusp line is left out only for an axis cusp that lies on its angle; for a house
        // system whose cusp 1 is not the Ascendant, both lines are drawn.
        for (int house = 1; house <= kHouseCount; ++house) {
            const bool isAxis = isAxisCusp(house);
            if (isAxis) {
                addAxis(chart, house, rings.axesWithArrows, lineInner, lineOuter);
            }
            if (!isAxis || !cuspIsItsAxis(chart, house)) {
                addLine(atLongitude(lineInner, cuspOf(chart, house)),
                        atLongitude(lineOuter, cuspOf(chart, house)), LineStyle::Normal,
                        ItemColour{ColourRole::HouseCusps});
            }
        }
        const int ringWidth = rings.cuspRingOuter - rings.cuspRingInner;
        // House numbers sit at the middle radius of the cusp ring and at the middle longitude of
        // each house, sized from the ring's width.
        const int numberRadius = (rings.cuspRingOuter + rings.cuspRingInner) / 2;
        const double numberSize = kHouseNumberShare * ringWidth;
        for (int house = 1; house <= kHouseCount; ++house) {
            addGlyph(SymbolKind::HouseNumber, house,
                     atLongitude(numberRadius, houseMiddle(chart, house)), numberSize,
                     ItemColour{ColourRole::HouseNumbers});
        }
        // Without degree numbers only the lines and house numbers are drawn.
        if (!input_.options.degreeNumbers) {
            return;
        }
        const double degreeSize = kCuspDegreeShare * ringWidth;
        for (int house = 1; house <= kHouseCount; ++house) {
            const double cusp = cuspOf(chart, house);
            // The cusp's degree-in-sign text sits on the same middle radius, moved off the cusp
            // towards larger longitude by its own size.
            addText(degreeInSignText(cusp),
                    at(numberRadius, besideAngle(frame_, cusp, numberRadius, degreeSize)),
                    degreeSize, ItemColour{ColourRole::HouseCusps});
        }
    }

    // An axis in the wide pen: a plain line, or the line with its arrow (the
    // Ascendant and Midheaven pointing out, the Descendant and Imum Coeli
    // with the two lines meeting at their end).
    void addAxis(const ChartRecord& chart, int house, bool withArrow, int lineInner, int lineOuter)
    {
        const ItemColour colour{ColourRole::Axes};
        const double longitude = axisLongitude(chart, house);
        const double angle = theta(longitude);
        // Without arrows (the first chart of an overlay) an axis is one thick line across the
        // given span.
        if (!withArrow) {
            addLine(at(lineInner, angle), at(lineOuter, angle), LineStyle::Thick, colour);
            return;
        }
        // For R = 360, outerTip is 382 and the inner tip is 33·360/32 = 371. The Ascendant and
        // Midheaven run out to 382 with head lines from R, so the arrow points outwards; the
        // Descendant and Imum Coeli stop at 371 with head lines coming in from 382.
        const int outerTip = 17 * radii_.outer / 16;
        const bool pointsOut = house == 1 || house == 10;
        const int tip = pointsOut ? outerTip : 33 * radii_.outer / 32;
        const int arrowBase = pointsOut ? radii_.outer : outerTip;
        addLine(at(lineInner, angle), at(tip, angle), LineStyle::Thick, colour);
        addLine(at(arrowBase, angle - kArrowHalfWidthDeg), at(tip, angle), LineStyle::Thick, colour);
        addLine(at(arrowBase, angle + kArrowHalfWidthDeg), at(tip, angle), LineStyle::Thick, colour);
        if (!pointsOut) {
            return;
        }
        // Only the Ascendant and Midheaven get a symbol, at outerTip and three degrees further
        // along than their line.
        const double symbolSize = kAxisSymbolShare * bodyStep();
        addGlyph(SymbolKind::Angle, house == 1 ? 1 : 10,
                 atLongitude(outerTip, longitude + kAxisSymbolOffsetDeg), symbolSize, colour);
        // The Vertex goes with the Ascendant's arrow and only when its display bit is set: a thin
        // line from outerTip in to R and its own symbol beside it.
        if (house == 1 && maskBit(input_.options.displayMask, kMaskVertexBit)) {
            const double vertex = chart.points[kVertexPoint];
            addLine(atLongitude(outerTip, vertex), atLongitude(radii_.outer, vertex),
                    LineStyle::Normal, colour);
            addGlyph(SymbolKind::Angle, 0, atLongitude(outerTip, vertex + kAxisSymbolOffsetDeg),
                     symbolSize, colour);
        }
    }

    void addBodies(const ChartRecord& chart, const BodyPlacement& placement)
    {
        const double glyphSize = kBodyGlyphShare * bodyStep();
        const double degreeSize = kBodyDegreeShare * bodyStep();
        for (const PlacedPoint& placed : placement.points) {
            ItemColour colour{ColourRole::Bodies};
            colour.body = placed.point;
            // Retrograde colouring is checked only for numbers up to kBodyCount; lots never take
            // it.
            if (placed.point <= kBodyCount && isRetrograde(chart, placed.point)) {
                colour.role = ColourRole::RetrogradeBodies;
            }
            const bool isLot = placed.point > kBodyCount;
            // Numbers above kBodyCount are lots: kLotOfFortune becomes lot 1, and the number after
            // it lot 2, the lot numbers of the symbol table.
            addGlyph(isLot ? SymbolKind::Lot : SymbolKind::Body,
                     isLot ? placed.point - kLotOfFortune + 1 : placed.point,
                     atLongitude(placed.radius, placed.longitudeDeg), glyphSize, colour);
            // The degree text sits 0.45 of a body step inwards from its glyph, in the glyph's
            // colour.
            if (input_.options.degreeNumbers) {
                addText(degreeInSignText(placed.longitudeDeg),
                        atLongitude(placed.radius - kBodyDegreeInsetShare * bodyStep(),
                                    placed.longitudeDeg),
                        degreeSize, colour);
            }
        }
    }

    // The second chart of an overlay inside the first: its bodies, its cusp
    // ring and its axes with arrows.
    void addInnerChart(const ChartRecord& inner)
    {
        const ChartRings& rings = layout_.second;
        // The inner chart takes its rings from layout_.second, and its cusp lines span only its
        // own cusp ring.
        addBodies(inner, rings.bodies);
        addCircle(rings.bodies.ringInner, ColourRole::Circles);
        if (rings.hasHouses) {
            addCircle(rings.cuspRingInner, ColourRole::Circles);
            addHouses(inner, rings, rings.cuspRingInner, rings.cuspRingOuter);
        }
    }

    void addAspectLine(const AspectPair& pair, double firstLongitude, double secondLongitude)
    {
        // The line style and the specific colour come from the orb set entry with this exact
        // angle; the colour role comes from the aspect's class.
        const AspectStyle style = aspectStyleOf(pair.angleDeg, input_.orbSet);
        ItemColour colour{aspectRole(aspectClassOf(pair.angleDeg))};
        colour.colour = style.colour;
        // Both ends lie on the aspect circle, the inner edge of the innermost ring in the layout.
        const WheelPoint from = atLongitude(layout_.aspectRadius, firstLongitude);
        const WheelPoint to = atLongitude(layout_.aspectRadius, secondLongitude);
        addLine(from, to, style.style, colour);
        if (!input_.options.aspectSymbols) {
            return;
        }
        // A symbol appears only for angles within 1e-3 of a whole degree that the symbol table
        // holds, at the middle of the chord. 108, for example, draws only the line.
        const double rounded = std::round(static_cast<double>(pair.angleDeg));
        if (std::fabs(rounded - static_cast<double>(pair.angleDeg)) > 1e-3 ||
            !glyphs::findSymbol(SymbolKind::Aspect, static_cast<int>(rounded))) {
            return;
        }
        addGlyph(SymbolKind::Aspect, static_cast<int>(rounded),
                 WheelPoint{(from.x + to.x) / 2.0, (from.y + to.y) / 2.0},
                 kAspectSymbolShare * bodyStep(), colour);
    }

    void addOneChartAspects(const ChartRecord& chart)
    {
        // Without an aspect matrix no aspect lines are drawn.
        if (input_.aspects == nullptr) {
            return;
        }
        // Cusps join the aspect objects only when the chart has houses to show them.
        const bool withCusps = input_.options.aspectsToCusps && layout_.first.hasHouses;
        for (const AspectPair& pair : oneChartAspects(*input_.aspects, withCusps, input_.options)) {
            // Both object numbers index chart.points directly.
            addAspectLine(pair, chart.points[pair.firstObject], chart.points[pair.secondObject]);
        }
    }

    void addTwoChartAspects(const ChartRecord& first, const ChartRecord& second)
    {
        if (input_.aspects == nullptr) {
            return;
        }
        const bool cusps = input_.options.aspectsToCusps;
        // Each chart's cusps take part only if that chart has houses. firstObject belongs to the
        // outer chart and secondObject to the inner one, matching twoChartAspects.
        for (const AspectPair& pair :
             twoChartAspects(*input_.aspects, cusps && layout_.first.hasHouses,
                             cusps && layout_.second.hasHouses, input_.options)) {
            addAspectLine(pair, first.points[pair.firstObject], second.points[pair.secondObject]);
        }
    }

    void addFixedStars()
    {
        // Fixed stars are plain "*" texts at 1.05 R, just outside the zodiac ring.
        const double radius = kFixedStarRadiusFactor * outer();
        for (const double longitude : input_.fixedStarLongitudes) {
            addText("*", atLongitude(radius, longitude), kFixedStarShare * bodyStep(),
                    ItemColour{ColourRole::Circles});
        }
    }

    const WheelInput& input_;
    const WheelLayout& layout_;
    const WheelRadii& radii_;
    const AngleFrame& frame_;
    std::vector<WheelItem> items_;
};

}  // namespace

// ---- Settings ------------------------------------------------------------------

ColourRole elementRoleOfSign(int sign)
{
    // (sign − 1) % 4 cycles fire, earth, air and water from sign 1: sign 5 is fire again and sign
    // 12 water.
    switch ((sign - 1) % 4) {
    case 0:
        return ColourRole::FireSigns;
    case 1:
        return ColourRole::EarthSigns;
    case 2:
        return ColourRole::AirSigns;
    default:
        return ColourRole::WaterSigns;
    }
}


WheelOptions wheelOptionsFromSettings()
{
    // The two fill settings keep their raw byte values for densityOf and the house fill choice;
    // the other settings become booleans, and both masks come from the program options.
    WheelOptions options;
    options.clockwise = optionByte(kOptWheelClockwise) != 0;
    options.originAtAscendant = optionByte(kOptWheelFromAscendant) != 0;
    options.byHouses = optionByte(kOptWheelByHouses) != 0;
    options.aspectsToCusps = optionByte(kOptAspectsToCusps) != 0;
    options.aspectSymbols = optionByte(kOptAspectSymbols) != 0;
    options.degreeNumbers = optionByte(kOptDegreeNumbers) != 0;
    options.fixedStars = optionByte(kOptFixedStars) != 0;
    options.zodiacFill = optionByte(kOptZodiacFillOnScreen);
    options.houseFill = optionByte(kOptHouseFill);
    options.bodyRingFill = optionByte(kOptFillBodyRing) != 0;
    options.displayMask = programOptions().maskP;
    options.aspectMask = programOptions().maskA;
    return options;
}

// ---- Radii -----------------------------------------------------------------------

WheelRadii wheelRadii(int halfWidth, int halfHeight, bool chartHasHouses, bool besideAspectTable,
                      bool distributionView)
{
    WheelRadii radii;
    // Beside an aspect table the wheel gets seven eighths of the half width, leaving the rest for
    // the table.
    const int width = besideAspectTable ? 7 * halfWidth / 8 : halfWidth;
    radii.base = std::max(0, std::min(width, halfHeight));
    // Nine tenths of the base, rounded up: base 400 gives (3600 + 9) / 10 = 360.
    radii.outer = (9 * radii.base + 9) / 10;
    if (distributionView) {
        // The distribution view keeps the full radius for its lines and shrinks the wheel to three
        // quarters: 360 becomes 270.
        radii.distributionOuter = radii.outer;
        radii.outer = 3 * radii.outer / 4;
    }
    // Integer steps for R = 360: signInner 324, tickInner 33·324/34 = 314, houseInner 282 with
    // houses (otherwise 314), bodyStep 28.
    radii.signInner = 9 * radii.outer / 10;
    radii.tickInner = 33 * radii.signInner / 34;
    radii.houseInner = chartHasHouses ? 9 * radii.tickInner / 10 : radii.tickInner;
    radii.bodyStep = 8 * radii.outer / 100;  // 0.08 R in whole units
    return radii;
}

std::array<double, 360> degreeDistribution(const ChartRecord& chart, std::span<const OrbEntry> orbSet,
                                           std::int32_t aspectMask)
{
    std::array<double, 360> values{};
    for (int body = 1; body <= kBodyCount; ++body) {
        // Only bodies with their aspect mask bit (body − 1) set add to the distribution.
        if ((aspectMask & (1 << (body - 1))) == 0) {
            continue;
        }
        const double longitude = chart.points[static_cast<std::size_t>(body)];
        for (const OrbEntry& entry : orbSet) {
            const double orb = static_cast<double>(entry.orbOf(body));
            const double angle = static_cast<double>(entry.angle);
            // Disabled entries and entries with no positive orb for this body are skipped.
            if (entry.disabled != 0 || !(orb > 0.0)) {
                continue;
            }
            for (const double sign : {1.0, -1.0}) {
                const double exact = normalize360(longitude + sign * angle);
                for (int degree = 0; degree < 360; ++degree) {
                    // The weight falls linearly from 1 at the exact point to 0 at the orb's edge,
                    // measured from the middle of each degree cell. Orb 8 with the exact point at
                    // 10.0 gives degree 5 (middle 5.5, distance 4.5) 1 − 4.5/8 = 0.4375.
                    const double distance = separation(degree + 0.5, exact);
                    if (distance < orb) {
                        values[static_cast<std::size_t>(degree)] += 1.0 - distance / orb;
                    }
                }
                if (angle == 0.0 || angle == 180.0) {
                    break;  // plus and minus are the same point
                }
            }
        }
    }
    return values;
}

// kZodiacHouses is the house system value of a chart drawn without houses.
bool chartHasHouses(const ChartRecord& chart) { return chart.houseSystem != kZodiacHouses; }

// ---- Angle convention --------------------------------------------------------------

AngleFrame angleFrame(const ChartRecord& frameChart, const WheelOptions& options)
{
    AngleFrame frame;
    frame.clockwise = options.clockwise;
    frame.byHouses = options.byHouses;
    // The frame copies all twelve cusps, so house-space mapping later needs no chart.
    std::copy_n(frameChart.points.begin() + kFirstCusp, kHouseCount, frame.cusps.begin());
    // In house space cusp 1 keeps its longitude, so the origin needs no mapping.
    frame.originDeg = options.originAtAscendant ? frame.cusps[0] : 0.0;
    return frame;
}

double houseSpaceLongitude(double longitudeDeg, const std::array<double, 12>& cusps)
{
    // When houseOf gives 0 the longitude is used unmapped.
    const int house = houseOf(longitudeDeg, std::span<const double, 12>(cusps));
    if (house == 0) {
        return longitudeDeg;
    }
    const double begin = cusps[static_cast<std::size_t>(house - 1)];
    const double end = cusps[static_cast<std::size_t>(house % kHouseCount)];
    const double houseWidth = normalize360(end - begin);
    // A house of zero width is also left unmapped, so the division below never divides by zero.
    if (houseWidth <= 0.0) {
        return longitudeDeg;
    }
    // Each house is stretched to 30 degrees, counting from cusp 1. With cusps[0] = 100 and house 2
    // from 130 to 150, longitude 140 maps to 30 + 100 + 30·10/20 = 145; the result can pass 360,
    // and screenAngle normalises it.
    return (house - 1) * 30.0 + cusps[0] + 30.0 * normalize360(longitudeDeg - begin) / houseWidth;
}

double screenAngle(const AngleFrame& frame, double longitudeDeg)
{
    const double mapped =
        frame.byHouses ? houseSpaceLongitude(longitudeDeg, frame.cusps) : longitudeDeg;
    const double a = mapped - frame.originDeg;
    // With the origin at the Ascendant, a clockwise frame puts the Ascendant at screen angle 0 and
    // any other frame at 180, the negative x side of the centre in pointOnWheel.
    return frame.clockwise ? normalize360(a) : normalize360(180.0 - a);
}

WheelPoint pointOnWheel(WheelPoint centre, double radius, double screenAngleDeg)
{
    // x grows with the cosine and y with the sine of the screen angle.
    const double radians = screenAngleDeg * kDegToRad;
    return WheelPoint{centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

// ---- Body placement ------------------------------------------------------------------

std::vector<ShownPoint> shownPoints(const ChartRecord& chart, std::int32_t displayMask)
{
    std::vector<ShownPoint> shown;
    // Bodies go in number order and then the lots; this is the order placeBodies stacks them.
    for (int body = 1; body <= kBodyCount; ++body) {
        if (maskBit(displayMask, body - 1)) {
            shown.push_back(ShownPoint{body, chart.points[body]});
        }
    }
    if (maskBit(displayMask, kMaskFirstLotBit)) {
        shown.push_back(ShownPoint{kLotOfFortune, chart.points[kLotOfFortune]});
    }
    if (maskBit(displayMask, kMaskSecondLotBit)) {
        shown.push_back(ShownPoint{kSecondLot, chart.points[kSecondLot]});
    }
    return shown;
}

BodyPlacement placeBodies(std::span<const ShownPoint> points, int startOfRing, int lowestRadius,
                          int bodyStep)
{
    BodyPlacement placement;
    // The outermost glyph centres half a step inside the ring's start.
    placement.startRadius = startOfRing - bodyStep / 2;
    const int r0 = placement.startRadius;
    // The first pass uses the full body step. If a point would fall to or below lowestRadius, the
    // whole placement is redone with two thirds of the step, and in that pass a point with no room
    // goes back to r0, overlapping another.
    for (const bool secondPass : {false, true}) {
        // A step below one unit could never move a symbol off its neighbour.
        const int step = std::max(1, secondPass ? 2 * bodyStep / 3 : bodyStep);
        placement.points.clear();
        placement.secondPass = secondPass;
        placement.step = step;
        bool failed = false;
        for (const ShownPoint& point : points) {
            std::vector<int> takenRadii;
            // Only earlier points closer than kStackingSeparationDeg block a radius, and only the
            // exact radii they hold.
            for (const PlacedPoint& earlier : placement.points) {
                if (separation(earlier.longitudeDeg, point.longitudeDeg) < kStackingSeparationDeg) {
                    takenRadii.push_back(earlier.radius);
                }
            }
            // A point steps inward until it finds a free radius. With r0 268 and step 28, three
            // close points take 268, 240 and 212.
            int radius = r0;
            while (std::find(takenRadii.begin(), takenRadii.end(), radius) != takenRadii.end()) {
                radius -= step;
            }
            if (radius <= lowestRadius) {
                if (!secondPass) {
                    failed = true;
                    break;
                }
                radius = r0;
            }
            placement.points.push_back(PlacedPoint{point.point, point.longitudeDeg, radius});
        }
        if (!failed) {
            break;
        }
    }
    int smallest = r0;
    for (const PlacedPoint& placed : placement.points) {
        smallest = std::min(smallest, placed.radius);
    }
    // The ring's inner edge lies half a step below the lowest glyph, with the step of the pass
    // that succeeded.
    placement.ringInner = smallest - placement.step / 2;
    return placement;
}

// ---- Aspect lines --------------------------------------------------------------------

AspectClass aspectClassOf(double angleDeg)
{
    // 108 is a creative angle, but the symbol table has no symbol for it, so it is shown as a line
    // or a number only.
    if (angleIsOneOf(angleDeg, {0, 30, 60, 120, 150})) {
        return AspectClass::Harmonious;
    }
    if (angleIsOneOf(angleDeg, {45, 90, 135, 180})) {
        return AspectClass::Tense;
    }
    if (angleIsOneOf(angleDeg, {36, 72, 108, 144})) {
        return AspectClass::Creative;
    }
    return AspectClass::Other;
}

LineStyle lineStyleOfType(int lineType)
{
    // Types 0 to 3 each have a style; negative types fall back to Normal and types above 3 to
    // DashDot.
    switch (lineType) {
    case 0:
        return LineStyle::Normal;
    case 1:
        return LineStyle::Thick;
    case 2:
        return LineStyle::SystemDotted;
    case 3:
        return LineStyle::Dots;
    default:
        return lineType < 0 ? LineStyle::Normal : LineStyle::DashDot;
    }
}

AspectStyle aspectStyleOf(float angleDeg, std::span<const OrbEntry> orbSet)
{
    for (const OrbEntry& entry : orbSet) {
        // The first enabled entry whose angle equals the aspect exactly as a float wins; with no
        // match the default style is returned.
        if (entry.disabled == 0 && entry.angle == angleDeg) {
            return AspectStyle{entry.colour, lineStyleOfType(entry.lineType)};
        }
    }
    return AspectStyle{};
}

bool objectInAspectLines(int object, const WheelOptions& options)
{
    // Numbers outside 1..kAspectObjectCount are never drawn; numbers above kBodyCount (not bodies)
    // are always kept, and a body needs both its display and its aspect bit.
    if (object < 1 || object > kAspectObjectCount) {
        return false;
    }
    if (object > kBodyCount) {
        return true;
    }
    return maskBit(options.displayMask, object - 1) && maskBit(options.aspectMask, object - 1);
}

std::vector<AspectPair> oneChartAspects(const AspectMatrix& matrix, bool withCusps,
                                        const WheelOptions& options)
{
    // k starts after j, so each pair of one chart appears once.
    const int last = withCusps ? kAspectObjectCount : kBodyCount;
    std::vector<AspectPair> pairs;
    for (int j = 1; j <= last; ++j) {
        for (int k = j + 1; k <= last; ++k) {
            const float cell = matrix.at(j, k);
            if (cell != kNoAspect && objectInAspectLines(j, options) &&
                objectInAspectLines(k, options)) {
                pairs.push_back(AspectPair{j, k, cell});
            }
        }
    }
    return pairs;
}

std::vector<AspectPair> twoChartAspects(const AspectMatrix& matrix, bool firstWithCusps,
                                        bool secondWithCusps, const WheelOptions& options)
{
    const int lastOfFirst = firstWithCusps ? kAspectObjectCount : kBodyCount;
    const int lastOfSecond = secondWithCusps ? kAspectObjectCount : kBodyCount;
    std::vector<AspectPair> pairs;
    // Rows are the second chart's objects and columns the first's; the pair is stored column
    // first, so firstObject always belongs to the first chart.
    for (int row = 1; row <= lastOfSecond; ++row) {
        for (int column = 1; column <= lastOfFirst; ++column) {
            const float cell = matrix.at(row, column);
            if (cell != kNoAspect && objectInAspectLines(row, options) &&
                objectInAspectLines(column, options)) {
                pairs.push_back(AspectPair{column, row, cell});
            }
        }
    }
    return pairs;
}

// ---- Texts ---------------------------------------------------------------------------

std::string degreeInSignText(double longitudeDeg)
{
    // Degree within sign from 01 to 30: 45.3 becomes 15.31 within the sign and is shown as "16".
    const double withinSign = std::fmod(normalize360(longitudeDeg + kHalfArcMinuteDeg), 30.0);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(withinSign) + 1);
    return buffer;
}

std::string chartKindName(int chartKind)
{
    // Kinds below kFirstReturnKind are named from one UI list; later kinds index a second list
    // from kFirstReturnKind, and past its end the name is empty.
    if (chartKind < kFirstReturnKind) {
        return uiListItem(chartKind, "MetChet");
    }
    const std::vector<std::string> returns = uiList("TSL");
    const auto index = static_cast<std::size_t>(chartKind - kFirstReturnKind);
    return index < returns.size() ? returns[index] : std::string();
}

std::vector<std::string> chartHeaderLines(const ChartRecord& chart)
{
    std::vector<std::string> lines;
    // The lines run: name, local date and time, place with coordinates, kind name, then the
    // optional source moment, base line and heliocentric mark.
    lines.push_back(chart.name);
    lines.emplace_back(formatDateTime(chart.localJd));
    std::string place = chart.place;
    // The space goes in only when a place name is present, so an unnamed place starts with its
    // latitude.
    if (!place.empty()) {
        place += ' ';
    }
    place += coordinateText(chart.latitude, 'N', 'S') + ' ' +
             coordinateText(chart.longitude, 'E', 'W');
    lines.push_back(place);
    lines.push_back(chartKindName(chart.chartKind));
    // The source moment shows for harmonic charts and the first three return kinds.
    const bool showsSource = chart.chartKind == kHarmonicChart ||
                             (chart.chartKind >= kFirstReturnKind &&
                              chart.chartKind <= kFirstReturnKind + 2);
    if (showsSource) {
        lines.emplace_back(formatDateTime(chart.reference.localJd));
    }
    if (kindShowsMomentAgainstBase(chart.chartKind)) {
        // An unnamed base shows its moment alone.
        const std::string base = chart.baseName.empty()
                                     ? formatDateTime(chart.baseLocalJd)
                                     : chart.baseName + ' ' + formatDateTime(chart.baseLocalJd);
        lines.push_back(fillUiText(kBaseChartLineFormat, {base}));
    }
    if (chart.heliocentric) {
        lines.emplace_back(kHeliocentricLine);
    }
    return lines;
}

// ---- The drawing -----------------------------------------------------------------------

WheelLayout layoutWheel(const WheelInput& input)
{
    const ChartRecord& chart = *input.chart;
    WheelLayout layout;
    layout.overlay = input.second != nullptr;
    layout.first.hasHouses = chartHasHouses(chart);
    layout.radii = wheelRadii(input.halfWidth, input.halfHeight, layout.first.hasHouses, false,
                              input.degreeValues.has_value() && !layout.overlay);
    // In an overlay the frame comes from the inner chart, so its cusps and Ascendant set the
    // wheel's orientation.
    layout.frame = angleFrame(layout.overlay ? *input.second : chart, input.options);

    const int outer = layout.radii.outer;
    const int step = layout.radii.bodyStep;
    const std::vector<ShownPoint> firstPoints = shownPoints(chart, input.options.displayMask);
    // The first chart may stack down to outer/3 in an overlay, leaving room for the inner chart;
    // alone it may go down to outer/6.
    layout.first.bodies = placeBodies(firstPoints, layout.radii.houseInner,
                                      layout.overlay ? outer / 3 : outer / 6, step);
    layout.first.cuspRingOuter = layout.radii.tickInner;
    layout.first.cuspRingInner = layout.radii.houseInner;
    layout.first.axesWithArrows = !layout.overlay;
    // A steady count of levels keeps the ring at least as wide as that many steps: startRadius
    // 268, step 28 and 3 levels give 268 − 56 − 14 = 198, and the ring edge never goes below 0.
    if (!layout.overlay && input.steadyBodyLevels > 1) {
        BodyPlacement& bodies = layout.first.bodies;
        const int steady =
            bodies.startRadius - (input.steadyBodyLevels - 1) * bodies.step - bodies.step / 2;
        bodies.ringInner = std::max(0, std::min(bodies.ringInner, steady));
    }
    // Aspect lines end on the inner edge of the first chart's bodies unless an inner chart lies
    // inside it.
    layout.aspectRadius = layout.first.bodies.ringInner;
    if (!layout.overlay) {
        return layout;
    }
    const ChartRecord& inner = *input.second;
    ChartRings& second = layout.second;
    second.hasHouses = chartHasHouses(inner);
    const std::vector<ShownPoint> innerPoints = shownPoints(inner, input.options.displayMask);
    // The inner chart's bodies start where the first chart's ring ends and may go down to outer/6.
    second.bodies = placeBodies(innerPoints, layout.first.bodies.ringInner, outer / 6, step);
    second.cuspRingOuter = second.bodies.ringInner;
    // The inner cusp ring lies under the inner bodies and is outer/15 wide, 24 for outer 360, or
    // of no width without houses.
    second.cuspRingInner = second.hasHouses ? second.cuspRingOuter - outer / 15 : second.cuspRingOuter;
    second.axesWithArrows = true;
    layout.aspectRadius = second.cuspRingInner;
    return layout;
}

namespace {

// The aspect table in the rectangle: a header row and a header column of body
// symbols and, in the cells, the symbols of the aspects between them. One
// chart: the triangle below the diagonal. An overlay: the rows are the inner
// chart's bodies, the columns the outer chart's.
std::vector<WheelItem> aspectTableItems(const WheelInput& input, const WheelLayout& layout, double left,
                                        double top, double width, double height)
{
    // Columns are the bodies drawn in aspect lines, in body order.
    std::vector<int> columns;
    for (int body = 1; body <= kBodyCount; ++body) {
        if (objectInAspectLines(body, input.options)) {
            columns.push_back(body);
        }
    }
    const bool overlay = layout.overlay;
    // Rows use the same list, so in an overlay both headers list the same bodies, one for each
    // chart.
    const std::vector<int>& rows = columns;
    std::vector<WheelItem> items;
    // No bodies, no matrix or an empty rectangle gives an empty table.
    if (columns.empty() || input.aspects == nullptr || width <= 0.0 || height <= 0.0) {
        return items;
    }
    std::map<std::pair<int, int>, float> angles;  // (column, row) -> aspect
    const auto pairs = overlay ? twoChartAspects(*input.aspects, false, false, input.options)
                               : oneChartAspects(*input.aspects, false, input.options);
    for (const AspectPair& pair : pairs) {
        // One chart's pairs are stored both ways, so a lookup finds them whichever body is the
        // column.
        angles[{pair.firstObject, pair.secondObject}] = pair.angleDeg;
        if (!overlay) {
            angles[{pair.secondObject, pair.firstObject}] = pair.angleDeg;
        }
    }
    // One more cell than bodies, for the header row and column; cells are square and sized by the
    // tighter dimension.
    const double count = static_cast<double>(columns.size()) + 1.0;
    const double cell = std::min(width / count, height / count);
    const double glyphSize = 0.7 * cell;
    // The table is centred vertically and starts at the rectangle's left edge.
    const double tableTop = top + (height - cell * count) / 2.0;
    const auto centreOf = [&](std::size_t column, std::size_t row) {
        return WheelPoint{left + cell * (static_cast<double>(column) + 0.5),
                          tableTop + cell * (static_cast<double>(row) + 0.5)};
    };
    const Pen grid{LineStyle::Normal, ItemColour{ColourRole::Circles}};
    // n bodies give n + 1 cells and n + 2 grid lines in each direction.
    for (std::size_t i = 0; i <= columns.size() + 1; ++i) {
        const double offset = cell * static_cast<double>(i);
        items.emplace_back(LineItem{{left, tableTop + offset}, {left + cell * count, tableTop + offset}, grid});
        items.emplace_back(LineItem{{left + offset, tableTop}, {left + offset, tableTop + cell * count}, grid});
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ItemColour colour{ColourRole::Bodies};
        colour.body = columns[i];
        items.emplace_back(GlyphItem{SymbolKind::Body, columns[i], centreOf(i + 1, 0), glyphSize, colour});
        items.emplace_back(GlyphItem{SymbolKind::Body, rows[i], centreOf(0, i + 1), glyphSize, colour});
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < columns.size(); ++column) {
            if (!overlay && column >= row) {
                continue;  // one chart: each pair once, below the diagonal
            }
            // The key is (column body, row body), the same order the map was filled in.
            const auto found = angles.find({columns[column], rows[row]});
            if (found == angles.end()) {
                continue;
            }
            const float angle = found->second;
            ItemColour colour{aspectRole(aspectClassOf(angle))};
            colour.colour = aspectStyleOf(angle, input.orbSet).colour;
            const double rounded = std::round(static_cast<double>(angle));
            const WheelPoint at = centreOf(column + 1, row + 1);
            // Whole-degree angles with a symbol show the glyph; any other angle shows its rounded
            // degrees as text at half the cell size.
            if (std::fabs(rounded - static_cast<double>(angle)) <= 1e-3 &&
                glyphs::findSymbol(SymbolKind::Aspect, static_cast<int>(rounded))) {
                items.emplace_back(GlyphItem{SymbolKind::Aspect, static_cast<int>(rounded), at, glyphSize, colour});
            } else {
                items.emplace_back(TextItem{std::to_string(static_cast<int>(rounded)), at, 0.5 * cell, colour});
            }
        }
    }
    return items;
}

}  // namespace

WheelDrawing buildWheel(const WheelInput& input)
{
    // With a table, the wheel is built without one by the call below, and the table items are
    // appended after its items.
    if (input.aspectTable) {
        // The wheel at the left of the area, the table to its right.
        const WheelRadii radii =
            wheelRadii(input.halfWidth, input.halfHeight, chartHasHouses(*input.chart), true);
        WheelInput wheelOnly = input;
        wheelOnly.aspectTable = false;
        // The centre moves so the wheel's left edge stays on the area's left edge: half width 500
        // and half height 400 give a base of 400 and a move of 100 to the left.
        wheelOnly.centre.x -= input.halfWidth - radii.base;
        wheelOnly.halfWidth = radii.base;
        WheelDrawing drawing = buildWheel(wheelOnly);
        // The gap is 5% of the base, around the table and between it and the wheel.
        const double gap = 0.05 * radii.base;
        const double left = wheelOnly.centre.x + radii.base + gap;
        const double right = input.centre.x + input.halfWidth - gap;
        const double top = input.centre.y - input.halfHeight + gap;
        auto table = aspectTableItems(wheelOnly, drawing.layout, left, top, right - left,
                                      2.0 * input.halfHeight - 2.0 * gap);
        drawing.items.insert(drawing.items.end(), table.begin(), table.end());
        return drawing;
    }
    WheelDrawing drawing;
    drawing.layout = layoutWheel(input);
    drawing.items = WheelBuilder(input, drawing.layout).build();
    drawing.headerLines = chartHeaderLines(*input.chart);
    if (input.second != nullptr) {
        drawing.secondHeaderLines = chartHeaderLines(*input.second);
    }
    // The header text size follows R and never drops below 1.
    drawing.headerTextSize = std::max(1.0, kHeaderTextShare * drawing.layout.radii.outer);
    return drawing;
}

WheelArea printedWheelArea(double pageWidth, double pageHeight, int dotsPerInch)
{
    // The print margin is converted to dots; each side loses one margin, and the area never
    // shrinks below 1 by 1.
    const double margin = kPrintMarginInches * dotsPerInch;
    return WheelArea{margin, margin, std::max(1.0, pageWidth - 2.0 * margin),
                     std::max(1.0, pageHeight - 2.0 * margin)};
}

}  // namespace kelm::wheel
