// Renders the pictures of the pair-chart viewer from the glyphs of the symbol
// font table and the text font into the viewer's image folders:
//   houses/1|2/01..12.bmp, signs/1|2/01..12.bmp, planets/1|2/<body>.bmp
//   (outer chart 1, inner chart 2, each in its own colour), aspects/<name>.bmp
//   (41) and aspects/cherta.bmp, small/01..12.bmp and small/<body>.bmp,
//   rt/r1..r12.bmp.
//
//   make_pair_images --font SYMBOLS.ttf --text-font TEXT.ttf --output DIR
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/wheel/symbol_font_table.h"
#include "exchange/pair_model.h"

namespace {

namespace fs = std::filesystem;
using kelm::glyphs::SymbolKind;

// Panel pictures stand on the panel's key colour, which the viewer leaves out.
const QColor kPanelKey(212, 208, 200);
// Renders the pair-chart viewer's pictures: each one is a glyph or number, centred and scaled into
// a fixed-size image, saved as a 24-bit BMP under the output folder. main reads the options and
// sets the offscreen platform before the QGuiApplication exists. It then loads both fonts through
// Qt's font database, which needs that application object. Glyph text comes from the symbol font
// table: bodies are mapped through kBodyPoints and bodyText, and aspects come from the level-4
// synastric aspect table. Outer-chart pictures are drawn in this blue ink and inner-chart pictures
// in the red one.
const QColor kOuterColour(0, 0, 140);
const QColor kInnerColour(150, 0, 0);

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "make_pair_images: %s\n", message.c_str());
    std::exit(1);
}

// The points index of the body list behind each body of the pair chart.
constexpr int kBodyPoints[kelm::kPairBodyCount] = {1, 2, 3, 4, 5, 6, 7, 13, 8, 9, 10, 11, 16, 15, 15};

// Returns an empty string when the table has no glyph for the kind and number, so render then
// leaves the picture blank on its background.
QString glyphText(SymbolKind kind, int number)
{
    const auto glyph = kelm::glyphs::findSymbol(kind, number);
    return glyph ? QString::fromUtf8(glyph->text.data(), static_cast<qsizetype>(glyph->text.size())) : QString();
}

QString bodyText(int body)
{
    // Toma, the point opposite Lilith, has no glyph of its own: Lilith's, crossed out.
    return body == kelm::kPairToma ? QStringLiteral("\u26B8\u0338") : glyphText(SymbolKind::Body, kBodyPoints[body]);
}

// Only aspects with whole degrees (minutes 0) look up a glyph by their degree count; any other
// aspect, or one whose degrees have no glyph, is drawn as its degrees, so 45°30' prints "45".
QString aspectText(const kelm::CAspectType& type)
{
    const int degrees = type.exact.degrees;
    if (type.exact.minutes == 0) {
        const QString glyph = glyphText(SymbolKind::Aspect, degrees);
        if (!glyph.isEmpty()) {
            return glyph;
        }
    }
    return QString::number(degrees);
}

// Creates the parent folders first, so each subfolder exists before its first picture is saved; a
// failed write ends the program with exit code 1.
void save(const QImage& image, const fs::path& path)
{
    fs::create_directories(path.parent_path());
    if (!image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path.string()), "BMP")) {
        fail("cannot write " + path.string());
    }
}

// Measures the text at a trial size of 100 pixels, then scales that size so the tight bounds fill
// the given share of the tighter side. Example: a glyph 80 wide and 100 high in an 18 by 14 image
// gives min(0.225, 0.14) = 0.14, times 0.8 = 0.112, so the final size is 11 pixels.
QImage render(const QString& family, const QString& text, int width, int height, const QColor& ink,
              const QColor& background, double fill = 0.8)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QFont font(family);
    font.setPixelSize(100);
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    // The max with 1.0 keeps empty or zero-width text from dividing by zero.
    const double scale = fill * std::min(width / std::max(1.0, bounds.width()), height / std::max(1.0, bounds.height()));
    font.setPixelSize(std::max(1, static_cast<int>(100 * scale)));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(ink);
    painter.setFont(font);
    const QRectF glyph = QFontMetricsF(font).tightBoundingRect(text);
    // Measuring again at the final size and shifting by the glyph's centre puts the ink itself,
    // not the font's line box, in the middle of the image.
    painter.drawText(QPointF(width / 2.0, height / 2.0) - glyph.center(), text);
    return image;
}

