// Renders the aspect pictures "asp-p/N.bmp" (N: the whole degrees of the
// aspect angle) for every aspect angle of the given orb files, from the glyphs
// of the symbol font table. The chart texts take an aspect as known exactly
// when its picture exists, so an orb file angle without a symbol fails the
// build instead of silently losing its texts.
//
//   make_aspect_pictures --font FONT.ttf --output DIR ORBFILE...

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chart/orb_set.h"
#include "platform/file_io.h"
#include "app/wheel/symbol_font_table.h"

namespace {

// Reads every orb file named on the command line, gathers the whole degrees of their aspect angles
// into one sorted set, and for each degree draws the aspect symbol from the symbol font table,
// using the given font, into a square BMP of kPicturePixels on a side named after the degree. main
// parses the options and loads the font through Qt's font database before touching any orb file.
// Every failure goes through fail, which prints to stderr and exits with status 1, so a build step
// running the tool stops at the first missing symbol or unwritable picture.
constexpr int kPicturePixels = 48;

struct Options {
    std::string fontPath;
    std::filesystem::path outputDirectory;
    std::vector<std::string> orbFiles;
};

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "make_aspect_pictures: %s\n", message.c_str());
    std::exit(1);
}

// Any word that is not --font or --output followed by a value becomes an orb file name. The run is
// refused unless the font, the output directory and at least one orb file are all given.
Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--font" && i + 1 < argc) {
            options.fontPath = argv[++i];
        } else if (word == "--output" && i + 1 < argc) {
            options.outputDirectory = argv[++i];
        } else {
            options.orbFiles.push_back(word);
        }
    }
    if (options.fontPath.empty() || options.outputDirectory.empty() || options.orbFiles.empty()) {
        fail("usage: make_aspect_pictures --font FONT.ttf --output DIR ORBFILE...");
    }
    return options;
}

// The whole degrees of the aspect angles of an orb file's entries.
std::set<int> aspectDegrees(const std::string& orbFile)
{
    const std::optional<std::string> text = kelm::readFileBytes(orbFile);
    if (!text) {
        fail("cannot read " + orbFile);
    }
    std::set<int> degrees;
    for (const kelm::OrbEntry& entry : kelm::parseOrbFileText(*text)) {
        degrees.insert(static_cast<int>(std::floor(entry.angle)));
    }
    return degrees;
}

// The text is measured at 100 pixels and rescaled so its larger side fills 80% of the picture: a
// glyph 60 wide and 40 high gets scale 0.8*48/60 = 0.64 and is drawn at 64 pixels. drawText places
// the baseline origin at the given point, so the box is measured again at the final size and its
// centre is moved onto the picture's middle.
QImage renderGlyph(const QString& family, const QString& text)
{
    QImage image(kPicturePixels, kPicturePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(family);
    font.setPixelSize(100);
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    const double scale = 0.8 * kPicturePixels / std::max(bounds.width(), bounds.height());
    font.setPixelSize(std::max(1, static_cast<int>(100 * scale)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(font);
    const QRectF glyph = QFontMetricsF(font).tightBoundingRect(text);
    const QPointF centre(kPicturePixels / 2.0, kPicturePixels / 2.0);
    painter.drawText(centre - glyph.center(), text);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    // The offscreen platform must be chosen before QGuiApplication is built, so the tool can
    // render without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const Options options = parseOptions(argc, argv);

    // addApplicationFont returns -1 when the file cannot be loaded. The first family the file
    // registers is used for every picture.
    const int fontId = QFontDatabase::addApplicationFont(QString::fromStdString(options.fontPath));
    if (fontId < 0 || QFontDatabase::applicationFontFamilies(fontId).isEmpty()) {
        fail("cannot load the font " + options.fontPath);
    }
    const QString family = QFontDatabase::applicationFontFamilies(fontId).front();

    std::set<int> degrees;
    for (const std::string& orbFile : options.orbFiles) {
        // merge moves each file's degrees into the shared set, so a degree found in several files
        // gives one picture.
        degrees.merge(aspectDegrees(orbFile));
    }
    std::filesystem::create_directories(options.outputDirectory);
    for (const int degree : degrees) {
        // Degrees come in ascending order, so a degree without a symbol stops the run after the
        // pictures of lower degrees are already written.
        const auto symbol = kelm::glyphs::findSymbol(kelm::glyphs::SymbolKind::Aspect, degree);
        if (!symbol) {
            fail("no aspect symbol for the angle " + std::to_string(degree) +
                 " of the shipped orb files");
        }
        const QString text = QString::fromUtf8(symbol->text.data(),
                                               static_cast<qsizetype>(symbol->text.size()));
        const std::filesystem::path picture =
            options.outputDirectory / (std::to_string(degree) + ".bmp");
        if (!renderGlyph(family, text).save(QString::fromStdString(picture.string()), "BMP")) {
            fail("cannot write " + picture.string());
        }
    }
    return 0;
}
