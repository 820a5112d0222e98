/*
 * Reads and writes the viewer's INI settings through SimpleIni. readViewerSettingsText reads every
 * key in a fixed order through SettingsReader, which keeps the first failure as a message and
 * skips every later read. Any message discards the settings. Otherwise holdToRanges clamps the
 * values before they are returned. viewerSettingsText writes the sections back in the same key
 * order, and the file functions wrap both with file reading and writing.
 */
#include "exchange/viewer_settings.h"

#include "exchange/simple_ini.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// Its format arguments are the path, the section and the key, in that order.
constexpr const char* kMissing =
    "Ошибка при чтении входных данных из файла %s. Файл либо поврежден либо отсутствует в текущей "
    "директории программы либо в секции %s не указан ключ %s. Программа прекращает свою работу.";
constexpr const char* kNotNumeric =
    "Ошибка при чтении параметра %s из файла %s - параметр задан неверно, его значение может быть лишь "
    "числовым. Программа прекращает свою работу.";
// The value is cut to this many characters before it is checked.
constexpr std::size_t kValueLimit = 260;  // characters of a value the profile reading returns

// chart 0 with ring 0 gives "R01"; chart 1 with ring 6 gives "R17".
std::string radiusKey(int chart, int ring) { return formatString("R%d%d", chart, ring + 1); }
// flag 0 gives "SHOW01"; flag 21 gives "SHOW22".
std::string showKey(int flag) { return formatString("SHOW%02d", flag + 1); }

// Only the first failure is recorded, so the message names the first bad key in reading order.
// path_ is a reference and must outlive the reader.
class SettingsReader {
public:
    SettingsReader(const CSimpleIniA* ini, const std::string& path) : ini_(ini), path_(path) {}

    const std::string& message() const { return message_; }

    // The checked text of a value, or none after the message.
    std::optional<std::string> text(const char* section, const std::string& key)
    {
        // Once a message exists, every later read returns nothing and leaves its output as it was.
        if (!message_.empty()) {
            return std::nullopt;
        }
        // A key that is absent, or a null ini, yields null and is reported as missing.
        const char* found = ini_ ? ini_->GetValue(section, key.c_str(), nullptr) : nullptr;
        if (!found) {
            message_ = formatString(kMissing, path_.c_str(), section, key.c_str());
            return std::nullopt;
        }
        std::string value(found);
        value.resize(std::min(value.size(), kValueLimit));
        // An empty value holds no number either.
        if (value.empty() || value.find_first_not_of("0123456789.-") != std::string::npos) {
            message_ = formatString(kNotNumeric, key.c_str(), path_.c_str());
            return std::nullopt;
        }
        return value;
    }

    void integer(const char* section, const std::string& key, long long& out)
    {
        if (const auto value = text(section, key)) {
            out = readInteger(*value);
        }
    }
    // The value is narrowed by a cast and written only while no message exists, so a failed read
    // leaves out at its default.
    template <typename T>
    void integer(const char* section, const std::string& key, T& out)
    {
        long long value = 0;
        integer(section, key, value);
        if (message_.empty()) {
            out = static_cast<T>(value);
        }
    }
    // Only the low 32 bits are kept: -1 wraps to 0xFFFFFFFF.
    void colour(const std::string& key, std::uint32_t& out)
    {
        long long value = 0;
        integer("COLOR", key, value);
        if (message_.empty()) {
            out = static_cast<std::uint32_t>(static_cast<unsigned long long>(value) & 0xFFFFFFFFULL);
        }
    }
    // Any non-zero value counts as true. After a failure out becomes false, but the whole reading
    // is then discarded.
    void flag(const char* section, const std::string& key, bool& out)
    {
        long long value = 0;
        integer(section, key, value);
        out = value != 0;
    }
    // A text that readReal cannot turn into a number reads as 0.0.
    void real(const char* section, const std::string& key, double& out)
    {
        if (const auto value = text(section, key)) {
            out = readReal(*value).value_or(0.0);
        }
    }
    // A whole number of degrees within a turn either way ("297.5" is 297).
    void angle(const std::string& key, double& out)
    {
        long long value = 0;
        integer("ROTATE", key, value);
        out = static_cast<double>(value % 360);
    }

private:
    const CSimpleIniA* ini_;
    const std::string& path_;
    std::string message_;
};

