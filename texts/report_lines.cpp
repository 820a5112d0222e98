/*
 * Serves the report window's two extra actions. exportReport checks the configured program, reads
 * the report, rewrites it through exportText into a .txt copy beside it, and starts the program on
 * that copy. The program's file name decides whether paragraph lines are joined. catalogKeyForLine
 * and referenceInLine read the hidden markers of a single line, with leadingInteger and
 * keyAfterMarker doing the parsing.
 */
#include "texts/report_lines.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "config/settings.h"
#include "platform/blanks.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "texts/catalog_lines.h"

namespace kelm {
namespace {

constexpr const char* kExportExtension = ".txt";
constexpr int kDegreesInCircle = 360;

// The part of a path after its last '/' or '\\'.
std::string_view programFileName(std::string_view program)
{
    const auto separator = program.find_last_of("/\\");
    return separator == std::string_view::npos ? program : program.substr(separator + 1);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A..Z are folded; other bytes, including non-ASCII letters, must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The report's name with the extension "txt" in place of its own.
std::string exportFileName(const std::string& reportFile)
{
    std::filesystem::path path(reportFile);
    path.replace_extension(kExportExtension);
    return path.string();
}

std::string_view withoutTrailingSpaces(std::string_view text) { return withoutTrailingBlanks(text, " "); }

// The copy of the report for the export program, by the rules of exportReport.
std::string exportText(std::string_view report, bool joinParagraphLines)
{
    std::string copy;
    for (const std::string& line : splitTextLines(report)) {
        // find returns npos when there is no marker, and substr then keeps the whole line.
        const std::string_view visible = std::string_view(line).substr(0, line.find("@@"));
        if (visible.starts_with(' ') || (joinParagraphLines && visible.empty())) {
            copy += '\n';
        }
        // Example when joining: the lines "abc", "def", "", " ghi" give "abc def \n \n ghi ".
        // Without joining, each piece ends with its own LF.
        copy.append(visible).append(" ");
        if (!joinParagraphLines) {
            copy += '\n';
        }
    }
    return copy;
}

// The integer at the start of the text as the C library reads it (blanks and
// a sign before the digits); none without digits or beyond an int.
std::optional<int> leadingInteger(std::string_view text)
{
    // Only blanks and tabs are skipped. A minus sign is left for from_chars, which accepts it but
    // rejects a plus, so the plus is dropped here.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // None when there are no digits or the value is out of int range. Anything after the digits is
    // ignored, so " 45 x" gives 45.
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> keyAfterMarker(std::string_view line)
{
    const auto marker = line.find("@@");
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = withoutTrailingSpaces(line.substr(marker + 2));
    if (key.empty()) {
        return std::nullopt;
    }
    return std::string(key);
}

}  // namespace

bool exportReport(const std::string& reportFile)
{
    const std::string& program = programSettings().editorProgram;
    std::error_code error;
    // The program is checked before the report is read, so a missing program warns with its own
    // name.
    if (program.empty() || !std::filesystem::is_regular_file(program, error)) {
        showWarningF(kCannotOpenFile, program.c_str());
        return false;
    }
    const auto report = readFileBytes(reportFile);
    if (!report) {
        showWarningF(kCannotOpenFile, reportFile.c_str());
        return false;
    }
    const bool joinParagraphLines =
        equalsIgnoringAsciiCase(programFileName(program), kParagraphJoiningProgram);
    const std::string copyName = exportFileName(reportFile);
    // Binary mode keeps the LFs of exportText as written; trunc replaces an earlier copy.
    std::ofstream copy(copyName, std::ios::binary | std::ios::trunc);
    copy << exportText(*report, joinParagraphLines);
    copy.close();
    // Checked after close, so a failed open, write or flush all end here.
    if (!copy) {
        showWarningF(kCannotWriteFile, copyName.c_str());
        return false;
    }
    if (!platform().startExternalProgram(program, copyName)) {
        showWarningF(kCannotOpenFile, program.c_str());
        return false;
    }
    return true;
}

std::optional<CatalogKeyRef> catalogKeyForLine(int lineKind, std::string_view line)
{
    switch (lineKind) {
    case kDegreeListingLines: {
        // The first character is skipped. The empty check avoids substr(1) on an empty view, which
        // would throw.
        const auto degree = leadingInteger(line.substr(line.empty() ? 0 : 1));
        if (!degree || *degree < 1 || *degree > kDegreesInCircle) {
            return std::nullopt;
        }
        char key[8];
        // The value is at most 360 here, so three digits and the terminator fit in key: 45 gives
        // 045.
        std::snprintf(key, sizeof key, "%03d", *degree);
        return CatalogKeyRef{"grad.csr", key};
    }
    case kAsteroidListingLines:
    case kStarListingLines: {
        auto key = keyAfterMarker(line);
        if (!key) {
            return std::nullopt;
        }
        return CatalogKeyRef{lineKind == kStarListingLines ? "star.csr" : "aster.csr",
                             std::move(*key)};
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> referenceInLine(std::string_view line)
{
    constexpr std::string_view kMarker = "ref=";
    const auto marker = line.find(kMarker);
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view name = line.substr(marker + kMarker.size());
    // npos keeps everything to the end of the line.
    name = name.substr(0, name.find('>'));
    if (name.empty()) {
        return std::nullopt;
    }
    return utf8Truncate(name, kReferenceMaxChars);
}

}  // namespace kelm
