/*
 * Checks what a PreferencesFile reads, writes and refuses, by comparing its answers with the bytes
 * on disk. The fixture makes a new holder for each call, so nothing can be answered from memory
 * and the file carries the state between steps. A recurring rule is that a file which cannot be
 * understood or opened makes the operation fail and is left as it was. Tests that need another
 * user, a size limit or a killed writer run in a forked child, since those changes cannot be taken
 * back in the test process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/preferences_file.h"
#include "states/json_decode.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace velotone::platform {
namespace {

using nlohmann::json;
using testing::finishes_within;
using testing::read_file;
using testing::run_in_child;
using testing::TempDir;

class PreferencesFileTest : public ::testing::Test {
protected:
    PreferencesFile holder(bool read_only = false) const { return PreferencesFile(path, folder, read_only); }
    // The contents are MessagePack in spite of the file's extension. Returns the path, so that a
    // test can read the exact bytes back for a later comparison.
    std::string write_stored(const json& value) const {
        const std::vector<uint8_t> bytes = json::to_msgpack(value);
        return dir.write("container/preferences.json", std::string(bytes.begin(), bytes.end()));
    }
    json stored() const {
        const std::string bytes = read_file(path);
        return json::from_msgpack(bytes);
    }

    // The order matters: folder is built from dir, and path from folder.
    TempDir dir;
    std::string folder = dir.file("container");
    std::string path = folder + "/preferences.json";
};

TEST_F(PreferencesFileTest, FirstWriteCreatesThePrivateFolderAndAMessagePackObject) {
    // Reading before anything has been written gives null and no error, but it already creates the
    // folder, whose mode is checked next.
    EXPECT_EQ(holder().get_preference("lut").value(), json());
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_FALSE(holder().set_preference("film", "lut"));
    EXPECT_EQ(holder().get_preference("lut").value(), "film");
    // The bytes are a map with one member, a string of three characters and one of four. The
    // literal is split because f is a hexadecimal digit, and "\xa4film" would draw it into the
    // escape.
    EXPECT_EQ(read_file(path), std::string("\x81\xa3lut\xa4"
                                           "film"));
    EXPECT_FALSE(holder().check_preferences());
}

TEST_F(PreferencesFileTest, EmptyFileHoldsNoPreferences) {
    // Zero bytes are no valid MessagePack value, yet they count as an empty set of preferences and
    // not as a damaged file.
    dir.write("container/preferences.json", "");
    EXPECT_EQ(holder().get_preference("lut").value(), json());
    EXPECT_FALSE(holder().check_preferences());
    EXPECT_FALSE(holder().set_preference(3, "lut"));
    EXPECT_EQ(stored(), json({{"lut", 3}}));
}

TEST_F(PreferencesFileTest, SettingAKeyKeepsTheOtherMembers) {
    write_stored({{"a", 1}, {"b", {{"nested", {1, 2}}}}, {"c", "text"}});
    const json values[] = {nullptr, true, -7, 2.5, "replaced", json::array({"x"}), {{"deep", {{"er", 1}}}}};
    for (const json& value : values) {
        ASSERT_FALSE(holder().set_preference(value, "b")) << value;
        EXPECT_EQ(holder().get_preference("b").value(), value);
        // get_preference answers null both for a key stored as null and for a missing one, so only
        // this comparison shows that the null member was really written.
        EXPECT_EQ(stored(), json({{"a", 1}, {"b", value}, {"c", "text"}})) << value;
    }
    EXPECT_EQ(holder().get_preference("B").value(), json()) << "keys compare case-sensitively";
}

TEST_F(PreferencesFileTest, UndecodableFileFailsEveryOperationAndStaysUntouched) {
    std::vector<uint8_t> trailing = json::to_msgpack(json({{"a", 1}}));
    // One byte after a complete object is enough to refuse the file. The JSON text among the cases
    // fails for the same reason: its opening brace is the MessagePack number 123, and the rest is
    // left over.
    trailing.push_back(0xc0);
    // The last: 200 KB of nested one-element arrays, deeper than any
    // decoder takes.
    const std::string cases[] = {std::string(trailing.begin(), trailing.end()), "{\"a\": 1}", "\xc1",
                                 "\x82\xa1"
                                 "a",
                                 std::string(200'000, '\x91') + '\xc0'};
    for (const std::string& contents : cases) {
        dir.write("container/preferences.json", contents);
        const Error errors[] = {holder().get_preference("a").error(), holder().check_preferences(),
                                holder().set_preference(2, "a")};
        for (const Error& error : errors) {
            EXPECT_EQ(error.code(), 604);
            EXPECT_NE(error.message().find(path), std::string::npos) << "names the file: " << error.message();
        }
        // The write attempt is one of the three operations, so this shows that it did not start
        // over with an empty object.
        EXPECT_EQ(read_file(path), contents);
    }
}

// A value nested deeper than the reader takes would leave a file that no
// operation could read again: it is refused and the file stays as it was.
TEST_F(PreferencesFileTest, AValueNestedDeeperThanTheReaderTakesIsNotWritten) {
    const std::string file = read_file(write_stored({{"a", 1}}));
    json deep = json::array();
    // Builds json_nesting_limit levels, of which the innermost array is the first. The stored
    // object adds one more: with a limit of 3, deep has 3 levels and is refused at 4, while
    // deep[0] has 2 and just fits at 3.
    for (std::size_t level = 1; level < json_nesting_limit; ++level) deep = json::array({deep});
    EXPECT_EQ(holder().set_preference(deep, "deep").code(), 604) << "with the stored object, one level too deep";
    EXPECT_EQ(read_file(path), file);
    ASSERT_FALSE(holder().set_preference(deep[0], "deep"));
    EXPECT_EQ(holder().get_preference("deep").value(), deep[0]);
}

TEST_F(PreferencesFileTest, StoredValueThatIsNotAnObject) {
    const json cases[] = {json::array({1, 2}), 5, "text"};
    for (const json& value : cases) {
        const std::string file = read_file(write_stored(value));
        // The array does have an element 0, but a key is not taken as an index, so the answer is
        // null.
        EXPECT_EQ(holder().get_preference("0").value(), json()) << value;
        // A file that decodes to something other than an object passes the check and reads as
        // having no preferences; only setting a key fails, since there is no object to put it in.
        EXPECT_FALSE(holder().check_preferences());
        EXPECT_EQ(holder().set_preference(1, "0").code(), 604) << value;
        EXPECT_EQ(read_file(path), file);
    }
}

// A FIFO where the file should be is refused at once, as a file that cannot
// be opened, and left as it is.
TEST_F(PreferencesFileTest, AFifoInPlaceOfTheFileIsRefusedAtOnce) {
    std::filesystem::create_directory(folder);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // here; the time limit turns that into a failure.
    EXPECT_TRUE(finishes_within(10, [&] {
        const std::string refused = "Velotone error: file " + path + " could not be opened or found";
        // A read-only holder reports the same error here, even for set_preference, which it
        // otherwise passes over without one when the file is there.
        for (bool read_only : {false, true}) {
            const Error errors[] = {holder(read_only).get_preference("a").error(),
                                    holder(read_only).check_preferences(), holder(read_only).set_preference(1, "a")};
            for (const Error& error : errors)
                if (error.code() != 602 || error.message() != refused) return false;
        }
        return true;
    }));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A file that is there but cannot be read (here: mode 000, for a user who is
// not its owner) holds preferences this process cannot see: every operation
// refuses it, and a write leaves it as it is rather than replacing it.
TEST_F(PreferencesFileTest, AFileThatIsThereButCannotBeReadIsRefusedAndLeftAsItIs) {
    const std::string contents = read_file(write_stored({{"kept", "previous"}, {"other", 2}}));
    // Whoever may write in the folder can rename a new file over the old one whatever the file's
    // own mode is. With the folders open to all, the mode of the file would not prevent a
    // replacement, so the refusal has to come from the code.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Giving up superuser rights cannot be undone, so it happens in a child. Status 2 means that
    // the switch of user failed, and 1 that an operation gave another answer.
    const int status = run_in_child([&] {
        // A superuser reads any file: the checks run as nobody.
        if (geteuid() == 0 && setuid(65534) != 0) return 2;
        const std::string refused = "Velotone error: file " + path + " could not be opened or found";
        const Error errors[] = {holder().get_preference("kept").error(), holder().check_preferences(),
                                holder().set_preference(1, "new")};
        for (const Error& error : errors)
            if (error.code() != 602 || error.message() != refused) return 1;
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Readable again, so that the contents can be compared.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(read_file(path), contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file either";
}

// A writer that ended between writing its temporary file and renaming it
// leaves the file behind; the next write removes those of processes that no
// longer run, and nothing else.
TEST_F(PreferencesFileTest, AWriteRemovesTheTemporaryFilesOfWritersNoLongerRunning) {
    write_stored({{"kept", 1}});
    // A child that ends at once supplies a process id that is known to be no longer in use.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child keeps its process id and would still look like a
    // running writer.
    waitpid(gone, nullptr, 0);
    const std::string stale = path + ".tmp." + std::to_string(gone) + ".3";
    // Each of these differs from the stale name in one point: the process still runs, the id is
    // not a number, the last number is missing, or the name belongs to another file.
    const std::vector<std::string> kept = {
        path + ".tmp." + std::to_string(getpid()) + ".99",  // a writer that still runs
        path + ".tmp.x.1",
        path + ".tmp." + std::to_string(gone),
        folder + "/other.json.tmp." + std::to_string(gone) + ".1",
    };
    // dir.write() takes a path relative to the temporary folder, so the folder's name and the
    // slash after it are cut off.
    for (const std::string& file : kept) dir.write(file.substr(dir.path().string().size() + 1), "partial");
    dir.write(stale.substr(dir.path().string().size() + 1), "partial");
    EXPECT_FALSE(holder().set_preference(2, "a"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (const std::string& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(stored(), json({{"a", 2}, {"kept", 1}}));
}

// The preferences file is the container's own: a symbolic link in its place,
// to a file elsewhere or to nothing, is never written through, replaced or
// given a target, and the refusal names the path. Reading through a link
// that leads to a file is left alone.
TEST_F(PreferencesFileTest, ASymbolicLinkInPlaceOfTheFileIsNeverWrittenThrough) {
    const std::string contents(
        "\x81\xa1"
        "a\x01");
    const std::string elsewhere = dir.write("elsewhere/preferences.json", contents);
    const std::string nothing = dir.file("elsewhere/nothing");
    std::filesystem::create_directory(folder);
    // The second target does not exist. A check that follows links would take the path for free
    // there, and a write through the link would create the target.
    for (const std::string& target : {elsewhere, nothing}) {
        SCOPED_TRACE(target);
        // Removes the link and not what it leads to; in the first round there is nothing to
        // remove, which is no error.
        std::filesystem::remove(path);
        std::filesystem::create_symlink(target, path);
        EXPECT_EQ(holder().get_preference("a").value(), target == elsewhere ? json(1) : json());
        EXPECT_FALSE(holder().check_preferences());
        const Error error = holder().set_preference(2, "a");
        EXPECT_EQ(error.code(), 602);
        EXPECT_EQ(error.message(), "Velotone error: file " + path + " is a symbolic link and is not written through");
        // The older container does hold a preferences file, so migration has something to copy and
        // must still stop at the link.
        holder().migrate(dir.path().string(), "elsewhere");
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(read_file(elsewhere), contents);
        EXPECT_FALSE(std::filesystem::exists(nothing));
    }
}

TEST_F(PreferencesFileTest, ReadOnlyHolderNeverCreatesOrWrites) {
    // A read-only holder does not make the missing folder, but it reports it with the same code
    // and words as a folder that could not be created.
    const Error missing = holder(true).get_preference("a").error();
    EXPECT_EQ(missing.code(), 605);
    EXPECT_EQ(missing.message(), "Velotone error: dir " + folder + " could not be created");
    EXPECT_EQ(holder(true).set_preference(1, "a").code(), 605);
    EXPECT_FALSE(std::filesystem::exists(folder));

    const std::string contents = read_file(write_stored({{"a", 1}}));
    // Once the file is there, setting a key through a read-only holder reports no error and
    // changes nothing, so a caller cannot tell from the result that the value was dropped.
    EXPECT_FALSE(holder(true).set_preference(2, "a"));
    EXPECT_EQ(holder(true).get_preference("a").value(), 1);
    EXPECT_EQ(read_file(path), contents);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file either";
}

TEST_F(PreferencesFileTest, FolderThatCannotBeCreated) {
    // Two levels are missing. The holder creates its own folder but not the parents of that
    // folder.
    const PreferencesFile nowhere(dir.file("missing/container/preferences.json"), dir.file("missing/container"), false);
    EXPECT_EQ(nowhere.set_preference(1, "a").message(),
              "Velotone error: dir " + dir.file("missing/container") + " could not be created");
}

// A writer that dies in the middle of writing the file (here the kernel ends
// it for exceeding its file size limit), or whose disk is full, leaves the
// previous preferences in place.
TEST_F(PreferencesFileTest, InterruptedWriteKeepsThePreviousContent) {
    struct Case {
        const char* name;
        bool survives_the_limit;
    };
    for (const Case& c : {Case{"killed", false}, Case{"disk full", true}}) {
        write_stored({{"kept", "previous"}});
        const int status = run_in_child([&] {
            // Going over the limit sends SIGXFSZ, which ends the process by default. When it is
            // ignored, the write fails with an error instead, much as it would on a full disk.
            if (c.survives_the_limit) std::signal(SIGXFSZ, SIG_IGN);
            // The value set below is 1 MiB, far more than the 4096 bytes allowed, so the write
            // breaks off part of the way. The hard limit is lowered too, which is another reason
            // for a separate process.
            const rlimit limit{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            const Error error = holder().set_preference(std::string(1 << 20, 'x'), "large");
            return error.code() == 602 && !error.message().empty() ? 0 : 1;
        });
        if (c.survives_the_limit) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": the failure is reported";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << c.name;
        }
        EXPECT_EQ(stored(), json({{"kept", "previous"}})) << c.name;
        // This write comes from the test process after the child has been waited for, so the
        // child's id is free and its temporary file can be recognised as left behind.
        EXPECT_FALSE(holder().set_preference(1, "after")) << c.name << ": the next writer goes on";
        EXPECT_EQ(stored(), json({{"after", 1}, {"kept", "previous"}})) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
            << c.name << ": the killed writer's temporary file is gone";
    }
}

TEST_F(PreferencesFileTest, MigrationCopiesAnOlderContainersPreferencesOnce) {
    const std::string old_contents = read_file(dir.write("old/preferences.json", std::string("\x81\xa1"
                                                                                             "a\x01")));

    // The first argument is the folder that holds the containers and the second the name of the
    // older one.
    holder(true).migrate(dir.path().string(), "old");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a read-only holder copies nothing";

    // An empty container name means that there is nothing to migrate from.
    holder().migrate(dir.path().string(), "");
    EXPECT_FALSE(std::filesystem::exists(path));

    holder().migrate(dir.path().string(), "old");
    // Compared as bytes: the file is taken over as it is, and the older container keeps its own.
    EXPECT_EQ(read_file(path), old_contents);
    EXPECT_EQ(read_file(dir.file("old/preferences.json")), old_contents);

    // The value now differs from the older container's, so a second copy would bring back the 1.
    EXPECT_FALSE(holder().set_preference(2, "a"));
    holder().migrate(dir.path().string(), "old");
    EXPECT_EQ(stored(), json({{"a", 2}})) << "existing preferences are not replaced";
}

}  // namespace
}  // namespace velotone::platform
