// Card database storage against SQLite on the same work: 100 000 chart cards
// inserted under ascending serial keys (as new charts get them), each looked
// up once in a shuffled order, and the whole database listed sorted by the
// birth date. SQLite gets a table with the key as TEXT PRIMARY KEY and one
// column per field, all inserts in one transaction, and the date sort as an
// ORDER BY over the date text turned into year-month-day, since the card
// listing also works the date out of the text of field 3 while it lists.
//
// Every phase reports cards per second of CPU time (user and system time of
// the thread, so the system calls of both count, while a busy machine's
// waiting does not); the run ends with the ratios (card database / SQLite,
// above 1 = faster than SQLite).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "db/card_database.h"

namespace {

// Every phase uses this many cards; the two list benchmarks also check it as the expected row
// count, and setCardsPerSecond multiplies by it.
constexpr int kCards = 100000;

// Formats a serial as '.' plus at least six zero-padded digits, e.g. 42 gives ".000042", so byte
// order matches serial order up to 999999. The top serial 100000 gives ".100000", which still
// sorts after ".099999".
std::string cardKey(int serial)
{
    char key[16];
    std::snprintf(key, sizeof key, ".%06d", serial);
    return key;
}

// A chart card as the chart dialog writes it (fields 2..9, 16, 17).
kelm::CardFields chartCard(int serial)
{
    // The generator is seeded with the serial, so a card's fields are the same in every run and in
    // both databases.
    std::mt19937 random(static_cast<unsigned>(serial));
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    char date[16];
    // Days run only 1..28, so every date exists in any month. The DD.MM.YYYY layout is what the
    // SQLite ORDER BY substr offsets expect.
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", pick(1, 28), pick(1, 12), pick(1900, 2020));
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:00", pick(0, 23), pick(0, 59));
    kelm::CardFields fields;
    fields[1] = cardKey(serial);
    fields[2] = "Person " + std::to_string(serial);
    fields[3] = date;
    fields[4] = time;
    // Truncating division gives whole degrees from -60 to 70, followed by two digits from 10 to 59
    // after the point.
    fields[5] = std::to_string(pick(-6000, 7000) / 100) + "." + std::to_string(pick(10, 59));
    fields[6] = std::to_string(pick(-17000, 17000) / 100) + "." + std::to_string(pick(10, 59));
    fields[7] = "Town " + std::to_string(pick(1, 5000));
    // The zone is whole hours from -12 to 12, written with ".00".
    fields[8] = std::to_string(pick(-12, 12)) + ".00";
    fields[9] = "comment";
    fields[16] = std::to_string(pick(0, 1));
    fields[17] = "0";
    return fields;
}

const std::vector<kelm::CardFields>& cards()
{
    // The list is built once, on first call, and kept for the program's life. Each insert
    // benchmark calls cards() before its loop so that building the list is not timed.
    static const std::vector<kelm::CardFields> all = [] {
        std::vector<kelm::CardFields> list;
        list.reserve(kCards);
        for (int serial = 1; serial <= kCards; ++serial) {
            list.push_back(chartCard(serial));
        }
        return list;
    }();
    return all;
}

const std::vector<std::string>& shuffledKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> list;
        for (int serial = 1; serial <= kCards; ++serial) {
            list.push_back(cardKey(serial));
        }
        // The fixed seed gives the same lookup order in every run and for both databases.
        std::shuffle(list.begin(), list.end(), std::mt19937(2024));
        return list;
    }();
    return keys;
}

const std::string& workDirectory()
{
    static const std::string path = [] {
        // mkdtemp replaces the trailing XXXXXX in place inside the string's buffer. It yields a
        // fresh directory per run, which main removes at the end.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelm-db-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern;
    }();
    return path;
}

