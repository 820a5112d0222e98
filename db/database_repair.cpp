/*
 * Builds a new card database from the cards still readable in a damaged database's data file,
 * without using its index. repairDatabase first checks that no database is open, that the data
 * file reads and that the target name is free. It then creates and opens the target for writing,
 * writes each key's first card, closes it and copies the notes file beside it. All losses and
 * failures collect in DatabaseRepair::problems, which repairReport turns into text for the user.
 */
#include "db/database_repair.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "db/card_database.h"
#include "db/chart_cards.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

// True when either the data file or the index file of that base name exists. The error_code
// overloads return false on a filesystem error instead of throwing.
bool databaseExists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(name + kDatabaseExtension, error) ||
           std::filesystem::exists(name + kIndexExtension, error);
}

}  // namespace

std::string repairedDatabaseName(const std::string& name)
{
    std::string candidate = name + "_r";
    // Tries name_r, then name_r2, name_r3 and so on, until no file of either kind exists.
    for (int number = 2; databaseExists(candidate); ++number) {
        candidate = name + "_r" + std::to_string(number);
    }
    return candidate;
}

DatabaseRepair repairDatabase(const std::string& name, const std::string& newName)
{
    DatabaseRepair repair;
    // The name is settled first, so even a refused repair reports where it would have written.
    repair.newName = newName.empty() ? repairedDatabaseName(name) : newName;
    if (databaseMode() != DatabaseMode::Closed) {
        repair.problems.push_back("открыта другая база данных");
        return repair;
    }
    const DataFileReading reading = readDataFileCards(name);
    if (!reading.opened) {
        repair.problems.push_back(formatString("не читается файл %s%s", name.c_str(), kDatabaseExtension));
        return repair;
    }
    // Losses found while reading come first in problems, ahead of any from writing.
    repair.problems = reading.problems;
    if (databaseExists(repair.newName)) {
        repair.problems.push_back("база данных " + repair.newName + " уже есть");
        return repair;
    }
    if (createDatabase(repair.newName) != 0 || openDatabase(repair.newName, DatabaseMode::Write) != 0) {
        repair.problems.push_back("не создаётся база данных " + repair.newName);
        return repair;
    }
    std::set<std::string> written;
    // Cards are written in reading order, so the first card under a key wins and later ones are
    // reported with their block.
    for (const DataFileCard& card : reading.cards) {
        if (written.contains(card.key)) {
            repair.problems.push_back(
                formatString("блок %d: вторая карточка с ключом %s не перенесена", card.block, card.key.c_str()));
            continue;
        }
        if (writeCard(card.key, card.fields) != 0) {
            repair.problems.push_back(
                formatString("блок %d: карточка %s не записывается", card.block, card.key.c_str()));
            continue;
        }
        written.insert(card.key);
        ++repair.saved;
    }
    // Closed before the notes copy, whatever that copy's outcome, so no database is left open.
    closeDatabase();
    std::error_code error;
    const std::string notes = name + kNotesExtension;
    if (std::filesystem::exists(notes, error) &&
        !std::filesystem::copy_file(notes, repair.newName + kNotesExtension, error)) {
        repair.problems.push_back("не копируется файл заметок " + notes);
    }
    // done means only that the new database was written; problems may still list lost cards or a
    // failed notes copy.
    repair.done = true;
    return repair;
}

std::string repairReport(const std::string& name, const DatabaseRepair& repair)
{
    std::string report;
    if (repair.done) {
        report = formatString("Из базы данных %s перенесено карточек: %d, в новую базу данных %s.\n"
                              "Файлы базы данных %s не изменены.\n",
                              name.c_str(), repair.saved, repair.newName.c_str(), name.c_str());
    } else {
        report = formatString("База данных %s не восстановлена.\n", name.c_str());
    }
    if (repair.problems.empty()) {
        report += "Потерь нет.\n";
    } else {
        report += "Не перенесено:\n";
        for (const std::string& problem : repair.problems) {
            report += "  " + problem + "\n";
        }
    }
    return report;
}

}  // namespace kelm
