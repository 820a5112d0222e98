// The shipped catalogs of the analysis reports, as their UTF-8 sources hold
// them: the data lines of the star catalog against the star file of the
// Swiss Ephemeris, and the keys of the degree and asteroid catalogs.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/fixed_stars.h"

namespace kelm {
namespace {

const std::string kCatalogs = std::string(KELM_SOURCE_DIR) + "/data/catalogs/";
const char* const kSefstars = "/usr/share/libswe/ephe/sefstars.txt";

std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        const auto first = part.find_first_not_of(' ');
        const auto last = part.find_last_not_of(' ');
        parts.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    }
    return parts;
}

// The entry keys of catalog sources.
std::vector<std::string> keysOf(const std::vector<std::string>& files)
{
    std::vector<std::string> keys;
    for (const std::string& name : files) {
        for (const std::string& line : linesOf(kCatalogs + name)) {
            if (line.starts_with('@') && !line.starts_with("@@")) {
                keys.push_back(line.substr(1));
            }
        }
    }
    return keys;
}

TEST(ShippedStarCatalog, DataLinesAgreeWithTheStarFile)
{
    // sefstars.txt: name, nomenclature, equinox, RA h, m, s, Dec d, m, s,
    // proper motion in RA (mas/yr, times cos Dec), in Dec (mas/yr), radial
    // velocity, parallax, magnitude, DM zone, DM number; the first record of
    // a name counts.
    std::map<std::string, std::vector<std::string>> records;
    for (std::string line : linesOf(kSefstars)) {
        line = line.substr(0, line.find('#'));
        const std::vector<std::string> fields = split(line, ',');
        if (fields.size() >= 14) {
            records.emplace(fields[0], fields);
        }
    }
    ASSERT_GT(records.size(), 500U) << kSefstars;

    const std::vector<std::string> lines = linesOf(kCatalogs + "star.csr");
    ASSERT_FALSE(lines.empty());
    std::string sourceName;
    int expectedKey = 1;
    std::set<std::string> names;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with('*') && !lines[i].starts_with("* ") && lines[i] != "*") {
            sourceName = split(lines[i].substr(1), ' ').front();
            continue;
        }
        if (!lines[i].starts_with('@') || lines[i] == "@0") {
            continue;
        }
        char key[16];
        std::snprintf(key, sizeof key, "@%03d", expectedKey++);
        ASSERT_EQ(lines[i], key);
        ASSERT_LT(i + 2, lines.size());
        const auto star = parseStarDataLine(lines[i + 1]);
        ASSERT_TRUE(star.has_value()) << lines[i + 1];
        EXPECT_FALSE(lines[i + 2].empty()) << key << " has a text";
        EXPECT_TRUE(names.insert(star->name).second) << star->name << " twice";
        ASSERT_TRUE(records.count(sourceName)) << key << " " << sourceName;
        const std::vector<std::string>& r = records[sourceName];
        EXPECT_TRUE(r[2] == "ICRS" || r[2] == "2000") << sourceName;
        // RA hours = h + m / 60 + s / 3600; Dec = d + m / 60 + s / 3600 with
        // the sign of the degrees field ("-00" too).
        const double ra = std::stod(r[3]) + std::stod(r[4]) / 60.0 + std::stod(r[5]) / 3600.0;
        const double decMagnitude = std::fabs(std::stod(r[6])) + std::stod(r[7]) / 60.0 + std::stod(r[8]) / 3600.0;
        const double dec = r[6].starts_with('-') ? -decMagnitude : decMagnitude;
        // mas/yr x 100 years / 1000 = seconds of arc per century; in RA
        // divided by cos Dec and by 15 seconds of arc per second of time.
        const double pmRa = std::stod(r[9]) * 0.1 / std::cos(dec * M_PI / 180.0) / 15.0;
        const double pmDec = std::stod(r[10]) * 0.1;
        EXPECT_NEAR(star->rightAscensionHours, ra, 1e-7) << sourceName;
        EXPECT_NEAR(star->declinationDeg, dec, 1e-6) << sourceName;
        EXPECT_NEAR(star->properMotionRa, pmRa, 1e-5) << sourceName;
        EXPECT_NEAR(star->properMotionDec, pmDec, 1e-4) << sourceName;
        EXPECT_NEAR(star->magnitude, std::stod(r[13]), 0.006) << sourceName;
        EXPECT_EQ(star->zone, r.size() > 14 && !r[14].empty() ? std::stoi(r[14]) : 0) << sourceName;
        EXPECT_EQ(star->number, r.size() > 15 && !r[15].empty() ? std::stoi(r[15]) : 0) << sourceName;
    }
    EXPECT_GE(expectedKey - 1, 60);
    EXPECT_LE(expectedKey - 1, kMaxStarEntries);
    // The royal stars are there.
    for (const char* name : {"Альдебаран", "Регул", "Антарес", "Фомальгаут"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST(ShippedDegreeCatalog, AllDegrees)
{
    const std::vector<std::string> main = linesOf(kCatalogs + "grad.csr");
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(main.front(), "FILES=grad-1.csr grad-2.csr grad-3.csr");
    std::vector<std::string> expected;
    for (int degree = 1; degree <= 360; ++degree) {
        char key[16];
        std::snprintf(key, sizeof key, "%03d", degree);
        expected.emplace_back(key);
    }
    EXPECT_EQ(keysOf({"grad-1.csr", "grad-2.csr", "grad-3.csr"}), expected);
}

TEST(ShippedAsteroidCatalog, EveryKeyOfTheReport)
{
    std::set<std::string> expected;
    for (int n = 1; n <= 5; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "A%02d", n);
        expected.insert(key);
        for (int place = 1; place <= 12; ++place) {
            std::snprintf(key, sizeof key, "A%02dz%02d", n, place);
            expected.insert(key);
            std::snprintf(key, sizeof key, "A%02dh%02d", n, place);
            expected.insert(key);
        }
    }
    const std::vector<std::string> keys = keysOf({"aster.csr"});
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
}

}  // namespace
}  // namespace kelm
