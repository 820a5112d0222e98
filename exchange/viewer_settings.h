#pragma once
// The settings of the pair-chart viewer, "settings.ini" in the working
// directory: read at start-up, where every key must be present and every
// value only digits, "." and "-", and written back whole at exit.
//
//   [COLOR]       CLRBACKGROUND, CLRR1..CLRR4, CRZD1, CRZD2, CLRROLL: colours,
//                 red in the low byte
//   [ROTATE]      angle_x, angle_y, angle_z (degrees, read as whole degrees),
//                 rotate_step (written, never read: a run starts with 1)
//   [CIRCLES]     R01..R07, R11..R17: ring radii of the outer and inner chart
//   [LINEAR]      HouseTextureSize, ZZTextureSize (kept), PlanetTextureSize
//                 (written, never read), Z (half the cylinder height)
//   [SHOW]        SHOW01..SHOW22, SHOW1, SHOWASPECTIMAGE1, SHOWASPECTIMAGE2,
//                 SHOWVNESHTEXT, SHOWVNUTTEXT
//   [COORDINATES] WindowLengthX, WindowLengthY, ScaleCoef, TrX, TrY
//   [COMMON]      ALLOWHOTKEYS, CURCOSMOLEVEL

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelm {

inline constexpr const char* kViewerSettingsFile = "settings.ini";

inline constexpr double kViewerRadiusMin = 0.4;
inline constexpr double kViewerRadiusMax = 2.0;
inline constexpr double kCylinderHalfHeightMax = 2.6;  // Z
inline constexpr double kViewerScaleMin = 0.1;
inline constexpr double kViewerScaleMax = 4.0;
inline constexpr double kViewerScaleStep = 0.05;

// What the show flags SHOW01..SHOW11 (outer) and SHOW12..SHOW22 (inner) mean.
enum ShowFlag : int {
    kShowCircle1 = 0, kShowHouseNumbers, kShowCircle2, kShowSigns, kShowCircle3, kShowBodies,
    kShowCircle4, kShowCuspLines, kShowSignLines, kShowPrivateAspects, kShowPointerLines,
    kShowFlagsPerChart
};

// How aspects are drawn: SHOW1, SHOWASPECTIMAGE1, SHOWASPECTIMAGE2.
enum AspectDrawing : int { kAspectsHidden = 0, kAspectLines = 1, kAspectLinesAndSymbols = 2 };

struct ViewerColours {
    std::uint32_t background = 0xFFFFFF;
    std::array<std::uint32_t, 4> circles{0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF};  // blue, green, cyan, red
    std::uint32_t cuspLines = 0xFF00FF;
    std::uint32_t signLines = 0xFF00FF;
    std::uint32_t pointerLines = 0xFF0000;  // blue
};

struct ViewerSettings {
    ViewerColours colours;
    double angleX = 0.0, angleY = 0.0, angleZ = 0.0;  // degrees
    double rotateStep = 1.0;                          // degrees
    // [0] outer, [1] inner chart; radius k of the ring table is [k - 1].
    std::array<std::array<double, 7>, 2> radii{{{1.4, 1.26, 1.12, 0.98, 0.84, 0.7, 0.56},
                                                {1.4, 1.26, 1.12, 0.98, 0.84, 0.7, 0.56}}};
    double houseTextureSize = 0.07;
    double signTextureSize = 0.07;
    double planetTextureSize = 0.07;  // written for the record; computed at run time
    double z = 0.8;                   // half the cylinder height
    std::array<std::array<bool, kShowFlagsPerChart>, 2> show{};
    int synastricAspects = kAspectLines;
    std::array<int, 2> privateAspects{kAspectLines, kAspectLines};
    std::array<bool, 2> panels{true, true};
    int windowWidth = 800, windowHeight = 600;  // client area, pixels
    double scale = 1.0;
    double panX = 0.0, panY = 0.0;
    bool allowHotKeys = true;
    int level = 1;  // 1..4; another value ends the viewer when the aspects are built

    ViewerSettings() { show[0].fill(true), show[1].fill(true); }
    // The circle radii after "Восстановить умолчания" (the body ring at least bodyRingMin).
    static std::array<double, 7> defaultRadii(double bodyRingMin);
};

// The settings, or the message that stops the viewer. The path is the one
// the messages name.
struct ViewerSettingsReading {
    std::optional<ViewerSettings> settings;
    std::string message;
};
ViewerSettingsReading readViewerSettingsText(std::string_view text, const std::string& path);
ViewerSettingsReading readViewerSettingsFile(const std::string& path);

std::string viewerSettingsText(const ViewerSettings& settings);
// Written only when the file can be created; otherwise nothing is saved.
bool writeViewerSettingsFile(const std::string& path, const ViewerSettings& settings);

}  // namespace kelm
