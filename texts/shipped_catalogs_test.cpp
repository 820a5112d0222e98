// The shipped catalogs "natal" and "deti", as the build writes them (cp866),
// against the keys their reports can print: every key has text for a man's
// and for a woman's chart. The keys are enumerated from the reports' key
// formats, so a missing text is named.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "astro/bodies.h"
#include "platform/text_format.h"
#include "testing/core_test.h"
#include "texts/catalog.h"
#include "texts/chart_texts.h"
#include "texts/horary_report.h"
#include "texts/natal_report.h"
#include "texts/relocation_report.h"
#include "texts/synastry_report.h"

#ifndef KELM_DIST_DIR
#error "KELM_DIST_DIR must name the directory of the runtime files"
#endif

namespace kelm {
namespace {

namespace fs = std::filesystem;

using Keys = std::vector<std::string>;

// The keys prefix + the numbers first..last, with `digits` digits (0: as
// they come).
void addRange(Keys& keys, const std::string& prefix, int first, int last, int digits = 2)
{
    // With digits 2, ("C", 1, 10) gives C01..C10. With digits 1, ("S", 1, 4) gives S1..S4. With 0
    // there is no padding.
    for (int n = first; n <= last; ++n) {
        keys.push_back(prefix + formatString("%0*d", digits, n));
    }
}

// The families both reports print.
Keys commonKeys()
{
    // These fixed keys take no number.
    Keys keys{"0", "000", "SSS", "CMM", "CC", "CCC", "rp", "rs", "dp", "ds"};
    addRange(keys, "S", 1, 4, 1);
    addRange(keys, "DS", 1, 4, 1);
    addRange(keys, "K", 1, 3, 1);
    addRange(keys, "DK", 1, 3, 1);
    addRange(keys, "L", 1, 3, 1);
    // Fifteen keys, W0b0 .. W2b4.
    for (int group = 0; group < 3; ++group) {
        for (int band = 0; band <= 4; ++band) {
            keys.push_back(formatString("W%db%d", group, band));
        }
    }
    addRange(keys, "C", 1, 10);
    addRange(keys, "F", 1, 9);
    addRange(keys, "R", 1, 10);
    addRange(keys, "Rh", 1, 12);
    addRange(keys, "B", 1, 10);
    addRange(keys, "E", 1, 10);
    addRange(keys, "VS", 2, 10);
    addRange(keys, "Tz", 1, 12);
    // Each hemisphere key appears alone and with "A": "Sev", "SevA", and so on.
    for (const char* hemisphere : {"Sev", "Zap", "Ug", "Vost"}) {
        keys.push_back(hemisphere);
        keys.push_back(std::string(hemisphere) + "A");
    }
    addRange(keys, "KV", 1, 4, 1);
    addRange(keys, "DV", 1, 4, 1);
    addRange(keys, "A", 0, 9);
    addRange(keys, "IP", 1, 11);
    addRange(keys, "M", 1, 6, 1);
    addRange(keys, "Th", 1, 12);
    // Bodies 1..11 are paired with every sign ("z") and every house ("h"): p01z01, p01h01, and so
    // on.
    for (int body = 1; body <= 11; ++body) {
        for (int n = 1; n <= 12; ++n) {
            keys.push_back(formatString("p%02dz%02d", body, n));
            keys.push_back(formatString("p%02dh%02d", body, n));
        }
    }
    // Each unordered pair of bodies 1..10 appears once, lower first: 45 pairs, five angles each,
    // built by makePairKey.
    for (int lower = 1; lower <= 10; ++lower) {
        for (int higher = lower + 1; higher <= 10; ++higher) {
            for (int angle : {0, 60, 90, 120, 180}) {
                keys.push_back(makePairKey(lower, higher, angle));
            }
        }
    }
    // Only the first and fourth house cusps are paired with each sign.
    for (int sign = 1; sign <= 12; ++sign) {
        keys.push_back(formatString("h%02dz%02d", 1, sign));
        keys.push_back(formatString("h%02dz%02d", 4, sign));
    }
    return keys;
}

Keys natalKeys()
{
    Keys keys = commonKeys();
    // The six keys S1S2 .. S3S4, lower number first.
    for (int g = 1; g <= 4; ++g) {
        for (int h = g + 1; h <= 4; ++h) {
            keys.push_back(formatString("S%dS%d", g, h));
        }
    }
    return keys;
}

Keys childKeys()
{
    Keys keys = commonKeys();
    // The child report adds its own families to the common ones.
    keys.push_back("010");
    addRange(keys, "J", 0, 11);
    addRange(keys, "SS", 1, 4, 1);
    addRange(keys, "V", 1, 10);
    addRange(keys, "u01h", 1, 12);
    return keys;
}

Keys relocationKeys()
{
    Keys keys{"0", "000"};
    addRange(keys, "h01z", 1, 12);
    addRange(keys, "h10z", 1, 12);
    addRange(keys, "u01h", 1, 12);
    addRange(keys, "p01h", 1, 12);
    addRange(keys, "Th", 1, 12);
    for (int body = 1; body <= 10; ++body) {
        for (int house : {1, 4, 7, 10}) {
            for (int angle : {0, 60, 90, 120, 180}) {
                // kFirstCusp - 1 + house turns house 1, 4, 7 or 10 into the cusp's object number,
                // with house 1 at kFirstCusp.
                keys.push_back(makePairKey(body, kFirstCusp - 1 + house, angle));
            }
        }
    }
    return keys;
}

// Keys without a mark are your chart's, with "x" the partner's.
Keys partnershipKeys()
{
    Keys keys{"0", "000", "010", "011", "012", "EL++", "EL+", "EL-", "EL--", "mmm"};
    // The per-chart families are built twice: unmarked, then with "x".
    for (const std::string mark : {"", "x"}) {
        for (int n = 1; n <= 12; ++n) {
            keys.push_back(formatString("Az%02d", n) + mark);
            keys.push_back(formatString("u07h%02d", n) + mark);
        }
        for (int n = 1; n <= 10; ++n) {
            keys.push_back(formatString("H07p%02d", n) + mark);
        }
        keys.push_back("007" + mark);
        for (int body = 1; body <= 11; ++body) {
            for (int sign = 1; sign <= 12; ++sign) {
                keys.push_back(formatString("p%02dz%02d", body, sign) + mark);
            }
        }
    }
    // Both orders of a pair appear, since 3 against the partner's 5 and 5 against the partner's 3
    // are different keys.
    for (int yours = 1; yours <= 10; ++yours) {
        for (int partner = 1; partner <= 10; ++partner) {
            for (int angle : {0, 60, 90, 120, 180}) {
                keys.push_back(makePairKey(yours, partner, angle));
            }
            keys.push_back(formatString("M%02dY%02d", yours, partner));
        }
    }
    for (int house = 1; house <= 12; ++house) {
        // h01p01 .. h12p10.
        addRange(keys, formatString("h%02dp", house), 1, 10);
    }
    addRange(keys, "Np", 1, 16);
    // Nine keys each of MJ..YJ.. and s..s.., with numbers 1..3.
    for (int first = 1; first <= 3; ++first) {
        for (int second = 1; second <= 3; ++second) {
            keys.push_back(formatString("MJ%dYJ%d", first, second));
            keys.push_back(formatString("s%ds%d", first, second));
        }
    }
    addRange(keys, "E", 0, 3, 1);
    for (int first = 1; first <= 4; ++first) {
        for (int second = 1; second <= 4; ++second) {
            keys.push_back(formatString("S%dS%d", first, second));
        }
    }
    // a0a0 .. a3a3 give sixteen keys. The m keys take only 0..2 and leave out m0m0, so there are
    // eight.
    for (int first = 0; first <= 3; ++first) {
        for (int second = 0; second <= 3; ++second) {
            keys.push_back(formatString("a%da%d", first, second));
            if (first <= 2 && second <= 2 && first + second > 0) {
                keys.push_back(formatString("m%dm%d", first, second));
            }
        }
    }
    return keys;
}

// The aspect angles of the shipped orb files and of the UI list Asp.
constexpr int kTextAngles[] = {0, 30, 45, 60, 72, 90, 120, 135, 144, 150, 180};

// "Тексты по карте": bodies 1..10 and Chiron.
Keys chartTextKeys()
{
    Keys keys{"0"};
    std::vector<int> bodies{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
    for (int body : bodies) {
        for (int n = 1; n <= 12; ++n) {
            keys.push_back(formatString("p%02dz%02d", body, n));
            // The house comes first in these keys: h05p03 is body 3 in house 5.
            keys.push_back(formatString("h%02dp%02d", n, body));
        }
    }
    for (int house = 1; house <= 12; ++house) {
        addRange(keys, formatString("h%02dz", house), 1, 12);
    }
    for (int angle : kTextAngles) {
        // "a045" is the angle alone, and "a045p13" the angle with a body.
        keys.push_back(formatString("a%03d", angle));
        for (int body : bodies) {
            keys.push_back(formatString("a%03dp%02d", angle, body));
        }
    }
    return keys;
}

// The browsers' twelve bodies: 1..11 and Chiron.
std::vector<int> browserBodies()
{
    std::vector<int> bodies;
    // browserBody decides which bodies these are; the list always holds twelve entries.
    for (int position = 0; position < 12; ++position) {
        bodies.push_back(browserBody(position));
    }
    return bodies;
}

Keys planetBrowserKeys()
{
    Keys keys;
    for (int body : browserBodies()) {
        // Each body's own key, such as p01, comes before its twelve sign keys.
        keys.push_back(formatString("p%02d", body));
        for (int sign = 1; sign <= 12; ++sign) {
            keys.push_back(formatString("p%02dz%02d", body, sign));
        }
    }
    return keys;
}

Keys houseBrowserKeys()
{
    Keys keys;
    for (int house = 1; house <= 12; ++house) {
        keys.push_back(formatString("h%02d", house));
        for (int body : browserBodies()) {
            keys.push_back(formatString("h%02dp%02d", house, body));
        }
        addRange(keys, formatString("h%02dz", house), 1, 12);
    }
    return keys;
}

Keys aspectBrowserKeys()
{
    Keys keys;
    for (int angle : kTextAngles) {
        keys.push_back(formatString("a%03d", angle));
        for (int body : browserBodies()) {
            keys.push_back(formatString("a%03dp%02d", angle, body));
        }
    }
    return keys;
}

Keys horaryKeys()
{
    Keys keys{"0", "A03", "A27", "UU-", "UU+-", "UU++", "L--", "L+-", "L++", "Lnot", "NoAn", "uSr", "uPr"};
    addRange(keys, "S", 1, 12);
    addRange(keys, "P", 1, 12);
    addRange(keys, "MH", 1, 10);
    addRange(keys, "LH", 1, 10);
    return keys;
}

// The combined forecast: a moving point against the natal bodies, the
// Ascendant and the MC ("h01", "h10"), for transits, progressions ("R") and
// directions ("D"); the passages through the houses and the signs; the
// eclipses.
Keys forecastKeys()
{
    Keys keys{"0"};
    // A key is prefix + moving body + target + angle. Moving 3 square natal 1 is "p03p01a090",
    // progressed it is "Rp03p01a090", and against the Ascendant it is "p03h01a090". Each call adds
    // lastMoving × 12 × 5 keys.
    auto aspectsOf = [&](const std::string& prefix, int lastMoving) {
        for (int moving = 1; moving <= lastMoving; ++moving) {
            std::vector<std::string> targets;
            for (int natal = 1; natal <= 10; ++natal) {
                targets.push_back(formatString("p%02d", natal));
            }
            targets.push_back("h01");
            targets.push_back("h10");
            for (const std::string& target : targets) {
                for (int angle : {0, 60, 90, 120, 180}) {
                    keys.push_back(prefix + formatString("p%02d", moving) + target + formatString("a%03d", angle));
                }
            }
        }
    };
    aspectsOf("", 10);
    // Progressions cover only moving bodies 1..7.
    aspectsOf("R", 7);
    aspectsOf("D", 10);
    for (int house = 1; house <= 12; ++house) {
        for (int moving = 1; moving <= 10; ++moving) {
            // The x keys put a moving body in a house.
            keys.push_back(formatString("p%02dx%02d", moving, house));
            if (moving <= 7) {
                keys.push_back(formatString("Rp%02dx%02d", moving, house));
            }
        }
        // This is progressed body 2 in each sign; the house loop index serves as sign 1..12.
        keys.push_back(formatString("Rp02z%02d", house));
    }
    for (const char* eclipse : {"S", "M"}) {
        for (int natal = 1; natal <= 10; ++natal) {
            // A natal body takes both + and -, while the cusps below take only +.
            keys.push_back(std::string(eclipse) + formatString("+P%02d", natal));
            keys.push_back(std::string(eclipse) + formatString("-P%02d", natal));
        }
        for (int cusp : {1, 4, 7, 10}) {
            keys.push_back(std::string(eclipse) + formatString("+H%02d", cusp));
        }
    }
    return keys;
}

class ShippedCatalogTest : public testing::CoreTest {
protected:
    // The catalog's source files copied from the runtime set; the index is
    // compiled here as the program compiles it in the working directory.
    void copyCatalog(const std::string& name)
    {
        // Every .csr file of the runtime directory whose name starts with the catalog name is
        // copied, overwriting any earlier copy; for "natal", every "natal*.csr" is copied.
        for (const auto& entry : fs::directory_iterator(KELM_DIST_DIR)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with(name) && entry.path().extension() == ".csr") {
                fs::copy_file(entry.path(), scratch_.path() / file, fs::copy_options::overwrite_existing);
            }
        }
    }

    Keys missingKeys(const std::string& name, const Keys& keys)
    {
        copyCatalog(name);
        Keys missing;
        // Opening the catalog compiles its index in the scratch directory.
        EXPECT_TRUE(openCatalog(name));
        // Each key is checked under both sex filters. A key with no text in either appears twice,
        // once labelled "(male)" and once "(female)".
        for (int sex : {kSexFilterMale, kSexFilterFemale}) {
            setSexFilter(sex);
            for (const std::string& key : keys) {
                if (countText(key) == 0) {
                    missing.push_back(key + (sex == kSexFilterMale ? " (male)" : " (female)"));
                }
            }
        }
        closeCatalog();
        // Opening and reading the catalog must not raise any warning.
        EXPECT_TRUE(messageTexts(MessageKind::Warning).empty());
        return missing;
    }
};

TEST_F(ShippedCatalogTest, NatalHasTextForEveryKeyOfTheNatalReport)
{
    // Comparing against an empty list makes a failure print the missing keys.
    EXPECT_EQ(missingKeys(kNatalCatalog, natalKeys()), Keys{});
}

TEST_F(ShippedCatalogTest, GeografHasTextForEveryKeyOfTheRelocationReport)
{
    EXPECT_EQ(missingKeys(kRelocationCatalog, relocationKeys()), Keys{});
}

TEST_F(ShippedCatalogTest, WzaimHasTextForEveryKeyOfThePartnershipReport)
{
    EXPECT_EQ(missingKeys(kSynastryCatalog, partnershipKeys()), Keys{});
}

TEST_F(ShippedCatalogTest, TheChartTextsBrowsersAndHoraryCatalogsAreComplete)
{
    EXPECT_EQ(missingKeys(kChartTextsCatalog, chartTextKeys()), Keys{});
    // The browser catalogs are named by their file names directly.
    EXPECT_EQ(missingKeys("p-plan", planetBrowserKeys()), Keys{});
    EXPECT_EQ(missingKeys("p-doma", houseBrowserKeys()), Keys{});
    Keys signs;
    // The keys z01..z12.
    addRange(signs, "z", 1, 12);
    EXPECT_EQ(missingKeys("p-arh", signs), Keys{});
    EXPECT_EQ(missingKeys("p-asp", aspectBrowserKeys()), Keys{});
    EXPECT_EQ(missingKeys(kHoraryCatalog, horaryKeys()), Keys{});
}

TEST_F(ShippedCatalogTest, GnozHasTextForEveryEventOfTheCombinedForecast)
{
    EXPECT_EQ(missingKeys("gnoz", forecastKeys()), Keys{});
}

TEST_F(ShippedCatalogTest, DetiHasTextForEveryKeyOfTheChildReport)
{
    EXPECT_EQ(missingKeys(kChildCatalog, childKeys()), Keys{});
}

}  // namespace
}  // namespace kelm
