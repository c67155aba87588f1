// Measures what a writer of the film catalogue killed at random moments
// leaves to the next instance. Each round forks a writer (the profile
// fetcher's part: a writable storage storing one new stock after another,
// saying so after each commit), kills it with SIGKILL after a random 0 to
// 60 ms, then opens the catalogue read-only as a new plug-in instance does
// and lists it. Printed at the end: the rounds, those that left a hot
// journal, those in which the new instance listed no stock, the committed
// stocks missing from the file, and the integrity checks that passed.
//
//   catalogue_kill_rounds [rounds (200)] [seed (40)]
//
// Not a test: a measurement, run by hand.

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "base/error.h"
#include "film/fixtures.h"
#include "film/profile_storage.h"

namespace {

using velotone::platform::film::Profile;
using velotone::platform::film::ProfileStorage;
using velotone::platform::film::fixtures::item;

// The writer: stores "r<round>-<n>" for n = 0, 1, ... with its profile file,
// writing each id and a newline to `acknowledged` once committed.
[[noreturn]] void write_until_killed(const std::string& container, int round, int acknowledged) {
    ProfileStorage storage(container, false);
    for (int n = 0;; ++n) {
        const Profile stock = item(velotone::string_format("r%d-%d", round, n));
        std::ofstream(container + stock.local_path) << "profile";
        if (storage.update_profile(stock, false)) continue;
        const std::string line = stock.id + "\n";
        if (write(acknowledged, line.data(), line.size()) != ssize_t(line.size())) _exit(1);
    }
}

// Whether the writer left a journal that SQLite rolls back: a plain
// read-only connection meets it.
bool hot_journal(const std::string& db_path) {
    sqlite3* db = nullptr;
    bool hot = false;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        hot = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK &&
              sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
    sqlite3_close(db);
    return hot;
}

// The first column of every row of `sql`, on a connection that may write
// (and so rolls a hot journal back first); SQLite's message on a failure.
std::set<std::string> first_column(const std::string& db_path, const char* sql) {
    sqlite3* db = nullptr;
    std::set<std::string> values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    if (sqlite3_errcode(db) != SQLITE_OK && sqlite3_errcode(db) != SQLITE_DONE) values = {sqlite3_errmsg(db)};
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned seed = argc > 2 ? unsigned(std::atoi(argv[2])) : 40u;
    const std::filesystem::path container =
        std::filesystem::temp_directory_path() / ("velotone-kill-rounds-" + std::to_string(getpid()));
    std::filesystem::create_directories(container / "LUTs" / "film");
    const std::string db_path = (container / "film_profiles_1_4.db").string();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_us(0, 60000);

    std::set<std::string> committed;
    int hot = 0, listed_none = 0, missing = 0, intact = 0;
    for (int round = 0; round < rounds; ++round) {
        int acknowledged[2];
        if (pipe(acknowledged) != 0) return 1;
        const pid_t writer = fork();
        if (writer == 0) {
            close(acknowledged[0]);
            write_until_killed(container.string(), round, acknowledged[1]);
        }
        close(acknowledged[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        std::string ids;
        char buffer[4096];
        for (ssize_t got; (got = read(acknowledged[0], buffer, sizeof buffer)) > 0;) ids.append(buffer, size_t(got));
        close(acknowledged[0]);
        for (std::size_t start = 0, end; (end = ids.find('\n', start)) != std::string::npos; start = end + 1)
            committed.insert(ids.substr(start, end - start));

        hot += hot_journal(db_path);
        const ProfileStorage instance(container.string(), true);
        if (!committed.empty() && instance.get_profile_ids(-1).empty()) ++listed_none;
        // Then as a writer would find the file.
        intact += first_column(db_path, "PRAGMA integrity_check") == std::set<std::string>{"ok"};
        const std::set<std::string> stored = first_column(db_path, "SELECT id FROM profiles");
        for (const std::string& id : committed) missing += !stored.count(id);
    }
    std::printf("rounds %d, seed %u\n", rounds, seed);
    std::printf("rounds leaving a hot journal: %d\n", hot);
    std::printf("rounds in which a new instance listed no stock: %d\n", listed_none);
    std::printf("committed stocks: %zu, missing from the file (summed over rounds): %d\n", committed.size(), missing);
    std::printf("integrity_check ok: %d of %d\n", intact, rounds);
    std::filesystem::remove_all(container);
    return 0;
}
