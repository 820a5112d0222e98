#pragma once
// Editing one entry of a keyed text file through the external text editor:
// the entries of the source catalogs (from the catalog editor and from the
// double-click on a listing line) and the notes of the chart cards.
//
// The entry goes into a temporary file, the editor ("textvw", through the
// platform) edits it while the program waits, and the keyed file is rebuilt
// beside it ("p2.tmp") with the edited entry in place of the old one and
// renamed over it, so a failure at any step leaves the keyed file as it was.
// A rebuilt source catalog is newer than its index, so the next opening of
// the catalog compiles it again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

// The rebuilt keyed file before it replaces the old one (in the keyed file's
// directory).
inline constexpr const char* kRebuiltKeyedFile = "p2.tmp";

enum class EntryEditMode {
    // An entry of a source catalog (cp866). The temporary file holds the
    // entry's "@" line and its text in UTF-8, the text justified to 72
    // columns when the option "Выравнивание текстов" is on (and the
    // justification undone again before storing). A key no "@" line names
    // edits nothing.
    CatalogEntry = 0,
    // The notes of a chart card in the notes file of a database (UTF-8; read
    // as cp1251 when it is not UTF-8, and then written back as UTF-8). The
    // temporary file holds the text alone; the file is created when missing
    // and an entry "@<key>" is appended when no entry names the key.
    Notes = 1,
};

// Edits the key's entry of the keyed file; the key in UTF-8. The temporary
// file is a new "r%04d.tmp" unless a name is given. True when the edited
// entry was stored. Nothing is stored (the keyed file stays byte for byte as
// it was) when the entry is not there (catalog mode), the editor cannot be
// started or does not end with status 0, or a file cannot be read or
// written (warnings shown). The temporary file is removed in every case.
//
// Stored are the edited lines up to the last one that holds more than
// blanks. In catalog mode a first line that is an "@" line becomes the new
// header (the keys may be edited); when the first line is not one, the old
// header stays, so the text never joins the entry before it. Any other line
// that begins with '@' gets a blank in front: it would otherwise open an
// entry of its own and take over the lines after it.
bool editEntry(const std::string& keyedFile, std::string_view key, EntryEditMode mode,
               const std::string& temporaryFile = {});

// The first of the files (cp866 source files, in order) with an "@" line
// that names the key (UTF-8); none when no file holds it.
std::optional<std::string> fileHoldingKey(const std::vector<std::string>& files,
                                          std::string_view key);

// Edits the key's entry of the source catalog (the main file or one of its
// FILES= parts, the first that holds the key). When none holds it: the
// warning of the UI text FnoI with the key, and false.
bool editCatalogKey(const std::string& sourceCatalog, std::string_view key);

}  // namespace kelm
