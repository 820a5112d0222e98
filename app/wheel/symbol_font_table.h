#pragma once
// The program's symbol font: which character code of the font shows which
// astrological symbol, and the Unicode text the glyph is drawn from. Every
// picture and font made from the symbols takes its glyphs from this one
// table. The glyphs come from the Symbola font (Debian fonts-symbola), which
// holds all of them; symbols without a Unicode character are drawn from a
// short text.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelm::glyphs {

enum class SymbolKind { Sign, HouseNumber, Body, Angle, Lot, Aspect };

struct SymbolGlyph {
    SymbolKind kind;
    int number;               // sign 1..12, house 1..12, body 1..16, aspect angle in degrees
    unsigned char fontCode;   // character code in the symbol font
    std::string_view text;    // UTF-8 text the glyph is drawn from
};

// Bodies 1..16 in the order of the body list: Sun .. Pluto, North Node,
// seven-year point (Selena), Chiron, slow fictitious point (Proserpina),
// Black Moon (Lilith), South Node. Angles: 1 Ascendant, 10 Midheaven, 0 the
// Vertex. Lots: 1 Lot of Fortune, 2 the second lot.
inline constexpr std::array<SymbolGlyph, 57> kSymbolGlyphs{{
    {SymbolKind::Sign, 1, 78, "\u2648"},   {SymbolKind::Sign, 2, 79, "\u2649"},
    {SymbolKind::Sign, 3, 80, "\u264A"},   {SymbolKind::Sign, 4, 81, "\u264B"},
    {SymbolKind::Sign, 5, 82, "\u264C"},   {SymbolKind::Sign, 6, 83, "\u264D"},
    {SymbolKind::Sign, 7, 84, "\u264E"},   {SymbolKind::Sign, 8, 85, "\u264F"},
    {SymbolKind::Sign, 9, 86, "\u2650"},   {SymbolKind::Sign, 10, 87, "\u2651"},
    {SymbolKind::Sign, 11, 88, "\u2652"},  {SymbolKind::Sign, 12, 89, "\u2653"},
    {SymbolKind::HouseNumber, 1, 49, "1"},   {SymbolKind::HouseNumber, 2, 50, "2"},
    {SymbolKind::HouseNumber, 3, 51, "3"},   {SymbolKind::HouseNumber, 4, 52, "4"},
    {SymbolKind::HouseNumber, 5, 53, "5"},   {SymbolKind::HouseNumber, 6, 54, "6"},
    {SymbolKind::HouseNumber, 7, 55, "7"},   {SymbolKind::HouseNumber, 8, 56, "8"},
    {SymbolKind::HouseNumber, 9, 57, "9"},   {SymbolKind::HouseNumber, 10, 58, "10"},
    {SymbolKind::HouseNumber, 11, 59, "11"}, {SymbolKind::HouseNumber, 12, 60, "12"},
    {SymbolKind::Body, 1, 112, "\u2609"},  {SymbolKind::Body, 2, 113, "\u263D"},
    {SymbolKind::Body, 3, 114, "\u263F"},  {SymbolKind::Body, 4, 115, "\u2640"},
    {SymbolKind::Body, 5, 116, "\u2642"},  {SymbolKind::Body, 6, 117, "\u2643"},
    {SymbolKind::Body, 7, 118, "\u2644"},  {SymbolKind::Body, 8, 119, "\u2645"},
    {SymbolKind::Body, 9, 120, "\u2646"},  {SymbolKind::Body, 10, 121, "\u2647"},
    {SymbolKind::Body, 11, 92, "\u260A"},  {SymbolKind::Body, 12, 95, "\u25CB"},
    {SymbolKind::Body, 13, 90, "\u26B7"},  {SymbolKind::Body, 14, 91, "P"},
    {SymbolKind::Body, 15, 94, "\u26B8"},  {SymbolKind::Body, 16, 93, "\u260B"},
    {SymbolKind::Angle, 1, 108, "Asc"},    {SymbolKind::Angle, 10, 110, "MC"},
    {SymbolKind::Angle, 0, 29, "Vx"},
    {SymbolKind::Lot, 1, 26, "\u2297"},    {SymbolKind::Lot, 2, 27, "\u2295"},
    {SymbolKind::Aspect, 0, 65, "\u260C"},   {SymbolKind::Aspect, 30, 66, "\u26BA"},
    {SymbolKind::Aspect, 36, 67, "\u22A5"},  {SymbolKind::Aspect, 45, 68, "\u2220"},
    {SymbolKind::Aspect, 60, 69, "\u26B9"},  {SymbolKind::Aspect, 72, 70, "Q"},
    {SymbolKind::Aspect, 90, 71, "\u25A1"},  {SymbolKind::Aspect, 120, 72, "\u25B3"},
    {SymbolKind::Aspect, 135, 73, "\u26BC"}, {SymbolKind::Aspect, 144, 74, "bQ"},
    {SymbolKind::Aspect, 150, 75, "\u26BB"}, {SymbolKind::Aspect, 180, 76, "\u260D"},
}};

inline constexpr std::optional<SymbolGlyph> findSymbol(SymbolKind kind, int number)
{
    for (const SymbolGlyph& glyph : kSymbolGlyphs) {
        if (glyph.kind == kind && glyph.number == number) {
            return glyph;
        }
    }
    return std::nullopt;
}

}  // namespace kelm::glyphs
