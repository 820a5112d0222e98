#include "texts/entry_editing.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "config/options.h"
#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "texts/catalog.h"
#include "texts/catalog_lines.h"
#include "texts/keyed_entries.h"
#include "texts/report_writer.h"

namespace kelm {
namespace {



void removeFile(const std::string& fileName)
{
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}

std::string linesText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append("\n");
    }
    return text;
}

// Whether a text line is shown justified, as the reports print it: not the
// last line, no "=" or "#" line, the next line continues the paragraph (it
// is neither empty nor indented) and the line is shorter than the width.
bool isJustifiedForEditing(const std::vector<std::string>& text, std::size_t i)
{
    const std::string& line = text[i];
    if (i + 1 >= text.size() || line.starts_with('=') || line.starts_with('#')) {
        return false;
    }
    return continuesParagraph(line, &text[i + 1]);
}

// The catalog entry as the editor shows it: the header and the text in
// UTF-8, the text justified when the option is on.
std::vector<std::string> catalogEntryForEditing(std::string_view oemHeader,
                                                const std::vector<std::string>& oemText)
{
    std::vector<std::string> text;
    for (const std::string& line : oemText) {
        text.push_back(oemToUtf8(line));
    }
    std::vector<std::string> entry{oemToUtf8(oemHeader)};
    for (std::size_t i = 0; i < text.size(); ++i) {
        entry.push_back(justifyTexts() && isJustifiedForEditing(text, i) ? justifyLine(text[i])
                                                                          : text[i]);
    }
    return entry;
}

// The edited entry in the form the catalog stores: its header when the
// first line is one (none: the old header stays), the text lines, with
// the justification undone when the option is on, in cp866.
struct StoredCatalogEntry {
    std::optional<std::string> header;
    std::vector<std::string> body;
};

StoredCatalogEntry catalogEntryFromEditing(std::vector<std::string> edited)
{
    StoredCatalogEntry entry;
    if (!edited.empty() && isEntryStart(edited.front())) {
        entry.header = edited.front();
        edited.erase(edited.begin());
    }
    entry.body = storedEntryLines(std::move(edited));
    const bool undoJustification = justifyTexts();
    auto stored = [&](const std::string& line) {
        return utf8ToOem(undoJustification ? collapseInnerBlanks(line) : line);
    };
    if (entry.header) {
        entry.header = stored(*entry.header);
    }
    for (std::string& line : entry.body) {
        line = stored(line);
    }
    return entry;
}

// The text of the keyed file in the form its entries are edited in: the
// bytes of a catalog (cp866), the UTF-8 text of a notes file ("" when the
// notes file does not exist yet). None when the file cannot be read (a
// catalog silently, as nothing can be edited; notes with a warning).
std::optional<std::string> readKeyedFile(const std::string& keyedFile, EntryEditMode mode)
{
    const auto bytes = readFileBytes(keyedFile);
    if (mode == EntryEditMode::CatalogEntry) {
        return bytes;
    }
    if (bytes) {
        return ansiFileTextToUtf8(*bytes);
    }
    std::error_code error;
    if (std::filesystem::exists(keyedFile, error)) {
        showWarningF(kCannotOpenFile, keyedFile.c_str());
        return std::nullopt;
    }
    return std::string();
}

// The temporary file for the editor: the given name, or a new numbered one.
std::optional<std::string> temporaryFileFor(const std::string& given)
{
    if (!given.empty()) {
        return given;
    }
    auto created = createNumberedTemporaryFile();
    if (!created) {
        uiWarning("tmp");
    }
    return created;
}

// Lets the user edit the lines in the temporary file; the edited lines, or
// none when the editor did not end normally or its file cannot be read.
std::optional<std::vector<std::string>> editInTemporaryFile(const std::string& temporaryFile,
                                                            const std::vector<std::string>& lines)
{
    if (!writeFileOrWarn(temporaryFile, linesText(lines))) {
        return std::nullopt;
    }
    if (platform().runTextEditor(temporaryFile) != 0) {
        return std::nullopt;
    }
    const auto edited = readFileBytes(temporaryFile);
    if (!edited) {
        showWarningF(kCannotOpenFile, temporaryFile.c_str());
        return std::nullopt;
    }
    return splitTextLines(ansiFileTextToUtf8(*edited));
}

// Writes the new text completely beside the keyed file, then renames it over
// the keyed file (atomic), so that the keyed file is either the old one or
// the new one, never a part of either.
bool replaceKeyedFile(const std::string& keyedFile, std::string_view text)
{
    const std::string rebuilt =
        (std::filesystem::path(keyedFile).parent_path() / kRebuiltKeyedFile).string();
    if (!writeFileOrWarn(rebuilt, text)) {
        removeFile(rebuilt);
        return false;
    }
    std::error_code error;
    const auto status = std::filesystem::status(keyedFile, error);
    if (!error && std::filesystem::exists(status)) {
        std::filesystem::permissions(rebuilt, status.permissions(), error);
    }
    std::filesystem::rename(rebuilt, keyedFile, error);
    if (error) {
        showWarningF(kCannotWriteFile, keyedFile.c_str());
        removeFile(rebuilt);
        return false;
    }
    return true;
}

}  // namespace

bool editEntry(const std::string& keyedFile, std::string_view key, EntryEditMode mode,
               const std::string& temporaryFile)
{
    const bool catalog = mode == EntryEditMode::CatalogEntry;
    const auto text = readKeyedFile(keyedFile, mode);
    if (!text) {
        return false;
    }
    const std::string fileKey = catalog ? utf8ToOem(key) : std::string(key);
    const auto lines = linesWithEnds(*text);
    const auto span = findKeyedEntry(lines, fileKey);
    if (!span && catalog) {
        return false;
    }
    std::vector<std::string> entryText;
    if (span) {
        for (std::size_t i = span->header + 1; i < span->end; ++i) {
            entryText.emplace_back(lineWithoutEnd(lines[i]));
        }
    }
    if (catalog) {
        entryText = catalogEntryForEditing(lineWithoutEnd(lines[span->header]), entryText);
    }

    const auto temporary = temporaryFileFor(temporaryFile);
    if (!temporary) {
        return false;
    }
    const auto edited = editInTemporaryFile(*temporary, entryText);
    removeFile(*temporary);
    if (!edited) {
        return false;
    }

    std::string rebuilt;
    if (catalog) {
        const StoredCatalogEntry entry = catalogEntryFromEditing(*edited);
        rebuilt = withKeyedEntry(*text, fileKey, entry.header, entry.body);
    } else {
        rebuilt = withKeyedEntry(*text, fileKey, std::nullopt, storedEntryLines(*edited));
    }
    return replaceKeyedFile(keyedFile, rebuilt);
}

std::optional<std::string> fileHoldingKey(const std::vector<std::string>& files,
                                          std::string_view key)
{
    const std::string oemKey = utf8ToOem(key);
    for (const std::string& file : files) {
        const auto bytes = readFileBytes(file);
        if (bytes && textHoldsKey(*bytes, oemKey)) {
            return file;
        }
    }
    return std::nullopt;
}

bool editCatalogKey(const std::string& sourceCatalog, std::string_view key)
{
    const auto file = fileHoldingKey(catalogSourceFiles(sourceCatalog), key);
    if (!file) {
        showWarning(fillUiText(uiText("FnoI"), {std::string(key)}));
        return false;
    }
    return editEntry(*file, key, EntryEditMode::CatalogEntry);
}

}  // namespace kelm
