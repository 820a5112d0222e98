/*
 * Loads every picture the viewer uses from fixed relative paths under the program directory into
 * one PairImages value, and builds the message shown when a picture file cannot be read. The load
 * helper stops at the first failure. It records that file's cleaned absolute path, and every later
 * call then returns at once. So images is set only when every file in the order below was read,
 * and failedPath names the first file that was not.
 */
#include "pairview/pair_images.h"

#include <QDir>

namespace kelm {
namespace {

// Pads to two digits with a leading zero, so sign 3 gives "03" and 12 stays "12".
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

PairImagesLoading loadPairImages(const QString& programDirectory)
{
    PairImagesLoading loading;
    PairImages images;
    const QDir directory(programDirectory);
    const auto load = [&](const QString& relative, QImage& image) {
        if (!loading.failedPath.isEmpty()) {
            return;
        }
        // cleanPath removes "." and ".." from the joined path, so the reported path is the plain
        // full path of the file.
        const QString path = QDir::cleanPath(directory.absoluteFilePath(relative));
        if (!image.load(path)) {
            loading.failedPath = path;
        }
    };
    // Bodies, aspects, signs, panel pictures, houses: the order of loading.
    for (int chart = 0; chart < 2; ++chart) {
        for (int body = 0; body < kPairBodyCount; ++body) {
            // The chart index is one-based in the folder name: chart 0 reads planets/1/…, chart 1
            // reads planets/2/….
            load(QStringLiteral("planets/%1/%2.bmp").arg(chart + 1).arg(QLatin1String(pairBodySymbolFile(body))),
                 images.planets[chart][body]);
        }
    }
    for (int symbol = 0; symbol < kAspectSymbolCount; ++symbol) {
        load(QStringLiteral("aspects/%1.bmp").arg(QLatin1String(aspectSymbolFile(symbol))), images.aspects[symbol]);
    }
    for (int chart = 0; chart < 2; ++chart) {
        for (int sign = 1; sign <= 12; ++sign) {
            load(QStringLiteral("signs/%1/%2.bmp").arg(chart + 1).arg(twoDigits(sign)), images.signs[chart][sign - 1]);
        }
    }
    load(QStringLiteral("aspects/cherta.bmp"), images.bar);
    for (int sign = 1; sign <= 12; ++sign) {
        load(QStringLiteral("small/%1.bmp").arg(twoDigits(sign)), images.smallSigns[sign - 1]);
        // House markers use the number without padding (r1 … r12), unlike the small signs' 01 …
        // 12.
        load(QStringLiteral("rt/r%1.bmp").arg(sign), images.houseMarkers[sign - 1]);
    }
    for (int body = 0; body < kPairBodyCount; ++body) {
        load(QStringLiteral("small/%1.bmp").arg(QLatin1String(pairBodySymbolFile(body))), images.smallBodies[body]);
    }
    for (int chart = 0; chart < 2; ++chart) {
        for (int house = 1; house <= 12; ++house) {
            load(QStringLiteral("houses/%1/%2.bmp").arg(chart + 1).arg(twoDigits(house)), images.houses[chart][house - 1]);
        }
    }
    // Any recorded path means at least one picture is missing, so images stays empty.
    if (loading.failedPath.isEmpty()) {
        loading.images = std::move(images);
    }
    return loading;
}

QString pictureFileMessage(const QString& path)
{
    return QStringLiteral("Ошибка при чтении входных данных из файла \"%1\". Файл либо поврежден либо отсутствует. "
                          "Программа прекращает свою работу.")
        .arg(path);
}

}  // namespace kelm