// Values that would break the view (a zero scale, a window without pixels,
// radii beyond the dialogs' range) are held to what the program can set.
void holdToRanges(ViewerSettings& s)
{
    // The upper bound is one scale step above the maximum.
    s.scale = std::clamp(s.scale, kViewerScaleMin, kViewerScaleMax + kViewerScaleStep);
    s.z = std::clamp(s.z, 0.0, kCylinderHalfHeightMax);
    for (auto& chart : s.radii) {
        for (double& radius : chart) {
            // Radii are clamped to 0 from below, not to kViewerRadiusMin.
            radius = std::clamp(radius, 0.0, kViewerRadiusMax);
        }
    }
    s.windowWidth = std::clamp(s.windowWidth, 100, 8192);
    s.windowHeight = std::clamp(s.windowHeight, 100, 8192);
    // Pan beyond a few views is of no use and keeps the numbers finite.
    s.panX = std::clamp(s.panX, -100.0, 100.0);
    s.panY = std::clamp(s.panY, -100.0, 100.0);
    s.synastricAspects = std::clamp(s.synastricAspects, 0, 2);
    for (int& mode : s.privateAspects) {
        mode = std::clamp(mode, 0, 2);
    }
    s.houseTextureSize = std::clamp(s.houseTextureSize, -1e6, 1e6);
    s.signTextureSize = std::clamp(s.signTextureSize, -1e6, 1e6);
}

}  // namespace

std::array<double, 7> ViewerSettings::defaultRadii(double bodyRingMin)
{
    // Only the body ring, index 5, is raised to bodyRingMin. For d = 0.1 the minimum is 0.374, so
    // 0.7 stays.
    return {1.4, 1.26, 1.12, 0.98, 0.84, std::max(0.7, bodyRingMin), 0.56};
}

ViewerSettingsReading readViewerSettingsText(std::string_view text, const std::string& path)
{
    CSimpleIniA ini;
    // A text that fails to load leaves the ini empty, which then shows up as a missing
    // CLRBACKGROUND.
    ini.LoadData(text.data(), text.size());
    SettingsReader r(&ini, path);
    ViewerSettings s;
    r.colour("CLRBACKGROUND", s.colours.background);
    for (int i = 0; i < 4; ++i) {
        r.colour(formatString("CLRR%d", i + 1), s.colours.circles[static_cast<std::size_t>(i)]);
    }
    r.colour("CRZD1", s.colours.cuspLines);
    r.colour("CRZD2", s.colours.signLines);
    r.colour("CLRROLL", s.colours.pointerLines);
    r.angle("angle_x", s.angleX);
    r.angle("angle_y", s.angleY);
    r.angle("angle_z", s.angleZ);
    for (int chart = 0; chart < 2; ++chart) {
        for (int ring = 0; ring < 7; ++ring) {
            r.real("CIRCLES", radiusKey(chart, ring), s.radii[static_cast<std::size_t>(chart)][static_cast<std::size_t>(ring)]);
        }
    }
    r.real("LINEAR", "HouseTextureSize", s.houseTextureSize);
    r.real("LINEAR", "ZZTextureSize", s.signTextureSize);
    r.real("LINEAR", "Z", s.z);
    // Gives 22 flags: flag / 11 selects the chart and flag % 11 the flag within it.
    for (int flag = 0; flag < 2 * kShowFlagsPerChart; ++flag) {
        r.flag("SHOW", showKey(flag), s.show[static_cast<std::size_t>(flag / kShowFlagsPerChart)]
                                            [static_cast<std::size_t>(flag % kShowFlagsPerChart)]);
    }
    r.integer("SHOW", "SHOW1", s.synastricAspects);
    r.integer("SHOW", "SHOWASPECTIMAGE1", s.privateAspects[0]);
    r.integer("SHOW", "SHOWASPECTIMAGE2", s.privateAspects[1]);
    r.flag("SHOW", "SHOWVNESHTEXT", s.panels[0]);
    r.flag("SHOW", "SHOWVNUTTEXT", s.panels[1]);
    r.integer("COORDINATES", "WindowLengthX", s.windowWidth);
    r.integer("COORDINATES", "WindowLengthY", s.windowHeight);
    r.real("COORDINATES", "ScaleCoef", s.scale);
    r.real("COORDINATES", "TrX", s.panX);
    r.real("COORDINATES", "TrY", s.panY);
    r.flag("COMMON", "ALLOWHOTKEYS", s.allowHotKeys);
    long long level = 0;
    r.integer("COMMON", "CURCOSMOLEVEL", level);
    // The level is read wide and clamped, so 150 becomes 99.
    s.level = static_cast<int>(std::clamp(level, -1LL, 99LL));

    ViewerSettingsReading reading;
    // A message means no settings are returned at all, and ranges are held only for a complete
    // reading.
    if (!r.message().empty()) {
        reading.message = r.message();
        return reading;
    }
    holdToRanges(s);
    reading.settings = s;
    return reading;
}

