/*
 * Checks how the records of a State are written as JSON and that they come back the same. The
 * first test compares a whole document with a reference file; the others look at single rules:
 * where class versions appear, which hashes a profile reference writes, and how values survive a
 * round trip. Records that go into one archive share its memory of class versions, so the order in
 * which they are written decides which of them carries one.
 */
#include <gtest/gtest.h>

#include "base/string_hash.h"
#include "json_support.h"
#include "states/state.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using cereal::make_nvp;
using testing::keys_of;
using testing::parse_ordered;
using testing::write_json;

// The persisted records of a default State in the order a State document
// writes them: every key, key order, class version (first object of a type
// only) and number text.
TEST(RecordJson, DefaultRecordsWriteTheReferenceDocument) {
    const State s;
    const std::string written =
        write_json(make_nvp("input", s.input), make_nvp("film", s.film), make_nvp("expand", s.expand),
                   make_nvp("print_options", s.print_options), make_nvp("grain_options", s.grain_options),
                   make_nvp("bloom_options", s.bloom_options), make_nvp("halation_options", s.halation_options),
                   make_nvp("vignette_options", s.vignette_options), make_nvp("film_breath", s.film_breath),
                   make_nvp("gate_weave", s.gate_weave), make_nvp("output", s.output),
                   make_nvp("export_options", s.export_options), make_nvp("film_compression", s.film_compression),
                   make_nvp("film_damage", s.film_damage), make_nvp("overscan", s.overscan));
    // The comparison is of raw text, so a changed key order, number format or indentation fails
    // here even if the parsed values are equal.
    EXPECT_EQ(written, testing::read_file(VELOTONE_TEST_DATA "/default_records.json"));
}

TEST(RecordJson, ClassVersionGoesIntoTheFirstObjectOfEachTypeOnly) {
    const State s;
    const auto document =
        parse_ordered(write_json(make_nvp("film", s.film), make_nvp("print", s.print_options),
                                 make_nvp("expand", s.expand), make_nvp("compression", s.film_compression),
                                 make_nvp("breath", s.film_breath), make_nvp("weave", s.gate_weave)));
    EXPECT_EQ(document["film"]["cereal_class_version"], 3);
    // print_media is of the type that film already introduced, so it carries no version. In the
    // same way blacks takes the version for whites and for white_point, and exposure for contrast
    // and translate_curve_x.
    EXPECT_FALSE(document["print"]["print_media"].contains("cereal_class_version"));
    // A version of 0 is still written out; a missing key therefore does not stand for 0.
    EXPECT_EQ(document["print"]["color_head"]["blending"]["cereal_class_version"], 0);
    EXPECT_EQ(document["expand"]["blacks"]["cereal_class_version"], 1);
    EXPECT_FALSE(document["expand"]["whites"].contains("cereal_class_version"));
    EXPECT_FALSE(document["compression"]["white_point"].contains("cereal_class_version"));
    EXPECT_EQ(document["breath"]["exposure"]["cereal_class_version"], 0);
    EXPECT_FALSE(document["breath"]["contrast"].contains("cereal_class_version"));
    EXPECT_FALSE(document["weave"]["translate_curve_x"].contains("cereal_class_version"));
    // A profile reference never carries one, although its type is registered.
    EXPECT_FALSE(document["film"]["profile"].contains("cereal_class_version"));
}

TEST(RecordJson, ProfileReferenceWritesTheHashesOfItsPaths) {
    states::CLutFile reference;
    reference.set("kodak", "film/kodak.mlut");
    // Assigned directly, without set, yet the hash of this path is right in the text, so it cannot
    // depend on set having been called.
    reference.cache_dir_path = "/cache";
    const auto written = parse_ordered(write_json(make_nvp("profile", reference)))["profile"];
    EXPECT_EQ(keys_of(written),
              (std::vector<std::string>{"id", "is_exist", "normalize", "id_hash", "local_path", "cache_dir_path",
                                        "storage_dir_path", "path_hash", "cache_dir_hash", "storage_dir_hash"}));
    EXPECT_EQ(written["id_hash"].get<std::uint64_t>(), string_hash("kodak"));
    EXPECT_EQ(written["path_hash"].get<std::uint64_t>(), string_hash("film/kodak.mlut"));
    EXPECT_EQ(written["cache_dir_hash"].get<std::uint64_t>(), string_hash("/cache"));
    EXPECT_EQ(written["storage_dir_hash"].get<std::uint64_t>(), string_hash(""));
}

// Among the values are ones that a careless format would lose: a negative int, an unsigned number
// above int32's maximum of 2147483647, and an infinity, for which JSON's grammar has no number.
TEST(RecordJson, WrittenRecordsReadBackUnchanged) {
    State changed;
    changed.expand.value.mode = -1;
    changed.print_options.print_model = 4000000000u;
    changed.grain_options.type = 1;
    changed.overscan.exposure = std::numeric_limits<float>::infinity();
    changed.vignette_options.position.coord = {0.25f, -0.5f};
    changed.bloom_options.bloom.thresholds = {65, 10, 90};
    changed.film_damage.damage_types[1].name = "Fibres";
    changed.input.camera.profile.set("alexa", "camera/alexa.clut");

    const std::string text =
        write_json(make_nvp("expand", changed.expand), make_nvp("print", changed.print_options),
                   make_nvp("grain", changed.grain_options), make_nvp("overscan", changed.overscan),
                   make_nvp("vignette", changed.vignette_options), make_nvp("bloom", changed.bloom_options),
                   make_nvp("damage", changed.film_damage), make_nvp("input", changed.input));
    // Starts from the defaults, so the changed values can only come from the text. The records are
    // read in the order they were written, because a type's version is looked for in the first
    // object of that type and would be missing if another came first.
    State read;
    testing::read_json(text, make_nvp("expand", read.expand), make_nvp("print", read.print_options),
                       make_nvp("grain", read.grain_options), make_nvp("overscan", read.overscan),
                       make_nvp("vignette", read.vignette_options), make_nvp("bloom", read.bloom_options),
                       make_nvp("damage", read.film_damage), make_nvp("input", read.input));
    EXPECT_EQ(read.expand.value.mode, -1);
    EXPECT_EQ(read.print_options.print_model, 4000000000u);
    EXPECT_EQ(read.grain_options.type, 1u);
    EXPECT_EQ(read.overscan.exposure, std::numeric_limits<float>::infinity());
    EXPECT_EQ(read.vignette_options.position.coord, (std::array<float, 2>{0.25f, -0.5f}));
    EXPECT_EQ(read.bloom_options.bloom.thresholds.value, 65.0f);
    EXPECT_EQ(read.bloom_options.bloom.thresholds.max, 90.0f);
    EXPECT_EQ(read.film_damage.damage_types[1].name, "Fibres");
    EXPECT_EQ(read.input.camera.profile.id, "alexa");
    EXPECT_EQ(read.input.camera.profile.id_hash, string_hash("alexa"));
    EXPECT_EQ(read.input.camera.profile.local_path, "camera/alexa.clut");
}

}  // namespace
}  // namespace velotone
