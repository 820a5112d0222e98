#pragma once
// What the text window does with a report besides showing it: passing it to
// the export program, and the double-click on a line (editing the catalog
// entry behind a listing line, following a reference to another text).
// Report lines may hold two hidden markers: "@@" and a catalog key at the
// end of a star, asteroid or degree listing line, and "ref=" and a name
// ending at '>' (a reference to another text).

#include <optional>
#include <string>
#include <string_view>

namespace kelm {

// Line kinds of a shown report (ShownReport::lineKind) whose lines lead to
// a catalog entry.
inline constexpr int kDegreeListingLines = 3;
inline constexpr int kAsteroidListingLines = 4;
inline constexpr int kStarListingLines = 5;
// The longest referenced name, in characters.
inline constexpr std::size_t kReferenceMaxChars = 12;
// Export programs that join the lines of a paragraph themselves.
inline constexpr std::string_view kParagraphJoiningProgram = "winword.exe";

// Copies the report to the same name with the extension "txt" and starts the
// export program (the setting NamRed) with it, without waiting. In the copy
// each line loses everything from its first "@@" on and is written followed
// by one blank; a line that begins with a blank starts on a new line. For
// "winword.exe" (the file name, in any case) an empty line starts on a new
// line too and the other lines get no line end, so the lines of a paragraph
// join; for any other program every line ends with LF. False with the
// warning "Не открывается файл %s" when the program does not exist, or the
// report cannot be read or the copy written, or the program does not start.
bool exportReport(const std::string& reportFile);

// The source catalog and key behind a line of a listing window: degree
// listings (3) the key "%03d" of the line's first number (read from its
// second character on) when it is 1..360, in "grad.csr"; asteroid (4) and
// star (5) listings the text after "@@", without trailing blanks, in
// "aster.csr" and "star.csr". None for other line kinds and lines without
// a key.
struct CatalogKeyRef {
    std::string sourceCatalog;
    std::string key;
    bool operator==(const CatalogKeyRef&) const = default;
};
std::optional<CatalogKeyRef> catalogKeyForLine(int lineKind, std::string_view line);

// The name after "ref=" up to '>' (or the end of the line), at most 12
// characters; none when the line holds no reference or the name is empty.
std::optional<std::string> referenceInLine(std::string_view line);

}  // namespace kelm
