#include "astro/transneptunian.h"

#include <swephexp.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "astro/angles.h"
#include "astro/constants.h"
#include "astro/ephemeris.h"

namespace kelm {
namespace {

// ---- reading the elements ----

constexpr std::string_view kBlanks = " \t\r\v\f";

// The next blank-separated token of a line; empty at its end.
std::string_view nextToken(std::string_view& line)
{
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(kBlanks), line.size());
    const std::string_view token = line.substr(0, end);
    line.remove_prefix(end);
    return token;
}

// The number at the start of a token, 0 when it does not begin with one. A
// leading '+' is allowed. Independent of the process locale, which a GUI
// framework may set to one with a decimal comma.
template <typename Number>
Number leadingNumber(std::string_view token)
{
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
    Number value{};
    const std::from_chars_result result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() ? value : Number{};
}

bool describesEllipse(const OrbitalElements& elements)
{
    const double numbers[] = {elements.meanAnomalyDeg,        elements.semiMajorAxisAu,
                              elements.eccentricity,          elements.perihelionArgumentDeg,
                              elements.ascendingNodeDeg,      elements.inclinationDeg};
    for (double number : numbers) {
        if (!std::isfinite(number)) {
            return false;
        }
    }
    return elements.semiMajorAxisAu > 0.0 && elements.eccentricity >= 0.0 && elements.eccentricity < 1.0;
}

// Slot (1..8) and elements of one line; slot 0 when the line is not one of the points.
int parseElementLine(std::string_view line, OrbitalElements& elements)
{
    const int slot = leadingNumber<int>(nextToken(line));
    if (slot < 1 || slot > kTransneptunianCount) {
        return 0;
    }
    double* const fields[] = {&elements.meanAnomalyDeg,        &elements.semiMajorAxisAu,
                              &elements.eccentricity,          &elements.perihelionArgumentDeg,
                              &elements.ascendingNodeDeg,      &elements.inclinationDeg};
    for (double* field : fields) {
        *field = leadingNumber<double>(nextToken(line));  // a missing number reads as 0
    }
    return slot;
}

// ---- vectors and frames ----

using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;  // rows

Vector3 operator-(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vector3 operator*(double factor, const Vector3& a) { return {factor * a[0], factor * a[1], factor * a[2]}; }

double length(const Vector3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector3 times(const Matrix3& m, const Vector3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Vector3 transposedTimes(const Matrix3& m, const Vector3& v)
{
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2],
            m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

// Orthonormal basis (as matrix columns) built from two directions that are not parallel.
Matrix3 basisOf(const Vector3& a, const Vector3& b)
{
    const Vector3 u1 = (1.0 / length(a)) * a;
    const Vector3 normal = cross(a, b);
    const Vector3 u2 = (1.0 / length(normal)) * normal;
    const Vector3 u3 = cross(u1, u2);
    return {{{u1[0], u2[0], u3[0]}, {u1[1], u2[1], u3[1]}, {u1[2], u2[2], u3[2]}}};
}

// Rotation taking coordinates in the frame of basis `from` to those of basis `to`
// (both bases built from the same two physical directions).
Matrix3 rotationBetween(const Matrix3& from, const Matrix3& to)
{
    Matrix3 rotation{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += to[row][k] * from[column][k];
            }
            rotation[row][column] = sum;
        }
    }
    return rotation;
}

// Geometric heliocentric positions are one physical vector whatever frame the
// library is asked for, so two bodies seen in the equator of J2000 and in a
// target frame fix the library's own rotation between them (precession,
// nutation and obliquity by the library's models). The first body is the
// Earth, whose J2000 position the caller needs anyway; the second is the
// first of three outer planets that stands well away from the Earth's direction.
constexpr std::int32_t kGeometricHeliocentric = SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_TRUEPOS | SEFLG_XYZ;
constexpr std::int32_t kEquatorJ2000 = SEFLG_J2000 | SEFLG_EQUATORIAL;

bool heliocentricVector(double etJd, int body, std::int32_t frameFlags, Vector3& position)
{
    double result[6] = {};
    if (!calcWithEphemerisFiles(etJd, body, kGeometricHeliocentric | frameFlags, result)) {
        return false;
    }
    position = {result[0], result[1], result[2]};
    return true;
}

struct LibraryFrame {
    Matrix3 fromEquatorJ2000{};   // J2000 equatorial coordinates -> target frame
    // The Earth as seen from the Sun (AU, equator of J2000). The elements are
    // heliocentric, so the Earth must be too: the barycentric Earth would put
    // the observer up to 0.01 AU off and the nearest point by up to 50".
    Vector3 earthEquatorJ2000{};
};

bool libraryFrame(double etJd, std::int32_t targetFlags, LibraryFrame& frame)
{
    Vector3 earthTarget{};
    if (!heliocentricVector(etJd, SE_EARTH, kEquatorJ2000, frame.earthEquatorJ2000) ||
        !heliocentricVector(etJd, SE_EARTH, targetFlags, earthTarget)) {
        return false;
    }
    constexpr double kWellApartSine = 0.2;
    for (int planet : {SE_JUPITER, SE_SATURN, SE_MARS}) {
        Vector3 planetJ2000{};
        Vector3 planetTarget{};
        if (!heliocentricVector(etJd, planet, kEquatorJ2000, planetJ2000) ||
            !heliocentricVector(etJd, planet, targetFlags, planetTarget)) {
            return false;
        }
        const double sine = length(cross(frame.earthEquatorJ2000, planetJ2000)) /
                            (length(frame.earthEquatorJ2000) * length(planetJ2000));
        if (sine > kWellApartSine || planet == SE_MARS) {
            frame.fromEquatorJ2000 = rotationBetween(basisOf(frame.earthEquatorJ2000, planetJ2000),
                                                     basisOf(earthTarget, planetTarget));
            return true;
        }
    }
    return false;
}

// Mean ecliptic and equinox of the epoch of the elements, from the equator
// of J2000. Found again on every call, from the ephemeris in use: a few
// library calls beside the reading of the file, and nothing that outlives a
// change of the ephemeris.
bool eclipticOfEpochFromJ2000(Matrix3& rotation)
{
    LibraryFrame frame;
    if (!libraryFrame(kTransneptunianEpochJd, SEFLG_NONUT, frame)) {
        return false;
    }
    rotation = frame.fromEquatorJ2000;
    return true;
}

// ---- the orbit ----

constexpr double kGaussianGravitationalConstant = 0.017202098949975136;  // rad/day for a = 1 AU
constexpr double kLightSpeedAuPerDay = 299792458.0 * 86400.0 / 149597870700.0;

struct OrbitState {
    Vector3 position;  // AU
    Vector3 velocity;  // AU per day
};

// Heliocentric position and velocity in the mean ecliptic of the epoch.
OrbitState heliocentricState(const OrbitalElements& elements, double daysSinceEpoch)
{
    const double a = elements.semiMajorAxisAu;
    const double e = elements.eccentricity;
    const double meanMotionRad = kGaussianGravitationalConstant / (a * std::sqrt(a));
    const double meanAnomalyRad = elements.meanAnomalyDeg * kDegToRad + meanMotionRad * daysSinceEpoch;
    const double eccentricAnomaly = solveKepler(meanAnomalyRad, e);
    const double cosE = std::cos(eccentricAnomaly);
    const double sinE = std::sin(eccentricAnomaly);
    const double minorFactor = std::sqrt((1.0 - e) * (1.0 + e));
    const double speedFactor = kGaussianGravitationalConstant / std::sqrt(a) / (1.0 - e * cosE);
    // In the orbital plane, x towards the perihelion.
    const double x = a * (cosE - e);
    const double y = a * minorFactor * sinE;
    const double vx = -speedFactor * sinE;
    const double vy = speedFactor * minorFactor * cosE;

    const double cosW = std::cos(elements.perihelionArgumentDeg * kDegToRad);
    const double sinW = std::sin(elements.perihelionArgumentDeg * kDegToRad);
    const double cosN = std::cos(elements.ascendingNodeDeg * kDegToRad);
    const double sinN = std::sin(elements.ascendingNodeDeg * kDegToRad);
    const double cosI = std::cos(elements.inclinationDeg * kDegToRad);
    const double sinI = std::sin(elements.inclinationDeg * kDegToRad);
    // Columns: unit vectors towards the perihelion (P) and 90 degrees on in the orbit (Q).
    const Vector3 p = {cosW * cosN - sinW * cosI * sinN, cosW * sinN + sinW * cosI * cosN, sinW * sinI};
    const Vector3 q = {-sinW * cosN - cosW * cosI * sinN, -sinW * sinN + cosW * cosI * cosN, cosW * sinI};
    return {{x * p[0] + y * q[0], x * p[1] + y * q[1], x * p[2] + y * q[2]},
            {vx * p[0] + vy * q[0], vx * p[1] + vy * q[1], vx * p[2] + vy * q[2]}};
}

// Geocentric direction (equator of J2000) of a point at its retarded position:
// the light left it a distance / c earlier; two passes settle the distance.
Vector3 geocentricWithLightTime(const OrbitState& heliocentricJ2000, const Vector3& earthJ2000)
{
    Vector3 geocentric = heliocentricJ2000.position - earthJ2000;
    for (int pass = 0; pass < 2; ++pass) {
        const double lightTimeDays = length(geocentric) / kLightSpeedAuPerDay;
        geocentric = (heliocentricJ2000.position - lightTimeDays * heliocentricJ2000.velocity) - earthJ2000;
    }
    return geocentric;
}

std::optional<std::string> readWholeFile(const char* fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

}  // namespace

TransneptunianElements parseTransneptunianElements(std::string_view text)
{
    TransneptunianElements slots;
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        OrbitalElements elements;
        const int slot = parseElementLine(text.substr(0, lineEnd), elements);
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        if (slot == 0) {
            continue;
        }
        if (describesEllipse(elements)) {
            slots[static_cast<std::size_t>(slot - 1)] = elements;
        } else {
            slots[static_cast<std::size_t>(slot - 1)].reset();
        }
    }
    return slots;
}

double solveKepler(double meanAnomalyRad, double eccentricity)
{
    constexpr double pi = std::numbers::pi;
    const double e = eccentricity;
    // Reduce to (-pi, pi]: f(E) = E - e sin E - M is increasing and changes
    // sign on [-pi, pi], so the root stays bracketed there.
    double m = std::remainder(meanAnomalyRad, 2.0 * pi);
    double low = -pi;
    double high = pi;

    double eccentricAnomaly = m + e * std::sin(m);
    if (e > 0.975) {
        // Near-parabolic: near the perihelion M = (1 - e) E + e E^3/6 holds
        // closely, and its one real root (Cardano) is a good start where the
        // series start above is far off.
        const double p = 6.0 * (1.0 - e) / e;
        const double q = -6.0 * m / e;
        const double root = std::sqrt(q * q / 4.0 + p * p * p / 27.0);
        eccentricAnomaly = std::cbrt(-q / 2.0 + root) + std::cbrt(-q / 2.0 - root);
    }
    eccentricAnomaly = std::clamp(eccentricAnomaly, low, high);

    for (int iteration = 0; iteration < 100; ++iteration) {
        const double residual = eccentricAnomaly - e * std::sin(eccentricAnomaly) - m;
        if (residual == 0.0) {
            break;
        }
        (residual > 0.0 ? high : low) = eccentricAnomaly;
        const double slope = 1.0 - e * std::cos(eccentricAnomaly);
        double next = eccentricAnomaly - residual / slope;
        if (!(next > low && next < high)) {
            next = 0.5 * (low + high);  // Newton left the bracket: bisect instead
        }
        const double step = next - eccentricAnomaly;
        eccentricAnomaly = next;
        if (std::abs(step) <= 4e-16 * std::max(1.0, std::abs(eccentricAnomaly))) {
            break;
        }
    }
    return eccentricAnomaly;
}

std::array<double, 8> transneptunianLongitudes(double utJd)
{
    std::array<double, 8> longitudes{};
    const std::optional<std::string> text = readWholeFile(kTransneptunianFile);
    if (!text) {
        return longitudes;
    }
    const TransneptunianElements elements = parseTransneptunianElements(*text);
    bool anySlot = false;
    for (const auto& slot : elements) {
        anySlot = anySlot || slot.has_value();
    }
    if (!anySlot) {
        return longitudes;
    }

    const double etJd = utJd + deltaT(utJd);
    Matrix3 eclipticOfEpochFromEquator{};
    LibraryFrame ofDate;
    if (!eclipticOfEpochFromJ2000(eclipticOfEpochFromEquator) || !libraryFrame(etJd, 0, ofDate)) {
        return longitudes;
    }
    for (std::size_t index = 0; index < elements.size(); ++index) {
        if (!elements[index]) {
            continue;
        }
        const OrbitState ofEpoch = heliocentricState(*elements[index], etJd - kTransneptunianEpochJd);
        const OrbitState inJ2000 = {transposedTimes(eclipticOfEpochFromEquator, ofEpoch.position),
                                    transposedTimes(eclipticOfEpochFromEquator, ofEpoch.velocity)};
        const Vector3 geocentric = geocentricWithLightTime(inJ2000, ofDate.earthEquatorJ2000);
        const Vector3 eclipticOfDate = times(ofDate.fromEquatorJ2000, geocentric);
        longitudes[index] = normalize360(std::atan2(eclipticOfDate[1], eclipticOfDate[0]) * kRadToDeg);
    }
    return longitudes;
}

}  // namespace kelm