// Uses the first family the font file registers; a file that loads but names no family yields an
// empty family name.
QString loadFont(const std::string& path)
{
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path));
    if (id < 0) {
        fail("cannot load the font " + path);
    }
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string fontPath, textFontPath;
    fs::path output;
    // Words are read in pairs, so a last word without a value is skipped; if that leaves a setting
    // empty, the usage check below fails.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "--font") {
            fontPath = argv[i + 1];
        } else if (word == "--text-font") {
            textFontPath = argv[i + 1];
        } else if (word == "--output") {
            output = argv[i + 1];
        } else {
            fail("unknown option " + word);
        }
    }
    if (fontPath.empty() || textFontPath.empty() || output.empty()) {
        fail("usage: make_pair_images --font SYMBOLS.ttf --text-font TEXT.ttf --output DIR");
    }
    // Must be set before QGuiApplication is built, so the tool runs on a machine without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString symbols = loadFont(fontPath);
    const QString text = loadFont(textFontPath);

    for (int chart = 1; chart <= 2; ++chart) {
        const QColor ink = chart == 1 ? kOuterColour : kInnerColour;
        const fs::path folder = std::to_string(chart);
        for (int k = 1; k <= 12; ++k) {
            // File names take two digits, so 7 becomes "07.bmp".
            const std::string number = (k < 10 ? "0" : "") + std::to_string(k);
            save(render(text, QString::number(k), 18, 14, ink, Qt::white), output / "houses" / folder / (number + ".bmp"));
            save(render(symbols, glyphText(SymbolKind::Sign, k), 22, 22, ink, Qt::white),
                 output / "signs" / folder / (number + ".bmp"));
        }
        for (int body = 0; body < kelm::kPairBodyCount; ++body) {
            save(render(symbols, bodyText(body), 24, 24, ink, Qt::white),
                 output / "planets" / folder / (std::string(kelm::pairBodySymbolFile(body)) + ".bmp"));
        }
    }
    const auto& level4 = kelm::AspectTable(4, kelm::AspectTableKind::Synastric);
    for (const kelm::CAspectType& type : level4) {
        save(render(symbols, aspectText(type), 16, 16, Qt::black, Qt::white),
             output / "aspects" / (std::string(kelm::aspectSymbolFile(type.symbol)) + ".bmp"));
    }
    // cherta.bmp is a plain grey bar, 120 by 2 pixels, with no glyph.
    QImage bar(120, 2, QImage::Format_RGB32);
    bar.fill(QColor(90, 90, 90));
    save(bar, output / "aspects" / "cherta.bmp");
    for (int k = 1; k <= 12; ++k) {
        const std::string number = (k < 10 ? "0" : "") + std::to_string(k);
        // Small pictures stand on kPanelKey, so the viewer drops their background.
        save(render(symbols, glyphText(SymbolKind::Sign, k), 16, 16, Qt::black, kPanelKey),
             output / "small" / (number + ".bmp"));
        // The rt numbers fill only 0.7 of the image, and their file names have no zero padding: 7
        // gives r7.bmp.
        save(render(text, QString::number(k), 18, 14, QColor(0, 0, 120), Qt::white, 0.7),
             output / "rt" / ("r" + std::to_string(k) + ".bmp"));
    }
    for (int body = 0; body < kelm::kPairBodyCount; ++body) {
        save(render(symbols, bodyText(body), 16, 16, Qt::black, kPanelKey),
             output / "small" / (std::string(kelm::pairBodySymbolFile(body)) + ".bmp"));
    }
    return 0;
}
