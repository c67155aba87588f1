/*
 * Lets four writers set 25 keys each in one preferences file at the same time and then looks for
 * all 100. The work is the same for threads and for forked processes, and each case runs once from
 * nothing and once with an earlier key that must survive. Both tests are needed, as a mutex inside
 * one process does not hold back another, and a lock owned by a process does not separate its
 * threads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/preferences_file.h"
#include "support/temp_dir.h"

namespace velotone::platform {
namespace {

using nlohmann::json;
using testing::TempDir;

constexpr int writers = 4;
constexpr int keys_per_writer = 25;

// Writer 2 and index 7 give "2/7", so no two writers share a key and any key missing later is a
// lost update.
std::string key_of(int writer, int index) { return std::to_string(writer) + "/" + std::to_string(index); }

// Sets this writer's keys one by one, each through a holder of its own;
// 0 when every write succeeded.
int set_own_keys(const std::string& folder, int writer) {
    // The result is an int so that it can also serve as the exit status of a child process. The
    // value comes first in set_preference, and it is the key's own index, which the check
    // afterwards expects.
    for (int index = 0; index < keys_per_writer; ++index) {
        const PreferencesFile holder(folder + "/preferences.json", folder, false);
        if (holder.set_preference(index, key_of(writer, index))) return 1;
    }
    return 0;
}

void expect_every_key(const std::string& folder, const json& before) {
    const PreferencesFile holder(folder + "/preferences.json", folder, false);
    for (const auto& [key, value] : before.items()) EXPECT_EQ(holder.get_preference(key).value(), value) << key;
    for (int writer = 0; writer < writers; ++writer)
        for (int index = 0; index < keys_per_writer; ++index)
            EXPECT_EQ(holder.get_preference(key_of(writer, index)).value(), index) << key_of(writer, index);
}

// Writers that start together, with and without a file already in place,
// keep every key: no update is lost, the first writes included.
const json starting_points[] = {json::object(), json({{"earlier", "kept"}})};

// For the empty starting point the loop sets nothing, so the writers themselves race to create the
// file.
void prepare(const std::string& folder, const json& before) {
    const PreferencesFile holder(folder + "/preferences.json", folder, false);
    for (const auto& [key, value] : before.items()) ASSERT_FALSE(holder.set_preference(value, key));
}

TEST(PreferencesConcurrency, ThreadsSettingDifferentKeysKeepThemAll) {
    for (const json& before : starting_points) {
        TempDir dir;
        const std::string folder = dir.file("container");
        prepare(folder, before);
        std::vector<std::thread> threads;
        // The writer number is captured by value, because the loop changes it while earlier
        // threads are running.
        for (int writer = 0; writer < writers; ++writer)
            threads.emplace_back([&, writer] { EXPECT_EQ(set_own_keys(folder, writer), 0); });
        for (std::thread& thread : threads) thread.join();
        expect_every_key(folder, before);
    }
}

TEST(PreferencesConcurrency, ProcessesSettingDifferentKeysKeepThemAll) {
    for (const json& before : starting_points) {
        TempDir dir;
        const std::string folder = dir.file("container");
        prepare(folder, before);
        std::vector<std::function<int()>> bodies;
        for (int writer = 0; writer < writers; ++writer)
            bodies.push_back([&, writer] { return set_own_keys(folder, writer); });
        // A failed expectation inside a child would not reach this process, so each child reports
        // through its exit status.
        for (const int status : testing::run_in_children_at_once(bodies))
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        expect_every_key(folder, before);
    }
}

}  // namespace
}  // namespace velotone::platform
