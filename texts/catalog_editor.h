#pragma once
// The catalog editor (dialog "RedCsr"): the user picks a source catalog, one
// of the key templates of its CTL block and the values of the template's
// arguments; the key built from them names the entry that is then edited in
// the external editor. The dialog is the shell's; this is what it calls.
//
// The CTL block of a source catalog (cp866) is the run of lines after the
// first "@@" line that lists CTL among its tokens, up to the next "@@" line.
// Its lines of the form
//     =label$format source1 source2 source3
// are the key templates: the label the user sees, a key format with integer
// conversions ("p%02dz%02d") and up to three argument sources, each either
// the name of a UI text list (the user picks an item, the value is its
// position + 1) or AAA (the user types a number, an aspect angle).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

// The source catalogs the editor offers: the UI text list CSR, items
// "display text[file name".
inline constexpr const char* kEditableCatalogList = "CSR";
inline constexpr std::size_t kCatalogFileNameMaxChars = 19;
// The argument source of a typed number.
inline constexpr std::string_view kTypedNumberSource = "AAA";
inline constexpr std::size_t kMaxTemplateSources = 3;
// The temporary file of the catalog editor's round trip through the editor.
inline constexpr const char* kCatalogEditorTemporaryFile = "p.tmp";

struct EditableCatalog {
    std::string displayText;
    std::string sourceFile;  // at most 19 characters
    bool operator==(const EditableCatalog&) const = default;
};

// The items of CSR that name a file (those without '[' are left out).
std::vector<EditableCatalog> editableCatalogs();

struct KeyTemplate {
    std::string label;                 // UTF-8
    std::string keyFormat;
    std::vector<std::string> sources;  // at most three
    bool operator==(const KeyTemplate&) const = default;
};

// The key templates of a source catalog's text (cp866 bytes), in order.
std::vector<KeyTemplate> parseKeyTemplates(std::string_view sourceBytes);
// The key templates of the source catalog; none with the warning
// "Не открывается файл %s" when it cannot be opened.
std::optional<std::vector<KeyTemplate>> readKeyTemplates(const std::string& sourceCatalog);

// What the selection list of one argument source shows: a typed number, or
// the caption (UI text "z" + list name) and the items of the UI text list.
struct TemplateSourceList {
    bool typedNumber = false;
    std::string caption;
    std::vector<std::string> items;
};
TemplateSourceList templateSourceList(std::string_view source);

// The key of the format with the values in order (a list item's position + 1,
// or the typed number). The format is a user-editable text and is never
// handed to printf: it may hold at most three conversions "%d", "%Nd" or
// "%0Nd" (N one or two digits) and "%%", and nothing else after a '%'. None
// for any other format, fewer values than conversions, or a key that cannot
// be a catalog key (empty, holding blanks, or longer than the key buffer).
std::optional<std::string> buildCatalogKey(std::string_view keyFormat, const std::vector<int>& values);

// Edits the key's entry of the source catalog (main file and FILES= parts,
// the first that holds the key) through "p.tmp". When no file holds the key,
// the user is asked (UI text FnoI with the key, caption "Kelmar"); on yes an
// entry line "@<key>" is appended to the main source file and the entry is
// edited there. True when an edited entry was stored.
bool editCatalogEntry(const std::string& sourceCatalog, std::string_view key);

}  // namespace kelm
