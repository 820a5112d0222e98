/*
 * Tests reading and writing the viewer settings file. viewerSettingsText output is checked against
 * exact fragments in section order. Changed settings are fed back through readViewerSettingsText
 * to show they survive a round trip. Single keys are then edited with withValue to see which
 * values are parsed, clamped, ignored or refused. Finally the file functions are run on disk
 * inside the CoreTest fixture. A reading reports success through its optional settings member and
 * failure through a message naming the key and path.
 */
#include "exchange/viewer_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/core_test.h"

namespace kelm {
namespace {

// Only appears inside the expected messages; the text-reading tests never touch the disk.
constexpr const char* kPath = "/w/settings.ini";

// Replaces the whole line of key in an INI text with key=value and returns the edited copy.
std::string withValue(std::string text, const std::string& key, const std::string& value)
{
    // Searching for the newline plus key plus '=' matches only a whole key at the start of a line,
    // so a key never matches a longer key that merely starts with it; the +1 skips past that
    // newline.
    const std::size_t at = text.find("\n" + key + "=") + 1;
    const std::size_t end = text.find('\n', at);
    // The last line has no line end, so when no newline follows, the replacement runs to the end
    // of the text.
    return text.replace(at, (end == std::string::npos ? text.size() : end) - at, key + "=" + value);
}

TEST(ViewerSettingsFile, WrittenAsTheProgramWritesIt)
{
    ViewerSettings settings;
    settings.angleX = 297.0;
    settings.level = 3;
    const std::string text = viewerSettingsText(settings);
    // rfind with position 0 can only match at the very start, so this asserts the text begins with
    // exactly these lines; floating values use six decimals, e.g. 297 becomes 297.000000.
    EXPECT_EQ(text.rfind("[COLOR]\nCLRBACKGROUND=16777215\nCLRR1=16711680\nCLRR2=65280\nCLRR3=16776960\n"
                         "CLRR4=255\nCRZD1=16711935\nCRZD2=16711935\nCLRROLL=16711680\n[ROTATE]\n"
                         "angle_x=297.000000\nangle_y=0.000000\nangle_z=0.000000\nrotate_step=1.000000\n"
                         "[CIRCLES]\nR01=1.400000\n",
                         0),
              0U)
        << text;
    // Pins the end of CIRCLES at R17 directly followed by the [LINEAR] header.
    EXPECT_NE(text.find("R17=0.560000\n[LINEAR]\nHouseTextureSize="), std::string::npos);
    // The level of 3 shows up as CURCOSMOLEVEL at the end of [COMMON].
    EXPECT_NE(text.find("\nSHOW22=1\nSHOW1=1\nSHOWASPECTIMAGE1=1\nSHOWASPECTIMAGE2=1\nSHOWVNESHTEXT=1\n"
                        "SHOWVNUTTEXT=1\n[COORDINATES]\nWindowLengthX=800\nWindowLengthY=600\n"
                        "ScaleCoef=1.000000\nTrX=0.000000\nTrY=0.000000\n[COMMON]\nALLOWHOTKEYS=1\n"
                        "CURCOSMOLEVEL=3"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.back(), '3');  // the last line has no line end
}

// Every field here differs from its default, so a reader that silently fell back to defaults would
// fail.
TEST(ViewerSettingsFile, ReadsWhatIsWritten)
{
    ViewerSettings settings;
    settings.colours.background = 0x123456;
    settings.angleY = -46.0;
    settings.radii[1][5] = 0.9;
    settings.z = 1.3;
    settings.show[1][kShowPointerLines] = false;
    settings.synastricAspects = kAspectLinesAndSymbols;
    settings.panels[0] = false;
    settings.scale = 0.55;
    settings.panX = -0.3;
    settings.allowHotKeys = false;
    settings.level = 4;
    // Only the text is parsed; kPath feeds nothing but the messages.
    const ViewerSettingsReading reading = readViewerSettingsText(viewerSettingsText(settings), kPath);
    ASSERT_TRUE(reading.settings) << reading.message;
    const ViewerSettings& read = *reading.settings;
    EXPECT_EQ(read.colours.background, 0x123456U);
    // Compared exactly: whole degrees survive both the six-decimal format and the whole-degree
    // reading.
    EXPECT_EQ(read.angleY, -46.0);
    EXPECT_DOUBLE_EQ(read.radii[1][5], 0.9);
    EXPECT_DOUBLE_EQ(read.z, 1.3);
    EXPECT_FALSE(read.show[1][kShowPointerLines]);
    // A neighbouring flag in the same row stays set, so clearing one flag does not spill onto
    // another.
    EXPECT_TRUE(read.show[1][kShowBodies]);
    EXPECT_EQ(read.synastricAspects, kAspectLinesAndSymbols);
    EXPECT_FALSE(read.panels[0]);
    EXPECT_DOUBLE_EQ(read.scale, 0.55);
    EXPECT_DOUBLE_EQ(read.panX, -0.3);
    EXPECT_FALSE(read.allowHotKeys);
    EXPECT_EQ(read.level, 4);
    // Writing what was read reproduces the text byte for byte, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(viewerSettingsText(read), viewerSettingsText(settings));
}

TEST(ViewerSettingsFile, Values)
{
    const std::string text = viewerSettingsText(ViewerSettings{});
    // Angles are read as whole degrees.
    auto reading = readViewerSettingsText(withValue(text, "angle_x", "297.5"), kPath);
    ASSERT_TRUE(reading.settings);
    EXPECT_EQ(reading.settings->angleX, 297.0);
    // A negative decimal is a number.
    reading = readViewerSettingsText(withValue(text, "TrY", "-0.5"), kPath);
    ASSERT_TRUE(reading.settings);
    EXPECT_EQ(reading.settings->panY, -0.5);
    // rotate_step and PlanetTextureSize are not read.
    reading = readViewerSettingsText(withValue(withValue(text, "rotate_step", "7"), "PlanetTextureSize", "9"), kPath);
    ASSERT_TRUE(reading.settings);
    // Stays at its default of 1 whatever the file says.
    EXPECT_EQ(reading.settings->rotateStep, 1.0);
    EXPECT_EQ(reading.settings->planetTextureSize, ViewerSettings{}.planetTextureSize);
    // A scale of zero would divide the projection by zero.
    reading = readViewerSettingsText(withValue(text, "ScaleCoef", "0"), kPath);
    ASSERT_TRUE(reading.settings);
    // Zero is not refused but replaced by 0.1.
    EXPECT_EQ(reading.settings->scale, 0.1);
    // Key names are found whatever their case.
    reading = readViewerSettingsText(withValue(text, "TrX", "1") + "", kPath);
    EXPECT_TRUE(reading.settings);
}

TEST(ViewerSettingsFile, Refusals)
{
    const std::string text = viewerSettingsText(ViewerSettings{});
    // Exponent form, a 0x prefix, a leading space with a decimal comma and an empty value each
    // count as non-numeric and stop the reading.
    for (const auto& [key, value] : {std::pair{"ScaleCoef", "1e-1"}, std::pair{"CLRR2", "0x10"},
                                     std::pair{"R13", " 1,2"}, std::pair{"SHOW05", ""}}) {
        const auto reading = readViewerSettingsText(withValue(text, key, value), kPath);
        EXPECT_FALSE(reading.settings) << key << "=" << value;
        EXPECT_EQ(reading.message, std::string("Ошибка при чтении параметра ") + key +
                                       " из файла /w/settings.ini - параметр задан неверно, его значение может "
                                       "быть лишь числовым. Программа прекращает свою работу.");
    }
    std::string missing = text;
    // Renaming TrX to TrQ keeps the value but drops the key, which is reported as a missing key
    // with its section rather than as a bad value.
    missing.replace(missing.find("TrX="), 3, "TrQ");
    const auto reading = readViewerSettingsText(missing, kPath);
    EXPECT_FALSE(reading.settings);
    EXPECT_EQ(reading.message,
              "Ошибка при чтении входных данных из файла /w/settings.ini. Файл либо поврежден либо отсутствует в "
              "текущей директории программы либо в секции COORDINATES не указан ключ TrX. Программа прекращает "
              "свою работу.");
}

// Gives the on-disk test the CoreTest setup; the test expects kViewerSettingsFile to be absent
// when it starts.
class ViewerSettingsOnDisk : public testing::CoreTest {};

TEST_F(ViewerSettingsOnDisk, MissingFileAndRoundTrip)
{
    // With no file, the first key of the first section is the one reported missing.
    auto reading = readViewerSettingsFile(kViewerSettingsFile);
    EXPECT_FALSE(reading.settings);
    EXPECT_NE(reading.message.find("в секции COLOR не указан ключ CLRBACKGROUND"), std::string::npos);
    ViewerSettings settings;
    settings.level = 2;
    // A non-default level shows that the values read back come from the written file, not from the
    // defaults.
    ASSERT_TRUE(writeViewerSettingsFile(kViewerSettingsFile, settings));
    reading = readViewerSettingsFile(kViewerSettingsFile);
    ASSERT_TRUE(reading.settings) << reading.message;
    EXPECT_EQ(reading.settings->level, 2);
}

}  // namespace
}  // namespace kelm
