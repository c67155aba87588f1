/*
 * Checks the date, path, file, URL and random number helpers against fixed results. Date tests
 * switch the process time zone through in_time_zone to show that results do not depend on it, and
 * file tests each work in their own TempDir. Where a helper returns an Error, EXPECT_FALSE means
 * that it succeeded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "base/utility.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using testing::read_file;
using testing::TempDir;

// Runs the body with the process time zone set to `zone`, restoring it after.
template <typename Body>
void in_time_zone(const char* zone, Body body) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    // The C library takes up the changed TZ here; the second call below does the same for the
    // restored one. The body must return normally for that restoring to happen.
    tzset();
    body();
    // An unset TZ is not the same as an empty one, so it is removed again rather than set to "".
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Iso8601, GivesTheUtcInstantInAnyTimeZone) {
    const time_t at_0506 = 1614834367;  // 2021-03-04 05:06:07 UTC
    for (const char* zone : {"UTC", "Europe/Berlin", "America/Los_Angeles", "Asia/Kolkata"}) {
        in_time_zone(zone, [&] {
            EXPECT_EQ(parse_iso8601_time("2021-03-04T05:06:07+0000"), at_0506) << zone;
            // An offset is subtracted to reach UTC: 05:06:07+0200 is 03:06:07, 7200 seconds
            // earlier, and 05:06:07-0130 is 06:36:07, 5400 seconds later. The broken-down fields
            // are in UTC too, hence hour 3 below.
            EXPECT_EQ(parse_iso8601_time("2021-03-04T05:06:07+0200"), at_0506 - 7200) << zone;
            EXPECT_EQ(parse_iso8601_time("2021-03-04T05:06:07-0130"), at_0506 + 5400) << zone;
            const std::tm fields = parse_iso8601_tm("2021-03-04T05:06:07+0200");
            EXPECT_EQ(fields.tm_hour, 3) << zone;
            EXPECT_EQ(fields.tm_mday, 4) << zone;
        });
    }
}

TEST(DateTime, ParsesMonthNamesAndKeepsUnreadFieldsZero) {
    // With false the year counts from 1900 as usual in std::tm, so 2021 gives 121; with true it is
    // the full year. The month counts from 0 here, so March is 2.
    const std::tm fields = parse_date_time_tm("2021-Mar-04 05:06:07 UTC", false);
    EXPECT_EQ(fields.tm_year, 121);
    EXPECT_EQ(fields.tm_mon, 2);
    EXPECT_EQ(fields.tm_mday, 4);
    EXPECT_EQ(fields.tm_sec, 7);
    EXPECT_EQ(parse_date_time_tm("2021-Mar-04 05:06:07 UTC", true).tm_year, 2021);
    EXPECT_EQ(parse_date_time("2021-Mar-04 05:06:07 UTC"), 1614834367);

    // Input that stops after the month leaves the day at 0, which is no valid day of a month, so a
    // caller can tell that it was not read.
    const std::tm partial = parse_date_time_tm("2021-Mar", false);
    EXPECT_EQ(partial.tm_hour, 0);
    EXPECT_EQ(partial.tm_mday, 0);
}

TEST(DateTime, FormatsInUtc) {
    // Tokyo is nine hours ahead, so a result in local time would show 14:06:07.
    in_time_zone("Asia/Tokyo", [] {
        EXPECT_EQ(format_utc_date_time(1614834367), "2021-03-04 05:06:07 GMT");
        EXPECT_EQ(format_utc_date(1614834367), "2021-03-04");
    });
}

TEST(Paths, BasenameAndExtension) {
    const std::pair<const char*, const char*> basenames[] = {{"a/b/c.txt", "c.txt"}, {"c.txt", "c.txt"}, {"a/b/", ""}};
    for (auto [in, out] : basenames) EXPECT_EQ(path_basename(in), out) << in;
    // The cut is at the last dot of the whole string, wherever it stands: "dir.old/file" loses
    // everything from the folder's dot on, and ".hidden" becomes empty.
    const std::pair<const char*, const char*> stripped[] = {
        {"c.tar.gz", "c.tar"}, {"readme", "readme"}, {".hidden", ""}, {"dir.old/file", "dir"}};
    for (auto [in, out] : stripped) EXPECT_EQ(path_strip_extension(in), out) << in;
}

TEST(CopyFile, CopiesBytesAndNeverDestroysTheDestination) {
    TempDir dir;
    // The explicit length keeps the bytes after the embedded zero, where a plain literal would end
    // at "a".
    const std::string binary("a\0b\xff\n", 5);
    const auto source = dir.write("source", binary);
    const auto destination = dir.write("destination", "previous");

    EXPECT_FALSE(copy_file(dir.file("missing").c_str(), destination.c_str()));
    EXPECT_EQ(read_file(destination), "previous");

    // An empty source counts as a failure, and the earlier content stays.
    EXPECT_FALSE(copy_file(dir.write("empty", "").c_str(), destination.c_str()));
    EXPECT_EQ(read_file(destination), "previous");

    EXPECT_TRUE(copy_file(source.c_str(), destination.c_str()));
    EXPECT_EQ(read_file(destination), binary);

    EXPECT_FALSE(copy_file(source.c_str(), dir.file("no/such/folder/x").c_str()));
    // The three entries are source, destination and empty.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);  // no temporary left over
}

TEST(MakeDirectories, CreatesParentsAndRejectsBadPaths) {
    TempDir dir;
    EXPECT_EQ(make_directories("", 0755), -1);
    EXPECT_EQ(make_directories(std::string(256, 'a').c_str(), 0755), -1);

    const std::string nested = dir.file("a/b/");
    EXPECT_EQ(make_directories(nested.c_str(), 0755), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b")));
    // Repeating the call on an existing folder succeeds, so callers need not check first.
    EXPECT_EQ(make_directories(nested.c_str(), 0755), 0);

    dir.write("file", "x");
    // A regular file in the way is refused both as a parent and as the folder itself.
    EXPECT_EQ(make_directories(dir.file("file/sub").c_str(), 0755), -1);
    EXPECT_EQ(make_directories(dir.file("file").c_str(), 0755), -1);

    EXPECT_EQ(make_directories(dir.file("mode").c_str(), 0700), 0);
    struct stat info {};
    ASSERT_EQ(stat(dir.file("mode").c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(FileChecks, ReportThroughTheErrorRecord) {
    TempDir dir;
    const auto file = dir.write("readable", "x");
    EXPECT_EQ(check_file_access(file, 4).code(), 0);
    EXPECT_EQ(check_file_access(file, 4).message(), "OK");

    const auto missing = dir.file("missing");
    const Error error = check_file_access(missing, 0);
    EXPECT_EQ(error.code(), 605);
    EXPECT_EQ(error.message(), "Velotone error: File " + missing + " could not be found or has no certain permissions");

    EXPECT_FALSE(ensure_directory(dir.path().string()));
    EXPECT_FALSE(ensure_directory(dir.file("x/y/z")));
    const Error blocked = ensure_directory(file + "/sub");
    EXPECT_EQ(blocked.code(), 605);
    EXPECT_EQ(blocked.message(),
              "Velotone error: Directory " + file + "/sub could not be found or user has no certain permissions");
}

TEST(Url, EncodeAndDecode) {
    // The two UTF-8 bytes of the last letter are escaped one by one, in upper-case hex; the slash
    // is escaped as well.
    EXPECT_EQ(url_encode("a b/\xc3\xa9"), "a%20b%2F%C3%A9");
    EXPECT_EQ(url_encode("-._~"), "-._~");
    EXPECT_EQ(url_decode("a+b%41"), "a bA");
    // A "%" without two hex digits after it is dropped and the rest is kept, so "%4" gives "4".
    EXPECT_EQ(url_decode("100%"), "100");
    EXPECT_EQ(url_decode("%4"), "4");
    EXPECT_EQ(url_decode(url_encode("x y\xff")), "x y\xff");
    EXPECT_EQ(hex_digit_value('7'), 7);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('b'), 11);
}

TEST(RandomInt, StaysInRangeAndRefusesBadSpans) {
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t v = random_int(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    // Both ends are included, so -3 to 3 has seven values; in 2000 even draws, missing one is
    // practically impossible.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(random_int(5, 5), 5);
    // The full range holds 2^32 values, one more than a uint32_t can count. This span and a
    // reversed one both give the first argument.
    EXPECT_EQ(random_int(INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(random_int(4, 2), 4);
}

}  // namespace
}  // namespace velotone
