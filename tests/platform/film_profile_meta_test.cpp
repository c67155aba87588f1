/*
 * Checks how film profiles are loaded, cached, refused and given defaults, with real files in a
 * temporary folder and with packets parsed straight from memory. The shared builder and its
 * expectations take a revision that also seeds the three tables, so a record from an older file
 * can be told from a newer one. Several tests rely on changing a file's bytes while keeping its
 * size and time, or the reverse, to tell an answer taken from the cache from one read afresh. The
 * rest pin the fallbacks for missing attributes, the reading of numbers and the limits on file
 * size and node count.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/string_hash.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "platform/profile_reader.h"
#include "platform/profile_test_files.h"
#include "platform/xmp_value.h"
#include "support/time_limit.h"

namespace velotone {
namespace {

using testing::ProfileKind;
using testing::ProfilePacketWriter;

const std::vector<uint8_t>& key = platform::profile_payload_key();

// The angle brackets and ampersand in the description have to be escaped in the packet and come
// back as plain text. The result is a writer, so a test can still set an attribute again before
// writing; the later value is the one that is read.
ProfilePacketWriter full_film_profile(int revision) {
    ProfilePacketWriter writer(ProfileKind::film);
    writer.attribute("nsid", "vision3-500t")
        .attribute("nscaption", "Vision3 500T")
        .attribute("nsdescription", "Tungsten <night> & interiors")
        .attribute("nsrevision", std::to_string(revision))
        .attribute("nscolorType", "2")
        .attribute("nsISOIndex", "500")
        .attribute("nsexpandBlendingMode", "3")
        .attribute("nsexpandImpact", "0.75")
        .attribute("nsauthor", "Lab")
        .attribute("nsmaintainer", "Lab maintainers")
        .attribute("nslutSize", "16")
        .attribute("nsfilmType", "1")
        .attribute("nslutType", "2")
        .attribute("nsisPrinted", "True")
        .attribute("nsisPrintMedia", "False")
        .attribute("nsisPhotoEnabled", "True")
        .attribute("nsisVideoEnabled", "True")
        .attribute("nstags", "negative,tungsten")
        .attribute("serial", "A-19")
        .attribute("datetime", "2021-03-04T05:06:07+0200");
    // Each slot gets its own seed, so tables returned in the wrong order are noticed: revision 7
    // uses seeds 7, 8 and 9, revision 8 uses 8, 9 and 10.
    for (int slot = 0; slot < 3; ++slot) writer.payload(testing::square_table_png(4, revision + slot));
    return writer;
}

// Used on a fresh record, on a copy and on one answered from the cache, so all three must agree in
// every getter checked here.
void expect_full_film_profile(const FilmProfileMeta& record, int revision) {
    EXPECT_EQ(record.get_id(), "vision3-500t");
    EXPECT_EQ(record.get_caption(), "Vision3 500T");
    EXPECT_EQ(record.get_description(), "Tungsten <night> & interiors");
    EXPECT_EQ(record.get_revision(), revision);
    EXPECT_EQ(record.get_color_type(), 2);
    EXPECT_EQ(record.get_iso_index(), 500);
    EXPECT_EQ(record.get_expand_blending_mode(), 3);
    EXPECT_FLOAT_EQ(record.get_expand_impact(), 0.75f);
    EXPECT_EQ(record.get_author(), "Lab");
    EXPECT_EQ(record.get_maintainer(), "Lab maintainers");
    EXPECT_EQ(record.get_film_type(), 1);
    EXPECT_TRUE(record.is_printed());
    EXPECT_FALSE(record.is_print_media());
    EXPECT_TRUE(record.is_photo_enabled());
    EXPECT_TRUE(record.is_video_enabled());
    EXPECT_EQ(record.get_tags(), "negative,tungsten");
    // The offset is taken off: 05:06:07+0200 is 03:06:07 UTC, which is 11167 seconds after the
    // start of that day at 1614816000.
    EXPECT_EQ(record.get_datetime(), 1614827167);
    ASSERT_TRUE(record.get_attribute("serial"));
    EXPECT_EQ(record.get_attribute("serial")->toString(), "A-19");
    EXPECT_EQ(record.get_attribute("nslutSize")->toString(), "16");

    ASSERT_EQ(record.get_luts().size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        const auto table = testing::square_table_png(4, revision + slot);
        EXPECT_EQ(record.get_luts()[slot], table) << slot;
        // The bytes were compared just above; decoding also shows that they form a readable image.
        // Its 64 by 64 pixels are 4096 colours, which is 16 to the third power and so agrees with
        // nslutSize.
        const auto pixels = testing::decoded_pixels(record.get_luts()[slot]);
        EXPECT_EQ(pixels.size(), 64u * 64u * 3u);
        EXPECT_EQ(pixels, testing::decoded_pixels(table));
    }
}

class FilmProfileFile : public ::testing::Test {
protected:
    // The folder has to be declared first, since members are initialised in order of declaration
    // and both strings below are built from it.
    testing::TempDir dir;
    std::string path = dir.file("vision3.mlut");
    std::string cache = dir.file("cache");

    void SetUp() override { std::filesystem::create_directory(cache); }
};

TEST_F(FilmProfileFile, LoadsEveryAttributeAndTableAndAnswersAgainFromItsCache) {
    full_film_profile(7).write(path);
    const auto first = FilmProfileMeta::load(path, key, cache);
    ASSERT_TRUE(first) << first.error().message();
    expect_full_film_profile(*first, 7);
    // A copy has to carry the attributes and the tables along, not just the plain fields.
    expect_full_film_profile(FilmProfileMeta(*first), 7);

    const std::string base = first->cache_base_path();
    EXPECT_EQ(base, cache + "/mlut_" + std::to_string(string_hash(path)));
    // Slots count from zero and the number ends the file name, so three tables give .clut0 to
    // .clut2 and no .clut3.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::filesystem::exists(first->cache_lut_path(i))) << i;
    EXPECT_EQ(first->cache_lut_path(2), base + ".clut2");
    EXPECT_FALSE(std::filesystem::exists(base + ".clut3"));

    // Compact JSON, keys sorted, every attribute with its type and text.
    const std::string meta_text = testing::read_file(first->cache_meta_path());
    const auto meta = nlohmann::json::parse(meta_text);
    // nlohmann::json keeps object keys sorted and dumps without spaces by default, so equal text
    // proves both the order and the compact form.
    EXPECT_EQ(meta_text, meta.dump());
    EXPECT_EQ(meta["lut_count"], 3);
    EXPECT_EQ(meta["meta"].size(), first->get_attributes().size());
    EXPECT_EQ(
        meta["meta"][0],
        nlohmann::json({{"key", "Xmp.Velotone.mlutAttributes.undo"}, {"type_id", 65541}, {"value", "type=\"Seq\""}}));

    // Same size and time, other bytes: only a cached load still gives the
    // profile back.
    testing::scramble_keeping_stamp(path);
    // Had the file been read here, the load would have failed with code 604, as the forced rebuild
    // further down does on the same bytes.
    const auto cached = FilmProfileMeta::load(path, key, cache);
    ASSERT_TRUE(cached) << cached.error().message();
    expect_full_film_profile(*cached, 7);
    EXPECT_EQ(cached->get_attributes().size(), first->get_attributes().size());
    // The comparison goes key by key and by text, so values rebuilt from the stored type and text
    // must print exactly as the parsed ones did.
    for (const auto& [datum_key, value] : first->get_attributes())
        EXPECT_EQ(cached->get_attributes().at(datum_key)->toString(), value->toString()) << datum_key;

    // The Part's one bypass of the cache.
    const auto rebuilt = FilmProfileMeta::load(path, key, cache, true);
    ASSERT_FALSE(rebuilt);
    EXPECT_EQ(rebuilt.error().code(), 604);
}

TEST_F(FilmProfileFile, AChangedFileIsReadAfresh) {
    full_film_profile(7).write(path);
    ASSERT_TRUE(FilmProfileMeta::load(path, key, cache));

    // A newer revision under the same path.
    full_film_profile(8).attribute("nsdescription", "newer").write(path);
    // Two writes in quick succession can leave the same or nearly the same time, so the second is
    // moved five seconds ahead to make the difference certain.
    const timespec later{testing::modified_time(path).tv_sec + 5, 0};
    testing::set_modified_time(path, later);
    const auto second = FilmProfileMeta::load(path, key, cache);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get_revision(), 8);
    // Slot 0 tells the revisions apart, with seed 8 now and 7 before; seed 8 alone would not,
    // because the older profile had it in slot 1.
    EXPECT_EQ(second->get_luts()[0], testing::square_table_png(4, 8));

    // Only the time differs: the file is read again as well.
    const auto before = testing::read_file(second->cache_meta_path());
    testing::set_modified_time(path, {later.tv_sec + 1, 0});
    ASSERT_TRUE(FilmProfileMeta::load(path, key, cache));
    // The profile's bytes are the same as before, so the new metadata text can come only from the
    // changed time. It shows that the cache entry was written again and not just reread.
    EXPECT_NE(testing::read_file(second->cache_meta_path()), before);
}

TEST(FilmProfileMeta, AbsentAttributesGiveTheirDefaults) {
    const auto record =
        FilmProfileMeta::parse(ProfilePacketWriter(ProfileKind::film).packet(), key, "/films/portrait.night.mlut");
    ASSERT_TRUE(record);
    // With neither id nor caption the id is the file name without its folder and its last
    // extension, so the dot inside portrait.night stays.
    EXPECT_EQ(record->get_id(), "portrait.night");
    EXPECT_EQ(record->get_file_name(), "portrait.night");
    EXPECT_EQ(record->get_caption(), "");
    EXPECT_EQ(record->get_description(), "");
    EXPECT_EQ(record->get_tags(), "");
    EXPECT_EQ(record->get_author(), "");
    EXPECT_EQ(record->get_maintainer(), "");
    EXPECT_EQ(record->get_revision(), 0);
    EXPECT_EQ(record->get_color_type(), 0);
    EXPECT_EQ(record->get_film_type(), 0);
    // Two numbers do not default to zero: the ISO index falls back to 100 and the expand impact to
    // 1.0.
    EXPECT_EQ(record->get_iso_index(), 100);
    EXPECT_EQ(record->get_expand_blending_mode(), 0);
    EXPECT_FLOAT_EQ(record->get_expand_impact(), 1.0f);
    EXPECT_NEAR(double(record->get_datetime()), double(std::time(nullptr)), 5.0);
    EXPECT_FALSE(record->is_printed());
    EXPECT_FALSE(record->is_print_media());
    EXPECT_FALSE(record->is_photo_enabled());
    EXPECT_FALSE(record->is_video_enabled());
    EXPECT_TRUE(record->get_luts().empty());
    // An absent attribute yields a null result from get_attribute, while the typed getters still
    // answer with a default.
    EXPECT_FALSE(record->get_attribute("nsid"));
    EXPECT_EQ(FilmProfileMeta::get_attribute_names().size(), 20u);
    EXPECT_EQ(FilmProfileMeta::get_attribute_names().front(), "nsid");
    EXPECT_EQ(FilmProfileMeta::get_attribute_names().back(), "datetime");
}

// An nsid that is present wins even when it is empty, whereas an empty caption is passed over for
// the file name. For "/a/.mlut" the name is empty, which differs from
// std::filesystem::path::stem(), as that would keep ".mlut".
TEST(FilmProfileMeta, IdFallsBackToCaptionThenFileName) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string path;
        std::string id;
    };
    const Case cases[] = {
        {{{"nsid", "stock"}, {"nscaption", "Caption"}}, "/a/b.mlut", "stock"},
        {{{"nsid", ""}, {"nscaption", "Caption"}}, "/a/b.mlut", ""},
        {{{"nscaption", "Caption"}}, "/a/b.mlut", "Caption"},
        {{{"nscaption", ""}}, "/a/b.mlut", "b"},
        {{}, "/a/.mlut", ""},
        {{}, "plain", "plain"},
    };
    for (const auto& [attributes, path, id] : cases) {
        ProfilePacketWriter writer(ProfileKind::film);
        for (const auto& [name, text] : attributes) writer.attribute(name, text);
        // The packets here carry no payload, so an empty key is enough.
        const auto record = FilmProfileMeta::parse(writer.packet(), {}, path);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->get_id(), id) << path;
    }
}

// The integer getter drops the fraction, gives 0 for text that is no number and keeps the low 32
// bits of one that is too large: 4294967301 is 2 to the 32nd plus 5 and reads as 5. The float
// getter reads the same text by itself, so 3.7 gives 3 in one and 3.7 in the other.
TEST(FilmProfileMeta, NumbersReadAsTheLibraryReadsThem) {
    const std::tuple<const char*, int32_t, float> cases[] = {
        {"12", 12, 12.0f}, {"3.7", 3, 3.7f}, {"abc", 0, 0.0f}, {"4294967301", 5, 4294967301.0f}, {"-2", -2, -2.0f},
    };
    for (const auto& [text, integer, real] : cases) {
        const auto record = FilmProfileMeta::parse(ProfilePacketWriter(ProfileKind::film)
                                                       .attribute("nsISOIndex", text)
                                                       .attribute("nsexpandImpact", text)
                                                       .packet());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->get_iso_index(), integer) << text;
        EXPECT_FLOAT_EQ(record->get_expand_impact(), real) << text;
    }
}

// The payloads stay visible as attributes although no table is decoded. XMP arrays count from 1,
// so clutList[3] is the last of the three.
TEST_F(FilmProfileFile, OpenReadsAttributesWithoutKeyOrCache) {
    full_film_profile(7).attribute("nsexpandImpact", "0.5").write(path);
    const auto record = FilmProfileMeta::open(path);
    ASSERT_TRUE(record);
    EXPECT_FLOAT_EQ(record->get_expand_impact(), 0.5f);
    EXPECT_EQ(record->get_expand_blending_mode(), 3);
    EXPECT_TRUE(record->get_luts().empty());
    EXPECT_TRUE(record->get_attributes().contains("Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[3]"));
    EXPECT_TRUE(std::filesystem::is_empty(cache));

    const auto missing = FilmProfileMeta::open(dir.file("gone.mlut"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), 602);
    EXPECT_EQ(missing.error().message(),
              "Velotone error: mlut xmp file " + dir.file("gone.mlut") + " could not be opened or found");
    // A path that names a folder exists but is no profile, and must fail too.
    EXPECT_FALSE(FilmProfileMeta::open(dir.path().string()));
}

// A film packet with `count` attributes beside its id, written as text:
// the writer's own way is too slow for hundreds of thousands.
std::string packet_with_attributes(std::size_t count) {
    // The fields go in right behind the closing tag of nsid, so this depends on the writer putting
    // nsid in an element of its own that ends its line.
    std::string text = ProfilePacketWriter(ProfileKind::film).attribute("nsid", "many").packet();
    std::string fields;
    for (std::size_t i = 0; i < count; ++i)
        fields += "<rdf:field" + std::to_string(i) + ">x</rdf:field" + std::to_string(i) + ">\n";
    const std::string after = "</rdf:nsid>\n";
    return text.insert(text.find(after) + after.size(), fields);
}

// What no profile holds is refused before it is read or parsed, in the
// kind's words and why: a file of 3 GB (a catalogue row can name any file)
// was read whole (6.42 GB, 20.7 s), a packet of 200,000 properties (5.4 MB)
// took over 180 s in the XMP decode. A profile of a thousand attributes
// still loads.
TEST_F(FilmProfileFile, WhatNoProfileHoldsIsRefusedBeforeItIsReadOrParsed) {
    const std::string large = dir.file("large.mlut");
    full_film_profile(1).write(large);
    // Growing the file with truncate() sets its size without writing 3 GB of data. The cast comes
    // before the shift because 3 << 30 does not fit in an int.
    ASSERT_EQ(truncate(large.c_str(), off_t(3) << 30), 0);
    const std::string many = dir.write("many.mlut", packet_with_attributes(200'000));
    const std::string prefix = "Velotone error: mlut xmp file ";
    const struct {
        std::string path, message;
    } refused[] = {
        {large, prefix + large +
                    " could not be parsed: its 3221225472 bytes are more than the 134217728 a profile file may hold"},
        // The fields and the packet's 12 nodes around them: the elements
        // x:xmpmeta, rdf:RDF, rdf:Description, the attribute list, its Seq
        // and li and nsid, and the attributes xmlns:x, xmlns:rdf,
        // rdf:about, xmlns:Velotone and rdf:parseType.
        {many, prefix + many +
                   " could not be parsed: it holds 200012 XML elements and attributes, more than the 2048 a profile "
                   "may hold"},
    };
    for (const auto& each : refused) {
        // The lambda returns a bool, and the ASSERT macros need a void function, so it uses EXPECT
        // and leaves early by itself when a record comes back; reading the error of a loaded
        // record would make no sense.
        EXPECT_TRUE(testing::finishes_within(10, [&] {
            const auto record = FilmProfileMeta::load(each.path, key, cache);
            EXPECT_FALSE(record);
            if (record) return false;
            EXPECT_EQ(record.error().code(), 604);
            EXPECT_EQ(record.error().message(), each.message);
            return record.error().message() == each.message;
        })) << each.path;
    }
    // The 1000 fields and the 12 nodes around them make 1012, which is under the limit of 2048.
    const auto thousand = FilmProfileMeta::load(dir.write("thousand.mlut", packet_with_attributes(1000)), key, cache);
    ASSERT_TRUE(thousand) << thousand.error().message();
    EXPECT_EQ(thousand->get_attribute("field999")->toString(), "x");
    EXPECT_EQ(platform::ProfileReader::most_profile_nodes, 2048u);
}

// A file that failed for what it holds fails again with the same error,
// without being read, until its size or time changes: a profile that does
// not parse cost its whole parse on every render.
TEST_F(FilmProfileFile, AFileThatFailedFailsAgainUnreadUntilItChanges) {
    full_film_profile(3).write(path);
    // Scrambling is its own inverse: this call spoils the file, and the second one further down
    // brings the good bytes back. Both keep size and time, which is what the stored failure is
    // matched by.
    testing::scramble_keeping_stamp(path);
    const auto failed = FilmProfileMeta::load(path, key, cache);
    ASSERT_FALSE(failed);
    // The bytes of a good profile, with the failed file's size and time.
    testing::scramble_keeping_stamp(path);
    const auto again = FilmProfileMeta::load(path, key, cache);
    // The file on disk is a good profile again at this point, so a failure proves that it was not
    // read.
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code(), failed.error().code());
    EXPECT_EQ(again.error().message(), failed.error().message());

    // One second more is enough for the stored failure to stop matching, and the restored bytes
    // then load.
    testing::set_modified_time(path, {testing::modified_time(path).tv_sec + 1, 0});
    const auto changed = FilmProfileMeta::load(path, key, cache);
    ASSERT_TRUE(changed) << changed.error().message();
    expect_full_film_profile(*changed, 3);
}

}  // namespace
}  // namespace velotone
