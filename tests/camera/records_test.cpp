/*
 * Checks how camera records are read from JSON, written back, and packed into database rows.
 * Records are built from JSON values, turned back with to_json and compared in that form; make_row
 * and decode_record add the stored binary form to the same round trip. The tests also fix which
 * inputs fall back to defaults, which are converted and which throw, since the storage relies on a
 * bad record failing instead of being read wrongly.
 */
#include <gtest/gtest.h>

#include "camera/records.h"
#include "camera/rows.h"
#include "sql/row_data.h"

namespace velotone::platform::camera {
namespace {

using nlohmann::json;

// The numbers sit at awkward places: a size that needs all 64 unsigned bits, and a negative
// revision and time. The published and photo flags are the opposite of their defaults, so losing
// either on the way would show.
Profile sample_profile() {
    Profile p;
    p.id = "p1";
    p.url = "https://x/p1.clut";
    p.file_size = UINT64_MAX;
    p.revision = -3;
    p.updated_at = -5;
    p.local_path = "/LUTs/camera/p1.clut";
    p.caption = "Log C";
    p.description = "description";
    p.author = "author";
    p.maintainer = "maintainer";
    p.tags = "tags";
    p.is_published = true;
    p.is_photo_enabled = false;
    p.is_video_enabled = true;
    p.vendor_id = "vendor";
    p.model_id = "m1";
    p.format_id = "format";
    return p;
}

template <typename Record>
json written(const Record& record) {
    json value;
    record.to_json(value);
    return value;
}

// Catches type errors only; an exception of another kind passes through and fails the test.
std::string type_error_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const json::type_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(CameraRecords, DefaultsHoldForNonObjectsAndEmptyObjects) {
    // Null, an array and a number count as an object without keys, so no exception is thrown and
    // the defaults stand.
    for (const json& value : {json(), json::array({1}), json(3), json::object()}) {
        const Format format(value);
        EXPECT_EQ(format.revision, 1);
        const Profile profile(value);
        EXPECT_TRUE(profile.is_photo_enabled && profile.is_video_enabled);
        EXPECT_FALSE(profile.is_published);
        EXPECT_EQ(profile.revision, 0);
        EXPECT_TRUE(Vendor(value).id.empty());
    }
}

TEST(CameraRecords, NumbersAreLenientAndOtherKindsStrict) {
    // Fractions are cut off, not rounded, so 2.9 gives 2, and booleans count as 1 and 0.
    EXPECT_EQ(Format(json{{"revision", 2.9}}).revision, 2);
    EXPECT_EQ(Format(json{{"revision", true}}).revision, 1);
    EXPECT_EQ(Profile(json{{"file_size", false}}).file_size, 0u);
    EXPECT_TRUE(Model(json{{"formats", json::array()}}).formats.empty());

    const std::pair<std::function<void()>, std::string> failures[] = {
        {[] {
             // A key that is present with null is an error, unlike a key that is absent.
             Vendor(json{{"id", nullptr}});
         },
         "type must be string, but is null"},
        {[] {
             // The leniency goes one way: a boolean may serve as a number, but the number 1 does
             // not serve as a boolean.
             Profile(json{{"is_published", 1}});
         },
         "type must be boolean, but is number"},
        {[] {
             Profile(json{{"tags", json::array()}});
         },
         "type must be string, but is array"},
        {[] {
             Model(json{{"formats", "f"}});
         },
         "type must be array, but is string"},
        {[] {
             Model(json{{"formats", {1}}});
         },
         "type must be string, but is number"},
        {[] {
             Format(json{{"revision", "1"}});
         },
         "type must be number, but is string"},
    };
    for (const auto& [read, message] : failures)
        EXPECT_EQ(type_error_of(read), "[json.exception.type_error.302] " + message);
}

TEST(CameraRecords, NumbersBeyondTheirMemberAreRefused) {
    // 2 to the power of 40 does not fit the revision. The exception is the standard one, which is
    // not a base of the JSON library's own out_of_range type.
    EXPECT_THROW(Format(json{{"revision", int64_t(1) << 40}}), std::out_of_range);
    EXPECT_THROW(Profile(json{{"file_size", -1}}), std::out_of_range);
    EXPECT_THROW(Profile(json{{"updated_at", 1e300}}), std::out_of_range);
}

TEST(CameraRecords, WriteReadRoundTripsEveryMember) {
    const Profile profile = sample_profile();
    const Profile back(written(profile));
    EXPECT_EQ(written(back), written(profile));
    // Checked on the member itself, since the comparison above sees nothing but the written forms.
    EXPECT_EQ(back.file_size, UINT64_MAX);
    EXPECT_EQ(back.updated_at, -5);

    Model model;
    model.id = "m";
    model.formats = {"a", "b"};
    model.vendor_id = "v";
    EXPECT_EQ(written(Model(written(model))), written(model));
    Format format;
    format.types = {"x"};
    format.revision = 7;
    EXPECT_EQ(written(Format(written(format))), written(format));

    json unknown = written(profile);
    // Keys the record does not know are ignored on reading and so are gone when it is written
    // again.
    unknown["extra"] = 1;
    EXPECT_EQ(written(Profile(unknown)), written(profile));
}

TEST(CameraRecords, WritingEmptiesTheTargetFirst) {
    json target = {{"stale", 1}};
    Vendor().to_json(target);
    EXPECT_EQ(target, (json{{"id", ""}, {"name", ""}, {"caption", ""}, {"description", ""}}));
    // Emptying a number leaves it a number, and setting a key on it raises type error 305. A
    // caller must pass null or an object.
    json number = 5;
    try {
        Vendor().to_json(number);
        FAIL();
    } catch (const json::type_error& error) {
        EXPECT_EQ(error.id, 305);
    }
}

TEST(CameraRecords, StoredFormIsTheShortestMessagePackOfTheSortedObject) {
    const sql::Bytes vendor = make_row(Vendor()).data;
    // The keys come in alphabetical order because the JSON library keeps its objects sorted, so
    // equal records give equal bytes. Empty members are written too.
    const sql::Bytes expected{0x84, 0xa7, 'c', 'a', 'p', 't',  'i',  'o', 'n', 0xa0, 0xab, 'd', 'e', 's', 'c', 'r', 'i',
                              'p',  't',  'i', 'o', 'n', 0xa0, 0xa2, 'i', 'd', 0xa0, 0xa4, 'n', 'a', 'm', 'e', 0xa0};
    EXPECT_EQ(vendor, expected);

    const sql::Bytes profile = make_row(sample_profile()).data;
    // Makes sure that the slice of ten bytes below stays inside the data.
    ASSERT_GT(profile.size(), 10u);
    EXPECT_EQ((sql::Bytes(profile.begin(), profile.begin() + 10)),
              (sql::Bytes{0xde, 0x00, 0x11, 0xa6, 'a', 'u', 't', 'h', 'o', 'r'}));
    const json decoded = sql::decode_row_data(profile);
    // The size must come back as unsigned; the same bits read as signed would be -1.
    EXPECT_TRUE(decoded["file_size"].is_number_unsigned());
    EXPECT_EQ(decoded["updated_at"], -5);
    EXPECT_EQ(written(decode_record<Profile>(profile)), written(sample_profile()));
}

TEST(CameraRecords, RowsCarryTheirKeyColumns) {
    const ProfileRow row = make_row(sample_profile());
    EXPECT_EQ(row.db_version, 1200);
    // A profile row takes its time from the record, even a negative one.
    EXPECT_EQ(row.updated_at, -5);
    EXPECT_TRUE(row.is_published && row.is_video_enabled && !row.is_photo_enabled);
    Model model;
    model.id = "m";
    model.vendor_id = "v";
    // A model record brings no time of its own, so make_row uses the current one. Reading the
    // clock beforehand gives a lower bound that holds however slowly the test runs.
    const auto before = std::time(nullptr);
    const ModelRow model_row = make_row(model);
    EXPECT_GE(model_row.updated_at, before);
    // Catalogue rows start unpublished; it takes a profile in the storage to publish them.
    EXPECT_FALSE(model_row.is_published);
    EXPECT_EQ(model_row.vendor_id, "v");
}

TEST(CameraRecords, CatalogueListsFollowTheJsonIteration) {
    // An object is accepted in place of a list: its values are taken in key order, so "a" comes
    // before "b" and the vendor with id 1 is first, although it was written second.
    const Catalogue from_object(json{{"camera_vendors", {{"b", {{"id", "2"}}}, {"a", {{"id", "1"}}}}}});
    ASSERT_EQ(from_object.camera_vendors.size(), 2u);
    EXPECT_EQ(from_object.camera_vendors[0].id, "1");
    // Iterating over a single value visits it once, and a string read as a vendor gives one with
    // defaults. Null is visited zero times, so the list below stays empty.
    EXPECT_EQ(Catalogue(json{{"camera_vendors", "x"}}).camera_vendors.size(), 1u);
    EXPECT_TRUE(Catalogue(json{{"camera_vendors", nullptr}}).camera_vendors.empty());
    // Empty lists are written as empty arrays, not as null or left out.
    EXPECT_EQ(
        written(Catalogue()),
        (json{{"camera_vendors", json::array()}, {"camera_models", json::array()}, {"camera_formats", json::array()}}));
}

}  // namespace
}  // namespace velotone::platform::camera
