/*
 * Checks where a user's container folder lies, which folders, LUT files, storages and preferences
 * are reached through it, and when it is made on disk. The first two tests question
 * impl::UserHolder directly about paths and the account. The rest use a fixture that points
 * XDG_DATA_HOME into a temporary folder, so each user they build puts its container there. Since
 * the path follows the environment, the variables are set before a holder or user is built. Tests
 * that try several flags delete the data folder between rounds, so that no round sees what an
 * earlier one left.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "base/string_hash.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "support/temp_dir.h"
#include "user/posix_user_holder.h"
#include "user/user.h"

namespace velotone::platform {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::TempDir;

// Sets (or, with nullopt, removes) environment variables for its lifetime.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& variables) {
        for (const auto& [name, value] : variables) {
            // The old value is copied into a string before set() runs, because the pointer from
            // getenv may no longer be valid once setenv or unsetenv changes the variable.
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            set(name, value);
        }
    }
    // Puts back what the constructor found, removing variables that did not exist then. Objects
    // may be nested over the same name, as long as the inner one goes first, which block scope
    // ensures.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) set(name, value);
    }

private:
    // An empty string and nullopt differ: the first leaves the variable present but empty, the
    // second removes it. The XDG test below needs both cases.
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // nullopt marks a variable that was not set before.
    std::map<std::string, std::optional<std::string>> saved_;
};

// getpwuid hands out storage of the C library that a later lookup may overwrite, so the tests copy
// or compare the fields at once and keep no reference.
const passwd& account() { return *getpwuid(getuid()); }

TEST(UserHolder, ApplicationFolderFollowsTheXdgRules) {
    const std::string home = "/home/of/test";
    struct Case {
        std::optional<std::string> data_home;
        std::optional<std::string> home;
        std::string folder;
    };
    // Only an absolute XDG_DATA_HOME is used as it is. Unset, empty or relative values fall back
    // to .local/share below HOME, and without HOME to the same folder below the home directory of
    // the password entry.
    const Case cases[] = {
        {"/data/home", home, "/data/home"},
        {std::nullopt, home, home + "/.local/share"},
        {"", home, home + "/.local/share"},
        {"relative/data", home, home + "/.local/share"},
        {std::nullopt, std::nullopt, std::string(account().pw_dir) + "/.local/share"},
    };
    for (const Case& c : cases) {
        // Lives for one round of the loop, so each case starts from the real environment again.
        const ScopedEnvironment environment({{"XDG_DATA_HOME", c.data_home}, {"HOME", c.home}});
        const impl::UserHolder holder("velotone.identity", "", false);
        EXPECT_EQ(holder.get_container_dir(), c.folder + "/velotone.identity") << c.data_home.value_or("unset");
        EXPECT_EQ(holder.get_preferences_path(), c.folder + "/velotone.identity/preferences.json");
        EXPECT_EQ(holder.get_container_name(), "velotone.identity");
        EXPECT_FALSE(std::filesystem::exists(holder.get_container_dir())) << "the holder makes no folder";
    }
}

TEST(UserHolder, IdentityOfTheProcessUser) {
    const impl::UserHolder holder("velotone.identity", "", true);
    EXPECT_EQ(holder.get_user_name(), account().pw_name);
    const std::string gecos = account().pw_gecos;
    // The full name is the part of the gecos field before the first comma: "Test User,Room 1"
    // gives "Test User". Without a comma find returns npos and substr keeps the whole field.
    EXPECT_EQ(holder.get_full_user_name(), gecos.substr(0, gecos.find(',')));
    EXPECT_EQ(holder.get_full_user_name().find(','), std::string::npos);

    // gethostname need not terminate a name that it cuts off. The array is zeroed and one byte
    // longer than the size passed, so the text ends in a zero either way.
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    EXPECT_EQ(holder.get_host_name(), host);
    utsname system{};
    uname(&system);
    EXPECT_EQ(holder.get_os_description(), std::string("Linux ") + system.release);
}

class UserTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because its initializer uses it. Members go in reverse order, so the
    // variable is restored before the temporary folder object is destroyed.
    ScopedEnvironment environment{{{"XDG_DATA_HOME", dir.file("share")}}};
    std::string container = dir.file("share") + "/velotone.test";
};

TEST_F(UserTest, FoldersAndFilesOfTheContainer) {
    const auto user = std::make_shared<User>("velotone.test", 12);
    EXPECT_EQ(user->get_container_dir(), container);
    // Has to come before the table below, whose cache folder calls create directories under LUTs.
    EXPECT_FALSE(std::filesystem::exists(container + "/LUTs")) << "LUT folders are only named";

    const std::string id = "Kodak Vision3 250D";
    // The file name is the decimal hash of the id, so the spaces in the id never reach the path.
    // Camera files end in .clut, film and print files in .mlut.
    const std::string file = std::to_string(string_hash(id));
    // With true the getters leave out the container and return a path that starts at "/LUTs"; with
    // false they return the full path. Building this array also calls the three cache folder
    // getters, which the directory checks further down rely on.
    const std::pair<std::string, std::string> paths[] = {
        {user->get_camera_lut_dir(false), container + "/LUTs/camera"},
        {user->get_film_lut_dir(false), container + "/LUTs/film"},
        {user->get_print_lut_dir(false), container + "/LUTs/print"},
        {user->get_camera_lut_dir(true), "/LUTs/camera"},
        {user->get_film_lut_dir(true), "/LUTs/film"},
        {user->get_print_lut_dir(true), "/LUTs/print"},
        {user->get_camera_cache_dir(), container + "/LUTs/camera/cache"},
        {user->get_film_cache_dir(), container + "/LUTs/film/cache"},
        {user->get_print_cache_dir(), container + "/LUTs/print/cache"},
        {user->get_camera_lut_path(id, false), container + "/LUTs/camera/" + file + ".clut"},
        {user->get_film_lut_path(id, false), container + "/LUTs/film/" + file + ".mlut"},
        {user->get_print_lut_path(id, false), container + "/LUTs/print/" + file + ".mlut"},
        {user->get_camera_lut_path(id, true), "/LUTs/camera/" + file + ".clut"},
        {user->get_film_lut_path(id, true), "/LUTs/film/" + file + ".mlut"},
        {user->get_print_lut_path(id, true), "/LUTs/print/" + file + ".mlut"},
    };
    for (const auto& [actual, expected] : paths) EXPECT_EQ(actual, expected);
    // Asking for a cache folder makes it, for the profile files' meta cache.
    for (const char* kind : {"camera", "film", "print"}) {
        const auto folder = std::filesystem::path(container) / "LUTs" / kind / "cache";
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
        // An exact comparison: the owner has full access and nobody else has any, 0700 in octal.
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all) << folder;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
    }
}

// A film profile loaded through the user's cache folder leaves its meta
// cache there, which the next load is served from. Where the container
// cannot be made, the folder is not either and loads parse the file.
TEST_F(UserTest, ProfilesKeepTheirMetaCacheInTheCacheFolder) {
    const auto user = std::make_shared<User>("velotone.test", 12);
    testing::ProfilePacketWriter writer(testing::ProfileKind::film);
    writer.attribute("nsid", "stock").payload(testing::square_table_png(2, 0));
    const std::string file = writer.write(dir.file("stock.mlut"));
    const auto first = FilmProfileMeta::load(file, profile_payload_key(), user->get_film_cache_dir());
    ASSERT_TRUE(first) << first.error().message();
    const std::string meta = first->cache_meta_path();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // meta file lies inside the cache folder.
    EXPECT_EQ(meta.rfind(user->get_film_cache_dir() + "/", 0), 0u) << meta;
    ASSERT_TRUE(std::filesystem::exists(meta));
    // With the profile gone there is nothing left to parse, so the second load can succeed only
    // from the cache.
    std::filesystem::remove(file);
    const auto cached = FilmProfileMeta::load(file, profile_payload_key(), user->get_film_cache_dir());
    ASSERT_TRUE(cached) << "served from the cache: " << cached.error().message();
    EXPECT_EQ(cached->get_luts(), first->get_luts());

    // A regular file stands where the data folder should be, so no directory can be made below it.
    // The user must still be built and still name its cache folder, though nothing exists at that
    // path.
    const std::string blocked = dir.write("blocked", "a file where the data folder should be");
    const ScopedEnvironment nowhere({{"XDG_DATA_HOME", blocked}});
    const auto homeless = std::make_shared<User>("velotone.test", 12);
    EXPECT_EQ(homeless->get_film_cache_dir(), blocked + "/velotone.test/LUTs/film/cache");
    EXPECT_FALSE(std::filesystem::exists(homeless->get_film_cache_dir()));
}

TEST_F(UserTest, BuildingTheUserCreatesThePrivateContainerFolder) {
    for (const uint32_t flags : {12u, 2u}) {
        // Without this the second round would find the folder made in the first and prove nothing
        // about its own flags.
        std::filesystem::remove_all(dir.file("share"));
        const auto user = std::make_shared<User>("velotone.test", flags);
        struct stat info {};
        ASSERT_EQ(stat(container.c_str(), &info), 0) << flags;
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << flags;
    }
}

// The storages are made on the container folder, read-only by the flags; a
// first run's writable storage can set up its database in the folder that
// building the User created.
TEST_F(UserTest, StoragesOnTheContainerFolder) {
    struct Case {
        uint32_t flags;
        bool camera_read_only;
        bool film_read_only;
    };
    // In these cases 8 makes the camera storage read-only and 4 the film and print storages, so 12
    // (8 + 4) locks all three and 2 locks none. Print has no field of its own because it follows
    // film.
    for (const Case& c : {Case{12, true, true}, Case{2, false, false}, Case{4, false, true}, Case{8, true, false}}) {
        std::filesystem::remove_all(dir.file("share"));
        const auto user = std::make_shared<User>("velotone.test", c.flags);
        const camera::ProfileStorage* camera = user->camera_profile_storage();
        const film::ProfileStorage* film = user->film_profile_storage();
        const print::ProfileStorage* print = user->print_profile_storage();
        // Stops the test here if a storage is missing, since all three pointers are dereferenced
        // next.
        ASSERT_TRUE(camera && film && print);
        EXPECT_EQ(camera->read_only(), c.camera_read_only) << c.flags;
        EXPECT_EQ(film->read_only(), c.film_read_only) << c.flags;
        EXPECT_EQ(print->read_only(), c.film_read_only) << c.flags;
        for (const std::string& folder : {camera->container_dir(), film->container_dir(), print->container_dir()})
            EXPECT_EQ(folder, user->get_container_dir());
        // A database file is expected only where the storage is writable; a read-only storage must
        // leave none behind.
        const std::pair<std::string, bool> databases[] = {
            {"camera_profile_1_4.db", !c.camera_read_only},
            {"film_profiles_1_4.db", !c.film_read_only},
            {"print_profiles_1_4.db", !c.film_read_only},
        };
        for (const auto& [name, made] : databases)
            EXPECT_EQ(std::filesystem::exists(container + "/" + name), made) << name << " " << c.flags;
    }
}

TEST_F(UserTest, PreferencesThroughTheUser) {
    // For preferences the flags work the other way round from the storages above: 12 may write
    // them, while 2 may only read.
    const auto writable = std::make_shared<User>("velotone.test", 12);
    EXPECT_EQ(writable->get_flags(), 12u);
    // An Error converts to true when something failed, so EXPECT_FALSE means success here and for
    // check_preferences.
    EXPECT_FALSE(writable->set_preference({{"exposure", 0.5}}, "last"));
    EXPECT_EQ(writable->get_preference("last").value(), json({{"exposure", 0.5}}));
    EXPECT_FALSE(writable->check_preferences());

    // Taken before the refused write, so that the last check can show the file kept the same
    // bytes.
    const std::string stored = read_file(container + "/preferences.json");
    const auto read_only = std::make_shared<User>("velotone.test", 2);
    const Error refused = read_only->set_preference(1, "last");
    EXPECT_EQ(refused.code(), 604);
    EXPECT_EQ(refused.message(), "Preference db is read only");
    EXPECT_EQ(read_only->get_preference("last").value(), json({{"exposure", 0.5}}));
    EXPECT_EQ(read_file(container + "/preferences.json"), stored);
}

TEST_F(UserTest, OnlyTheHolderWithAnOldContainerNameMigrates) {
    // The literal is split because "a" is a hex digit and would otherwise be read as part of the
    // escape before it. The contents are read before the holder exists, so the comparison below
    // does not depend on the old file staying in place.
    const std::string old_contents = read_file(dir.write("share/velotone.old/preferences.json",
                                                         "\x81\xa1"
                                                         "a\x01"));
    // A User is given no old name, so it finds nothing under "a": the result is a null json value,
    // not an error.
    EXPECT_EQ(std::make_shared<User>("velotone.test", 12)->get_preference("a").value(), json());

    // Building the User above created the new container; it is removed so that the holder starts
    // without one and has to bring over the old preferences.
    std::filesystem::remove_all(container);
    const auto holder = std::make_shared<UserHolder>("velotone.test", "velotone.old", 12);
    EXPECT_EQ(read_file(container + "/preferences.json"), old_contents);
    EXPECT_EQ(holder->get_preference("a").value(), 1);
}

}  // namespace
}  // namespace velotone::platform
