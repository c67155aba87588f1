/*
 * Checks that a camera profile comes through load or parse into a CameraProfileMeta unchanged, and
 * what the getters answer for attributes that are left out. One function builds a profile with a
 * value for each attribute and one table, and a second holds the matching expectations, so a value
 * changed in one must be changed in the other. The cache test loads the same path twice and spoils
 * the file's bytes in between, so the second answer has to come from what the first load left in
 * the cache folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/string_hash.h"
#include "platform/camera_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "platform/profile_test_files.h"
#include "platform/xmp_value.h"

namespace velotone {
namespace {

using testing::ProfileKind;
using testing::ProfilePacketWriter;

const std::vector<uint8_t>& key = platform::profile_payload_key();

// The two enabled flags get opposite values, so a getter that read the other flag's attribute
// would show. The 18 attributes set here are as many as get_attribute_names() is expected to list.
ProfilePacketWriter full_camera_profile() {
    ProfilePacketWriter writer(ProfileKind::camera);
    writer.attribute("nsrevision", "4")
        .attribute("nsauthor", "Lab")
        .attribute("nscaption", "Log C to scene")
        .attribute("nsdescription", "Wide gamut")
        .attribute("nsmaintainer", "Lab maintainers")
        .attribute("nslutSize", "16")
        .attribute("nsfilmType", "0")
        .attribute("nslutType", "2")
        .attribute("nstags", "log")
        .attribute("serial", "C-2")
        .attribute("datetime", "2022-11-30T23:59:58+0000")
        .attribute("nsorder", "12")
        .attribute("nsisPhotoEnabled", "False")
        .attribute("nsisVideoEnabled", "True")
        .attribute("nsid", "vendor-model-log")
        .attribute("nsvendor", "Vendor")
        .attribute("nsmodel", "Model")
        .attribute("nsformat", "Log")
        .payload(testing::square_table_png(4, 1));
    return writer;
}

void expect_full_camera_profile(const CameraProfileMeta& record) {
    EXPECT_EQ(record.get_id(), "vendor-model-log");
    EXPECT_EQ(record.get_vendor(), "Vendor");
    EXPECT_EQ(record.get_model(), "Model");
    EXPECT_EQ(record.get_format(), "Log");
    EXPECT_EQ(record.get_caption(), "Log C to scene");
    EXPECT_EQ(record.get_description(), "Wide gamut");
    EXPECT_EQ(record.get_tags(), "log");
    EXPECT_EQ(record.get_author(), "Lab");
    EXPECT_EQ(record.get_maintainer(), "Lab maintainers");
    EXPECT_EQ(record.get_revision(), 4);
    EXPECT_EQ(record.get_order(), 12);
    // 2022-11-30 begins at 1669766400 in Unix time, and 23:59:58 at offset zero adds 86398
    // seconds.
    EXPECT_EQ(record.get_datetime(), 1669852798);
    EXPECT_FALSE(record.is_photo_enabled());
    EXPECT_TRUE(record.is_video_enabled());
    EXPECT_EQ(record.get_attribute("serial")->toString(), "C-2");
    EXPECT_EQ(record.get_lut(), testing::square_table_png(4, 1));
    EXPECT_EQ(testing::decoded_pixels(record.get_lut()), testing::decoded_pixels(testing::square_table_png(4, 1)));
}

TEST(CameraProfileMeta, LoadsEveryAttributeAndItsTableAndAnswersAgainFromItsCache) {
    testing::TempDir dir;
    const std::string path = full_camera_profile().write(dir.file("log.clut"));
    // The folder is given with its trailing slash here and without one in the film profile tests;
    // the cache paths hold a single slash either way.
    const std::string cache = dir.file("cache/");
    std::filesystem::create_directory(cache);

    const auto first = CameraProfileMeta::load(path, key, cache);
    ASSERT_TRUE(first) << first.error().message();
    expect_full_camera_profile(*first);
    // The cache name comes from the hash of the profile's path, not of its contents, so a changed
    // file under the same path maps to the same cache files.
    EXPECT_EQ(first->cache_base_path(), cache + "clut_" + std::to_string(string_hash(path)));
    EXPECT_EQ(first->cache_lut_path(), first->cache_base_path() + ".clut");
    EXPECT_TRUE(std::filesystem::exists(first->cache_lut_path()));
    // A camera profile has a single table, so its metadata stores no count, unlike that of a film
    // profile.
    EXPECT_EQ(testing::read_file(first->cache_meta_path()).find("lut_count"), std::string::npos);

    testing::scramble_keeping_stamp(path);
    const auto cached = CameraProfileMeta::load(path, key, cache);
    ASSERT_TRUE(cached) << cached.error().message();
    expect_full_camera_profile(*cached);
}

TEST(CameraProfileMeta, AbsentAttributesGiveTheirDefaults) {
    const auto record =
        CameraProfileMeta::parse(ProfilePacketWriter(ProfileKind::camera).packet(), key, "/cams/a.clut");
    ASSERT_TRUE(record);
    // Without nsid the id is vendor, model and format joined by dashes, and an empty part keeps
    // its dash: nothing set gives "--", while vendor V and format F give "V--F" below.
    EXPECT_EQ(record->get_id(), "--");
    EXPECT_EQ(record->get_revision(), 0);
    EXPECT_EQ(record->get_order(), 0);
    EXPECT_EQ(record->get_caption(), "");
    // An absent date reads as the current time, hence the tolerance of five seconds.
    EXPECT_NEAR(double(record->get_datetime()), double(std::time(nullptr)), 5.0);
    EXPECT_FALSE(record->is_photo_enabled());
    EXPECT_FALSE(record->is_video_enabled());
    EXPECT_TRUE(record->get_lut().empty());
    EXPECT_EQ(CameraProfileMeta::get_attribute_names().size(), 18u);

    const auto partial = CameraProfileMeta::parse(
        ProfilePacketWriter(ProfileKind::camera).attribute("nsvendor", "V").attribute("nsformat", "F").packet());
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->get_id(), "V--F");
    // An nsid that is present but empty counts as given, so the vendor is not used to build an id.
    const auto empty_id = CameraProfileMeta::parse(
        ProfilePacketWriter(ProfileKind::camera).attribute("nsid", "").attribute("nsvendor", "V").packet());
    ASSERT_TRUE(empty_id);
    EXPECT_EQ(empty_id->get_id(), "");
}

TEST(CameraProfileMeta, MissingFileIsNotFound) {
    const auto missing = CameraProfileMeta::load("/nonexistent/x.clut", key, "/nonexistent/cache");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), 602);
    EXPECT_EQ(missing.error().message(),
              "Velotone error: clut xmp file /nonexistent/x.clut could not be opened or found");
}

}  // namespace
}  // namespace velotone
