/*
 * Reads the key templates of a source catalog's CTL block, turns a template and the user's values
 * into a catalog key, and opens that key's entry in the external editor. parseKeyTemplates finds
 * the block with isTemplateBlockStart and passes each line, converted from cp866 to UTF-8, to
 * parseTemplateLine. buildCatalogKey fills the template's format through formattedInteger rather
 * than printf. editCatalogEntry looks for the key in the catalog's source files; when none holds
 * it and the user agrees, appendKeyLine adds an entry line before the edit.
 */
#include "texts/catalog_editor.h"

#include <fstream>

#include "config/ui_texts.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "texts/catalog.h"
#include "texts/catalog_lines.h"
#include "texts/entry_editing.h"

namespace kelm {
namespace {

constexpr std::string_view kTemplateBlockToken = "CTL";
constexpr std::size_t kMaxConversionWidthDigits = 2;

// A block opens only at a "@@" line whose tokens after the first two characters include CTL
// exactly, so "@@ CTLX" opens no block.
bool isTemplateBlockStart(std::string_view line)
{
    if (!isEntryEnd(line)) {
        return false;
    }
    for (const std::string& token : splitTokens(line.substr(2))) {
        if (token == kTemplateBlockToken) {
            return true;
        }
    }
    return false;
}

// "=label$format sources...": none for lines of another form.
std::optional<KeyTemplate> parseTemplateLine(std::string_view line)
{
    if (!line.starts_with('=')) {
        return std::nullopt;
    }
    const auto dollar = line.find('$');
    if (dollar == std::string_view::npos) {
        return std::nullopt;
    }
    KeyTemplate keyTemplate;
    keyTemplate.label = std::string(line.substr(1, dollar - 1));
    std::vector<std::string> tokens = splitTokens(line.substr(dollar + 1));
    // Without this check a blank right after '$' would make the first source the format, so "=нет
    // формата$ A" is dropped instead.
    if (tokens.empty() || line.substr(dollar + 1).starts_with(' ')) {
        return std::nullopt;  // no format right after '$'
    }
    keyTemplate.keyFormat = tokens.front();
    // Sources beyond the third are dropped, not refused: "%d%d%d%d A B C D" keeps A, B and C.
    for (std::size_t i = 1; i < tokens.size() && keyTemplate.sources.size() < kMaxTemplateSources;
         ++i) {
        keyTemplate.sources.push_back(tokens[i]);
    }
    return keyTemplate;
}

// printf's "%<zero><width>d" of the value.
std::string formattedInteger(int value, int width, bool zeroPadded)
{
    // Widened to long long so that negating the smallest int cannot overflow. Zero padding goes
    // between the sign and the digits, blank padding before the sign: -5 at width 3 gives "-05" or
    // " -5".
    const long long wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    const std::string sign = wide < 0 ? "-" : "";
    const std::size_t length = sign.size() + digits.size();
    const std::size_t padding =
        static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
    if (zeroPadded) {
        return sign + std::string(padding, '0') + digits;
    }
    return std::string(padding, ' ') + sign + digits;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool appendKeyLine(const std::string& sourceCatalog, std::string_view key)
{
    const auto bytes = readFileBytes(sourceCatalog);
    if (!bytes) {
        showWarningF(kCannotOpenFile, sourceCatalog.c_str());
        return false;
    }
    std::string addition;
    // Without this LF, a last line with no line end would run into the new entry line; an empty
    // file gets no leading LF.
    if (!bytes->empty() && bytes->back() != '\n') {
        addition += '\n';
    }
    addition += "@" + utf8ToOem(key) + "\n";
    std::ofstream file(sourceCatalog, std::ios::binary | std::ios::app);
    file << addition;
    file.close();
    if (!file) {
        showWarningF(kCannotWriteFile, sourceCatalog.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::vector<EditableCatalog> editableCatalogs()
{
    std::vector<EditableCatalog> catalogs;
    for (const std::string& item : uiListItems(kEditableCatalogList)) {
        // The display text ends at the first '['. The file name is everything after it, cut to 19
        // characters, so "Длинное[abc...z.csr" names "abcdefghijklmnopqrs".
        const auto bracket = item.find('[');
        if (bracket == std::string::npos) {
            continue;
        }
        catalogs.push_back({item.substr(0, bracket),
                            utf8Truncate(std::string_view(item).substr(bracket + 1),
                                         kCatalogFileNameMaxChars)});
    }
    return catalogs;
}

std::vector<KeyTemplate> parseKeyTemplates(std::string_view sourceBytes)
{
    const std::vector<std::string> lines = splitTextLines(sourceBytes);
    std::size_t i = 0;
    // Without a CTL block, i stops at lines.size() and the ++i below puts it past the end, so no
    // template is read.
    while (i < lines.size() && !isTemplateBlockStart(lines[i])) {
        ++i;
    }
    std::vector<KeyTemplate> templates;
    // Lines that are not "=label$format" templates, comments among them, are skipped. The block
    // ends at the next "@@" line or at the end of the text.
    for (++i; i < lines.size() && !isEntryEnd(lines[i]); ++i) {
        if (auto keyTemplate = parseTemplateLine(oemToUtf8(lines[i]))) {
            templates.push_back(std::move(*keyTemplate));
        }
    }
    return templates;
}

std::optional<std::vector<KeyTemplate>> readKeyTemplates(const std::string& sourceCatalog)
{
    const auto bytes = readFileBytes(sourceCatalog);
    if (!bytes) {
        showWarningF(kCannotOpenFile, sourceCatalog.c_str());
        return std::nullopt;
    }
    return parseKeyTemplates(*bytes);
}

TemplateSourceList templateSourceList(std::string_view source)
{
    TemplateSourceList list;
    if (source == kTypedNumberSource) {
        list.typedNumber = true;
        return list;
    }
    list.caption = uiText("z" + std::string(source));
    list.items = uiListItems(source);
    return list;
}

std::optional<std::string> buildCatalogKey(std::string_view keyFormat, const std::vector<int>& values)
{
    std::string key;
    std::size_t used = 0;
    for (std::size_t i = 0; i < keyFormat.size(); ++i) {
        if (keyFormat[i] != '%') {
            key += keyFormat[i];
            continue;
        }
        std::size_t at = i + 1;
        if (at < keyFormat.size() && keyFormat[at] == '%') {
            key += '%';
            i = at;
            continue;
        }
        const bool zeroPadded = at < keyFormat.size() && keyFormat[at] == '0';
        at += zeroPadded ? 1 : 0;
        int width = 0;
        // At most two width digits: in "%100d" the third digit stands where 'd' must be, so the
        // format is refused.
        for (std::size_t digits = 0;
             digits < kMaxConversionWidthDigits && at < keyFormat.size() && isDigit(keyFormat[at]);
             ++digits, ++at) {
            width = width * 10 + (keyFormat[at] - '0');
        }
        // A trailing '%', any flag other than '0', a length modifier, a fourth conversion or a
        // missing value all end here with none.
        if (at >= keyFormat.size() || keyFormat[at] != 'd' || used >= kMaxTemplateSources ||
            used >= values.size()) {
            return std::nullopt;
        }
        key += formattedInteger(values[used++], width, zeroPadded);
        i = at;
    }
    // The key must fit the key buffer with its terminator, so it can hold at most 39 bytes. It may
    // hold no blank or tab, because an entry line would split it into several keys: "%4d" of 7
    // gives "   7" and is refused.
    if (key.empty() || key.size() >= kCatalogKeyBufferSize ||
        key.find_first_of(" \t") != std::string::npos) {
        return std::nullopt;
    }
    return key;
}

bool editCatalogEntry(const std::string& sourceCatalog, std::string_view key)
{
    auto file = fileHoldingKey(catalogSourceFiles(sourceCatalog), key);
    if (!file) {
        if (!askYesNo(kQuestionCaption, fillUiText(uiText("FnoI"), {std::string(key)})) ||
            !appendKeyLine(sourceCatalog, key)) {
            return false;
        }
        // Searched again so that the entry line just appended is edited in the file that now holds
        // it.
        file = fileHoldingKey(catalogSourceFiles(sourceCatalog), key);
        if (!file) {
            return false;
        }
    }
    return editEntry(*file, key, EntryEditMode::CatalogEntry, kCatalogEditorTemporaryFile);
}

}  // namespace kelm
