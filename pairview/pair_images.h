#pragma once
// The pictures of the viewer, loaded at start-up from the image folders of
// the program directory; every file must be there.

#include <QImage>
#include <QString>

#include <array>
#include <optional>

#include "exchange/pair_model.h"

namespace kelm {

struct PairImages {
    std::array<std::array<QImage, 12>, 2> houses;  // [chart][house - 1]; chart 0 outer
    std::array<std::array<QImage, 12>, 2> signs;   // [chart][sign - 1]
    std::array<std::array<QImage, kPairBodyCount>, 2> planets;
    std::array<QImage, kAspectSymbolCount> aspects;
    QImage bar;  // aspects/cherta
    std::array<QImage, 12> smallSigns;
    std::array<QImage, kPairBodyCount> smallBodies;
    std::array<QImage, 12> houseMarkers;  // rt/r1..r12
};

// The pictures, or the full path of the first that cannot be read.
struct PairImagesLoading {
    std::optional<PairImages> images;
    QString failedPath;
};
PairImagesLoading loadPairImages(const QString& programDirectory);

// The message that ends the viewer when a picture file (full path) cannot be read.
QString pictureFileMessage(const QString& path);

}  // namespace kelm
