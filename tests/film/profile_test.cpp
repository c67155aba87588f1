/*
 * Checks how a film profile is read from JSON, refused when the JSON is faulty, packed into a row
 * and printed. The JSON cases start from one object that holds just the required keys and change
 * it for the case at hand. Values are compared as JSON or as the text of the error thrown, so a
 * failure shows the data itself. The round trip goes through both the row coding and the JSON
 * form, and then checks single members directly.
 */
#include <gtest/gtest.h>

#include "film/profile.h"
#include "film/rows.h"
#include "sql/row_data.h"

namespace velotone::platform::film {
namespace {

using nlohmann::json;

// Builds a new object on each call, so a test may change or erase keys without touching another.
// Because each inner pair starts with a string, the library reads the list as an object and not as
// an array of arrays.
json required_keys() {
    return {{"id", "vision"}, {"author", "lab"},      {"caption", "Vision"}, {"maintainer", "desk"},
            {"revision", 3},  {"url", "https://x/v"}, {"file_size", 10},     {"datetime", 1600000000}};
}

json written(const Profile& item) {
    json value;
    item.to_json(value);
    return value;
}

// Turns the outcome of construction into text. The fallback string matches none of the expected
// messages, so an object accepted by mistake fails its case.
std::string error_of(const json& value) {
    try {
        Profile item(value);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

TEST(FilmProfile, RequiredKeysAloneGiveTheDefaultsElsewhere) {
    const Profile item(required_keys());
    EXPECT_EQ(item.id, "vision");
    EXPECT_EQ(item.revision, 3);
    EXPECT_EQ(item.datetime, 1600000000);
    EXPECT_TRUE(item.local_path.empty());
    EXPECT_TRUE(item.is_photo_enabled && item.is_video_enabled && !item.is_published);
    EXPECT_EQ(item.expand_mode, -1);
    EXPECT_EQ(item.expand_impact, 0.0f);
    EXPECT_EQ(item.exports.count, 0u);
    json fractional = required_keys();
    // A fraction is accepted for an integer member and cut, not rounded: 3.9 gives 3.
    fractional["revision"] = 3.9;
    EXPECT_EQ(Profile(fractional).revision, 3);
}

TEST(FilmProfile, FaultyObjectsAreRefusedWithTheLibraryErrors) {
    // Sets one key on a fresh copy, adding it or replacing the value there, so each case has a
    // single fault.
    const auto with = [](const char* key, json value) {
        json object = required_keys();
        object[key] = std::move(value);
        return object;
    };
    json without_datetime = required_keys();
    without_datetime.erase("datetime");
    // The other time is present here, yet the error must still name datetime: updated_at does not
    // stand in for it.
    without_datetime["updated_at"] = 5;
    json without_id = required_keys();
    without_id.erase("id");
    // Messages are matched whole. Types are strict both ways: 1 is no boolean and true is no
    // number. The bare array fails at the first lookup by key, hence 304 and not a missing key.
    const std::pair<json, std::string> cases[] = {
        {without_id, "[json.exception.out_of_range.403] key 'id' not found"},
        {without_datetime, "[json.exception.out_of_range.403] key 'datetime' not found"},
        {with("updated_at", {{"datetime", 1}}), "[json.exception.type_error.302] type must be number, but is object"},
        {with("tags", json::array()), "[json.exception.type_error.302] type must be string, but is array"},
        {with("is_published", 1), "[json.exception.type_error.302] type must be boolean, but is number"},
        {with("revision", true), "[json.exception.type_error.302] type must be number, but is boolean"},
        {with("exports", 1), "[json.exception.type_error.302] type must be object, but is number"},
        {json::array(), "[json.exception.type_error.304] cannot use at() with array"},
    };
    for (const auto& [value, message] : cases) EXPECT_EQ(error_of(value), message) << value;
    // These throw the standard exception, which the JSON library's own out_of_range does not
    // derive from. Two to the 40th cut to 32 bits would be 0, so a silent conversion would look
    // like a valid revision. The cast comes before the shift because a 32-bit one cannot be
    // shifted that far.
    EXPECT_THROW(Profile(with("revision", int64_t(1) << 40)), std::out_of_range);
    EXPECT_THROW(Profile(with("download_count", -1)), std::out_of_range);
}

TEST(FilmProfile, EveryMemberRoundTripsThroughJsonAndRowData) {
    Profile item(required_keys());
    // The largest unsigned value fits neither a signed 64-bit integer nor a double exactly, so it
    // survives only if the row keeps it unsigned.
    item.file_size = UINT64_MAX;
    item.revision = -7;
    item.expand_mode = -2;
    // A quarter is exact in binary, so widening to double and back cannot change it.
    item.expand_impact = 0.25f;
    item.local_path = "/LUTs/film/v.mlut";
    item.exports = {4, 9};
    item.ISO_index = 500;
    item.color_type = 2;
    item.film_type = -1;
    item.updated_at = -3;
    const Profile back = decode_item(make_row(item).data);
    EXPECT_EQ(written(back), written(item));
    // Checked on the members as well, because a value that to_json wrote wrongly could look the
    // same on both sides of the JSON comparison.
    EXPECT_EQ(back.file_size, UINT64_MAX);
    EXPECT_EQ(back.exports.files, 9u);

    std::vector<std::string> keys;
    // Kept in a variable because items() refers to the object it walks; a temporary could be gone
    // before the loop starts.
    const json decoded = sql::decode_row_data(make_row(item).data);
    for (const auto& [key, value] : decoded.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ISO_index",
                                              "author",
                                              "caption",
                                              "color_type",
                                              "datetime",
                                              "description",
                                              "download_count",
                                              "expand_impact",
                                              "expand_mode",
                                              "exports",
                                              "file_size",
                                              "film_type",
                                              "id",
                                              "is_photo_enabled",
                                              "is_published",
                                              "is_video_enabled",
                                              "local_path",
                                              "maintainer",
                                              "revision",
                                              "tags",
                                              "updated_at",
                                              "url"}));
    // Writing replaces the target and does not merge into it: a merge would leave 23 keys instead
    // of 22.
    json stale = {{"stale", 1}};
    item.to_json(stale);
    EXPECT_FALSE(stale.contains("stale"));
    EXPECT_EQ(stale.size(), 22u);
}

// Fixes the layout as well as the defaults: names padded to one width, flags as 1 or 0, and the
// float with six decimals.
TEST(FilmProfile, DumpOfADefaultItem) {
    EXPECT_EQ(Profile().print(),
              "id               : \n"
              "revision         : 0\n"
              "url              : \n"
              "caption          : \n"
              "local_path       : \n"
              "ISO_index        : 0\n"
              "expand_mode      : -1\n"
              "expand_impact    : 0.000000\n"
              "file_size        : 0\n"
              "is_video_enabled : 1\n"
              "is_photo_enabled : 1\n"
              "color_type       : 0\n"
              "film_type        : 0\n"
              "developing count : 0\n"
              "developing files : 0\n");
}

}  // namespace
}  // namespace velotone::platform::film