ViewerSettingsReading readViewerSettingsFile(const std::string& path)
{
    // Messages name the full path, while the file is read by the path as given.
    const std::string shownPath = fullPath(path);
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        ViewerSettingsReading reading;
        // An unreadable file gets the same message as a file that lacks its first key.
        reading.message = formatString(kMissing, shownPath.c_str(), "COLOR", "CLRBACKGROUND");
        return reading;
    }
    return readViewerSettingsText(*bytes, shownPath);
}

// Each section follows the order of the read. rotate_step and PlanetTextureSize are written even
// though the read skips them. Colours are written as unsigned integers, and reals with six
// decimals.
std::string viewerSettingsText(const ViewerSettings& s)
{
    // Reals as "%f" writes them, whatever the locale.
    const auto real = [](const std::string& key, double value) { return key + "=" + fixedText(value, 6) + "\n"; };
    std::string text = "[COLOR]\n";
    text += formatString("CLRBACKGROUND=%lu\n", static_cast<unsigned long>(s.colours.background));
    for (int i = 0; i < 4; ++i) {
        text += formatString("CLRR%d=%lu\n", i + 1, static_cast<unsigned long>(s.colours.circles[static_cast<std::size_t>(i)]));
    }
    text += formatString("CRZD1=%lu\n", static_cast<unsigned long>(s.colours.cuspLines));
    text += formatString("CRZD2=%lu\n", static_cast<unsigned long>(s.colours.signLines));
    text += formatString("CLRROLL=%lu\n", static_cast<unsigned long>(s.colours.pointerLines));
    text += "[ROTATE]\n" + real("angle_x", s.angleX) + real("angle_y", s.angleY) + real("angle_z", s.angleZ) +
            real("rotate_step", s.rotateStep);
    text += "[CIRCLES]\n";
    for (int chart = 0; chart < 2; ++chart) {
        for (int ring = 0; ring < 7; ++ring) {
            text += real(radiusKey(chart, ring), s.radii[static_cast<std::size_t>(chart)][static_cast<std::size_t>(ring)]);
        }
    }
    text += "[LINEAR]\n" + real("HouseTextureSize", s.houseTextureSize) + real("ZZTextureSize", s.signTextureSize) +
            real("PlanetTextureSize", s.planetTextureSize) + real("Z", s.z);
    text += "[SHOW]\n";
    for (int flag = 0; flag < 2 * kShowFlagsPerChart; ++flag) {
        text += formatString("SHOW%02d=%d\n", flag + 1,
                             s.show[static_cast<std::size_t>(flag / kShowFlagsPerChart)]
                                   [static_cast<std::size_t>(flag % kShowFlagsPerChart)] ? 1 : 0);
    }
    text += formatString("SHOW1=%d\n", s.synastricAspects);
    text += formatString("SHOWASPECTIMAGE1=%d\nSHOWASPECTIMAGE2=%d\n", s.privateAspects[0], s.privateAspects[1]);
    text += formatString("SHOWVNESHTEXT=%d\nSHOWVNUTTEXT=%d\n", s.panels[0] ? 1 : 0, s.panels[1] ? 1 : 0);
    text += "[COORDINATES]\n";
    text += formatString("WindowLengthX=%d\nWindowLengthY=%d\n", s.windowWidth, s.windowHeight);
    text += real("ScaleCoef", s.scale) + real("TrX", s.panX) + real("TrY", s.panY);
    text += "[COMMON]\n";
    text += formatString("ALLOWHOTKEYS=%d\n", s.allowHotKeys ? 1 : 0);
    // The last line ends without a newline.
    text += formatString("CURCOSMOLEVEL=%d", s.level);
    return text;
}

bool writeViewerSettingsFile(const std::string& path, const ViewerSettings& settings)
{
    // The result is whatever writeFileBytes returns.
    return writeFileBytes(path, viewerSettingsText(settings));
}

}  // namespace kelm