void setCardsPerSecond(benchmark::State& state)
{
    // kIsRate divides the count by the measured time. With three iterations the count is 300 000
    // cards.
    state.counters["cards_per_second"] = benchmark::Counter(
        static_cast<double>(kCards) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------------------
// Card database.

const std::string kCardBase = "cards";

std::string cardBasePath() { return workDirectory() + "/" + kCardBase; }

void fillCardDatabase()
{
    // Both files are removed so that each timed fill starts from an empty database and does not
    // add to the previous one.
    std::filesystem::remove(cardBasePath() + ".btr");
    std::filesystem::remove(cardBasePath() + ".bod");
    if (kelm::createDatabase(cardBasePath()) != 0 ||
        kelm::openDatabase(cardBasePath(), kelm::DatabaseMode::Write) != 0) {
        std::abort();
    }
    // Cards are written in ascending key order, the order in which serial keys are handed out.
    for (const auto& card : cards()) {
        if (kelm::writeCard(card[1], card) != 0) {
            std::abort();
        }
    }
    // The database is closed after each fill; the lookup and list phases open it again themselves.
    kelm::closeDatabase();
}

void BM_CardDatabaseInsert(benchmark::State& state)
{
    cards();
    for (auto _ : state) {
        fillCardDatabase();
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_CardDatabaseInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void ensureCardDatabase()
{
    // The database is filled only when the .bod file is absent. A lookup or list phase run without
    // Insert still has data, and after Insert it reuses the last fill.
    if (!std::filesystem::exists(cardBasePath() + ".bod")) {
        fillCardDatabase();
    }
}

void BM_CardDatabaseLookup(benchmark::State& state)
{
    ensureCardDatabase();
    const auto& keys = shuffledKeys();
    kelm::CardFields fields;
    for (auto _ : state) {
        // Opening and closing sit inside the timed loop, as does the SQLite connection in
        // BM_SqliteLookup.
        kelm::openDatabase(cardBasePath(), kelm::DatabaseMode::Read);
        for (const auto& key : keys) {
            // Any key that cannot be read aborts the run, so a short or damaged database cannot
            // pass as fast.
            if (!kelm::readCard(key, fields)) {
                std::abort();
            }
        }
        kelm::closeDatabase();
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_CardDatabaseLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CardDatabaseListByDate(benchmark::State& state)
{
    ensureCardDatabase();
    for (auto _ : state) {
        kelm::openDatabase(cardBasePath(), kelm::DatabaseMode::Read);
        // BM_SqliteListByDate matches this call with a key range from '.' up to '/' and a sort on
        // the date in field 3.
        const auto list = kelm::listCards(".", 3);
        kelm::closeDatabase();
        if (list.size() != static_cast<std::size_t>(kCards)) {
            std::abort();
        }
        benchmark::DoNotOptimize(list.data());
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_CardDatabaseListByDate)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------
// SQLite.

class Sqlite {
public:
    // Any open failure aborts, since no phase can go on without the file.
    explicit Sqlite(const std::string& fileName)
    {
        if (sqlite3_open(fileName.c_str(), &db_) != SQLITE_OK) {
            std::abort();
        }
    }
    // Copying is deleted so that one connection is never closed twice.
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    void execute(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db_));
            std::abort();
        }
    }
    // The caller owns the returned statement and must finalize it before this object's destructor
    // closes the connection.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
            std::abort();
        }
        return statement;
    }

private:
    sqlite3* db_ = nullptr;
};

// The card fields stored after the key, in column order 2..11. The lookup reads them back in the
// same order.
constexpr int kSqlFields[] = {2, 3, 4, 5, 6, 7, 8, 9, 16, 17};

std::string sqliteFile() { return workDirectory() + "/cards.sqlite"; }

void fillSqlite()
{
    // The old file is removed so that CREATE TABLE meets no existing table.
    std::filesystem::remove(sqliteFile());
    Sqlite db(sqliteFile());
    db.execute("CREATE TABLE cards (key TEXT PRIMARY KEY, name TEXT, date TEXT, time TEXT, "
               "latitude TEXT, longitude TEXT, place TEXT, zone TEXT, comment TEXT, "
               "sex TEXT, kind TEXT)");
    db.execute("BEGIN");
    sqlite3_stmt* insert = db.prepare("INSERT INTO cards VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    for (const auto& card : cards()) {
        // SQLITE_STATIC makes SQLite use the text without copying it. The strings stay alive
        // because cards() holds them in static storage.
        sqlite3_bind_text(insert, 1, card[1].data(), static_cast<int>(card[1].size()), SQLITE_STATIC);
        int column = 2;
        for (const int field : kSqlFields) {
            const std::string& text = card[static_cast<std::size_t>(field)];
            sqlite3_bind_text(insert, column++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::abort();
        }
        // Resetting lets the one prepared statement be reused for each row; the next card's binds
        // replace the old values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.execute("COMMIT");
}

void BM_SqliteInsert(benchmark::State& state)
{
    cards();
    for (auto _ : state) {
        fillSqlite();
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void ensureSqlite()
{
    if (!std::filesystem::exists(sqliteFile())) {
        fillSqlite();
    }
}

void BM_SqliteLookup(benchmark::State& state)
{
    ensureSqlite();
    const auto& keys = shuffledKeys();
    kelm::CardFields fields;
    for (auto _ : state) {
        // A new connection per iteration matches the open and close inside BM_CardDatabaseLookup's
        // loop.
        Sqlite db(sqliteFile());
        sqlite3_stmt* select = db.prepare("SELECT * FROM cards WHERE key = ?");
        for (const auto& key : keys) {
            // SQLITE_STATIC is enough here because shuffledKeys() holds its strings for the whole
            // program.
            sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(select) != SQLITE_ROW) {
                std::abort();
            }
            // Copy the fields out, as a card read does.
            fields[1].assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            // Column 0 holds the key, so the fields start at result column 1.
            int column = 1;
            for (const int field : kSqlFields) {
                fields[static_cast<std::size_t>(field)].assign(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, column++)));
            }
            sqlite3_reset(select);
        }
        sqlite3_finalize(select);
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_SqliteLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SqliteListByDate(benchmark::State& state)
{
    ensureSqlite();
    for (auto _ : state) {
        Sqlite db(sqliteFile());
        // For "05.11.1987", substr(date,7,4) is "1987", substr(date,4,2) is "11" and
        // substr(date,1,2) is "05" (1-based). The key breaks ties between equal dates. '/' is the
        // byte after '.', so the range keeps exactly the keys that begin with '.'.
        sqlite3_stmt* select = db.prepare(
            "SELECT key, date FROM cards WHERE key >= '.' AND key < '/' "
            "ORDER BY substr(date, 7, 4), substr(date, 4, 2), substr(date, 1, 2), key");
        std::vector<std::string> list;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Each row's text is copied into a string of its own, so the timing includes moving
            // results out of SQLite.
            list.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))) +
                           '\x01' + reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        }
        sqlite3_finalize(select);
        // A wrong row count aborts the run.
        if (list.size() != static_cast<std::size_t>(kCards)) {
            std::abort();
        }
        benchmark::DoNotOptimize(list.data());
    }
    setCardsPerSecond(state);
}
BENCHMARK(BM_SqliteListByDate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Console output plus the ratio of each phase to SQLite's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            // Rates are kept under each benchmark's full name, and the normal console output
            // follows.
            const auto rate = run.counters.find("cards_per_second");
            if (rate != run.counters.end()) {
                cardsPerSecond_[run.benchmark_name()] = rate->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Registered names carry the "/iterations:3" suffix that Iterations(3) adds. A ratio above
        // 1 means the card database was faster; a phase missing from either side is skipped.
        for (const char* phase : {"Insert", "Lookup", "ListByDate"}) {
            const auto ours = cardsPerSecond_.find(std::string("BM_CardDatabase") + phase + "/iterations:3");
            const auto sqlite = cardsPerSecond_.find(std::string("BM_Sqlite") + phase + "/iterations:3");
            if (ours != cardsPerSecond_.end() && sqlite != cardsPerSecond_.end()) {
                std::printf("%-10s card database %10.0f cards/s, SQLite %10.0f cards/s, ratio %.2f\n",
                            phase, ours->second, sqlite->second, ours->second / sqlite->second);
            }
        }
    }

private:
    std::map<std::string, double> cardsPerSecond_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing. If no benchmark ran,
    // workDirectory() first creates the directory that this call then removes.
    std::filesystem::remove_all(workDirectory(), ignored);
    return 0;
}
