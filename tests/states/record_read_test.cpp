/*
 * Checks how records are read from JSON that differs from what the writer makes: wrong types,
 * missing keys, older class versions, reordered keys and arrays of another length. The helpers
 * take a default record's JSON, change it and read it back under the single key r. In the version
 * tests, members that an older document lacks keep what the target held, except in a grain, which
 * is reset before it is read. The JSON type keeps keys in the order given, because key order is
 * part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "json_support.h"
#include "states/state.h"

namespace velotone {
namespace {

using cereal::make_nvp;
using Json = nlohmann::ordered_json;
using testing::failure_of;
using testing::parse_ordered;

// A record's JSON object as the writer gives it.
template <class T>
Json written(const T& record = T{}) {
    return parse_ordered(testing::write_json(make_nvp("r", record)))["r"];
}

template <class T>
void read_into(const Json& object, T& target) {
    // Wraps the object under r again, the same key that written unwraps, and reads into a target
    // the caller has prepared. What the read leaves alone thus stays visible to the caller.
    testing::read_json(Json::object({{"r", object}}).dump(), make_nvp("r", target));
}

// The failure of reading `object` into a default record.
template <class T>
std::function<std::string()> reading(Json object) {
    // The object is captured by value because the returned function runs later, after the
    // parameter is gone. The target is made inside, so each call reads into a new default record.
    return [object] {
        T target;
        return failure_of([&] { read_into(object, target); });
    };
}

// A default record's JSON with one value replaced (JSON pointer below the object).
template <class T>
Json with(const std::string& pointer, const Json& value) {
    Json object = written<T>();
    // A pointer splits at slashes and not at dots: /space.type is the one flat key space.type,
    // while /profile/id_hash goes down a level. A key that does not exist would be added, not
    // reported, so the spelling matters.
    object[Json::json_pointer(pointer)] = value;
    return object;
}

template <class T>
Json without(const std::string& pointer) {
    Json object = written<T>();
    const auto at = Json::json_pointer(pointer);
    // Erases the last part from the object that holds it: /exposure/cereal_class_version takes the
    // version out of exposure, and for /period the parent is the whole record.
    object[at.parent_pointer()].erase(at.back());
    return object;
}

// These repeat the text of rapidjson's own assertions, raised as exceptions. The flag or predicate
// names the type the reader asked for, not the one it found, so 30.5, 3.0 and 3000000000 give the
// same message for an int.
const std::string no_int = "rapidjson internal assertion failure: data_.f.flags & kIntFlag";
const std::string no_uint = "rapidjson internal assertion failure: data_.f.flags & kUintFlag";
const std::string no_uint64 = "rapidjson internal assertion failure: data_.f.flags & kUint64Flag";
const std::string no_bool = "rapidjson internal assertion failure: IsBool()";
const std::string no_number = "rapidjson internal assertion failure: IsNumber()";
const std::string no_string = "rapidjson internal assertion failure: IsString()";
const std::string no_object = "rapidjson internal assertion failure: IsObject()";
const std::string no_array = "rapidjson internal assertion failure: IsArray()";

std::string missing(const std::string& key) { return "JSON Parsing failed - provided NVP (" + key + ") not found"; }

TEST(RecordRead, WrongValuesAndMissingKeysFailWithTheArchiveMessage) {
    using namespace states;
    struct Case {
        const char* what;
        std::function<std::string()> failure;
        std::string message;
    };
    // The gradient's members are taken by position and not by name, so with one erased the second
    // read runs past the end, which gives a different message from a missing key.
    Json one_gradient_member = written<Vignette>();
    one_gradient_member["gradient"].erase("value1");
    // A triple in the form of a ranged value: the thresholds have keys of their own, and the
    // reader misses upper_value.
    Json thresholds_as_value = written<Bloom>();
    thresholds_as_value["bloom"]["thresholds"] = {{"value", 80}, {"min", 0}, {"max", 100}};
    Json damage_type_without_version = written<FilmDamage>();
    damage_type_without_version["damage_types"][0].erase("cereal_class_version");
    Json grain_without_type = with<Grain>("/cereal_class_version", 3);
    grain_without_type.erase("type");

    const Case cases[] = {
        {"fractional int", reading<Input>(with<Input>("/space.type", 30.5)), no_int},
        {"fractional int written with a point", reading<FilmBreath>(with<FilmBreath>("/period", 3.0)), no_int},
        {"int out of range", reading<Overscan>(with<Overscan>("/perforation_mode", 3000000000u)), no_int},
        {"string for an int", reading<Export>(with<Export>("/options.resolution", "1")), no_int},
        {"fractional int in a flat key", reading<Expand>(with<Expand>("/value.mode", 1.5)), no_int},
        {"negative unsigned", reading<Print>(with<Print>("/print_model", -1)), no_uint},
        {"fractional unsigned", reading<Print>(with<Print>("/print_model", 200.5)), no_uint},
        {"negative unsigned in grain", reading<Grain>(with<Grain>("/resolution_type", -3)), no_uint},
        {"negative class version", reading<FilmProfile>(with<FilmProfile>("/cereal_class_version", -1)), no_uint},
        {"negative hash", reading<Camera>(with<Camera>("/profile/id_hash", -1)), no_uint64},
        {"number for a bool", reading<Bloom>(with<Bloom>("/mask_view/mode", 1)), no_bool},
        {"number for a bool flag", reading<Overscan>(with<Overscan>("/static_gate", 0)), no_bool},
        {"string for a float", reading<Halation>(with<Halation>("/hue/value", "50")), no_number},
        {"bool for a float", reading<Vignette>(with<Vignette>("/exposure/min", true)), no_number},
        {"number for a string", reading<Overscan>(with<Overscan>("/id", 7)), no_string},
        {"number for a record", reading<Input>(with<Input>("/camera", 5)), no_object},
        {"object for a list", reading<FilmDamage>(with<FilmDamage>("/damage_types", Json::object())), no_array},
        {"missing key", reading<GateWeave>(without<GateWeave>("/auto_zoom")), missing("auto_zoom")},
        {"missing int", reading<FilmDamage>(without<FilmDamage>("/period")), missing("period")},
        {"missing hash", reading<CLutFile>(without<CLutFile>("/id_hash")), missing("id_hash")},
        {"missing first class version", reading<FilmBreath>(without<FilmBreath>("/exposure/cereal_class_version")),
         missing("cereal_class_version")},
        {"missing class version of the first list entry", reading<FilmDamage>(damage_type_without_version),
         missing("cereal_class_version")},
        {"later key of the version", reading<FilmProfile>(without<FilmProfile>("/compensate_paper")),
         missing("compensate_paper")},
        {"toning of version 4", reading<Print>(without<Print>("/toning")), missing("toning")},
        {"grain type of version 3", reading<Grain>(grain_without_type), missing("type")},
        {"thresholds under value", reading<Bloom>(thresholds_as_value), missing("upper_value")},
        {"one gradient member", reading<Vignette>(one_gradient_member), "No more objects in input"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.failure(), c.message) << c.what;
}

// An older document of a record: `version`, without the keys it lacks.
template <class T>
Json older(std::uint32_t version, std::initializer_list<const char*> absent_keys) {
    // Only the version number and the listed keys change; the other values stay those of a default
    // record, so a member read from the result goes back to its default.
    Json object = written<T>();
    object["cereal_class_version"] = version;
    for (const char* key : absent_keys) object.erase(key);
    return object;
}

TEST(RecordRead, OlderVersionsLeaveTheMembersTheyLackAsTheTargetHeldThem) {
    // The members the document lacks are first given marked values, so the checks show that
    // reading neither resets nor fills them.
    states::Input input;
    input.wb.temperature.value = 7;
    input.precision_half = false;
    input.space_active = false;
    input.developer.enabled = true;
    read_into(older<states::Input>(1, {"wb", "precision_half", "space_active", "developer"}), input);
    EXPECT_EQ(input.wb.temperature.value, 7);
    EXPECT_FALSE(input.precision_half);
    EXPECT_FALSE(input.space_active);
    EXPECT_TRUE(input.developer.enabled);
    EXPECT_FALSE(input.enabled);  // read

    states::Print print;
    print.cineon_print_space = true;
    print.print_media.iso_index = 3;
    print.toning.enabled = true;
    read_into(older<states::Print>(1, {"cineon_print_space", "print_media", "toning"}), print);
    EXPECT_TRUE(print.cineon_print_space);
    EXPECT_EQ(print.print_media.iso_index, 3);
    EXPECT_TRUE(print.toning.enabled);
    // A version 3 document has the first two keys, so they are read now and go back to false and
    // 0, while toning, which version 4 requires, still holds.
    read_into(older<states::Print>(3, {"toning"}), print);
    EXPECT_FALSE(print.cineon_print_space);
    EXPECT_EQ(print.print_media.iso_index, 0);
    EXPECT_TRUE(print.toning.enabled);

    states::Output output;
    output.space_active = false;
    output.clipping_colors.enabled = true;
    Json output_v1 = older<states::Output>(1, {"space_active", "clipping_colors"});
    output_v1["false_colors"] = {{"cereal_class_version", 1}, {"enabled", true}};
    // The nested record has an old version too: enabled is in its object and is read,
    // scale_enabled is not and keeps this false.
    output.false_colors.scale_enabled = false;
    read_into(output_v1, output);
    EXPECT_FALSE(output.space_active);
    EXPECT_TRUE(output.clipping_colors.enabled);
    EXPECT_TRUE(output.false_colors.enabled);
    EXPECT_FALSE(output.false_colors.scale_enabled);

    states::Export export_options;
    export_options.enabled.film_damage = export_options.enabled.overscan = true;
    export_options.enabled.film_compression = export_options.enabled.developer = false;
    const Json export_v2 = older<states::Export>(
        2, {"enabled.film_damage", "enabled.film_compression", "enabled.developer", "enabled.overscan"});
    EXPECT_EQ(export_v2.size(), 10u);  // the version and nine keys
    read_into(export_v2, export_options);
    EXPECT_TRUE(export_options.enabled.film_damage && export_options.enabled.overscan);
    EXPECT_FALSE(export_options.enabled.film_compression || export_options.enabled.developer);

    states::FilmProfile film;
    film.compensate_paper = true;
    read_into(older<states::FilmProfile>(1, {"compensate_paper"}), film);
    EXPECT_TRUE(film.compensate_paper);

    states::Halation halation;
    halation.smoothness.value = 40;
    read_into(older<states::Halation>(1, {"smoothness"}), halation);
    EXPECT_EQ(halation.smoothness.value, 40);

    states::Overscan overscan;
    overscan.lens_zoom.value = overscan.offset_x.value = overscan.offset_y.value = 9;
    overscan.film_orientation = 1;
    read_into(older<states::Overscan>(1, {"lens_zoom", "offset_x", "offset_y", "film_orientation"}), overscan);
    EXPECT_EQ(overscan.lens_zoom.value, 9);
    EXPECT_EQ(overscan.offset_x.value, 9);
    EXPECT_EQ(overscan.offset_y.value, 9);
    EXPECT_EQ(overscan.film_orientation, 1);

    states::FilmDamage damage;
    damage.freeze = true;
    damage.amount_jitter = false;
    read_into(older<states::FilmDamage>(2, {"freeze"}), damage);
    EXPECT_TRUE(damage.freeze);
    EXPECT_TRUE(damage.amount_jitter);
}

TEST(RecordRead, DeveloperOfVersionOneCarriesItsPresenceAsInclude) {
    states::Developer developer;
    Json object = older<states::Developer>(1, {});
    // A version 1 document says in include what the member present holds; the current writer makes
    // no such key.
    object["include"] = false;
    read_into(object, developer);
    EXPECT_FALSE(developer.present);
    EXPECT_FALSE(written<states::Developer>().contains("include"));
}

TEST(RecordRead, PrintMediaTakesTheFilmProfileVersionOfTheDocument) {
    for (const std::uint32_t film_version : {1u, 3u}) {
        Json print = written<states::Print>();
        print["print_media"]["compensate_paper"] = true;
        // The archive keeps one version for each type, taken from the first object read. The film
        // comes first, so its version 1 or 3 also governs print_media, whatever version that
        // object itself shows; with version 1 the compensate_paper key is there but not read.
        const Json document = {{"film", older<states::FilmProfile>(film_version, {})}, {"print", print}};
        states::FilmProfile film;
        states::Print read;
        testing::read_json(document.dump(), make_nvp("film", film), make_nvp("print", read));
        EXPECT_EQ(read.print_media.compensate_paper, film_version >= 2) << film_version;
    }
}

TEST(RecordRead, GrainResetsFirstAndKeepsItsOwnRanges) {
    states::Grain grain;
    // Both members are changed so that the reset shows: the version 2 document has no type, and
    // still type ends at 0 and not at the 1 held before, unlike the records above that keep such
    // members.
    grain.present = false;
    grain.type = 1;
    Json object = older<states::Grain>(2, {"type"});
    // Of these two objects only the value is taken: 3 and 50 are read, but the bounds 0 to 10 and
    // 1 to 2 give way to the record's own 1 to 48 and 100 to 0.
    object["scale"] = {{"value", 3}, {"min", 0}, {"max", 10}};
    object["resolution_factor"] = {{"value", 50}, {"min", 1}, {"max", 2}};
    read_into(object, grain);
    EXPECT_TRUE(grain.present);
    EXPECT_EQ(grain.type, 0u);
    const states::RangedValue scale{3, 1, 48, 1, 2.5f};
    const states::RangedValue resolution{50, 100, 0, 0.1f, 16};
    EXPECT_EQ(std::tie(grain.scale.value, grain.scale.min, grain.scale.max, grain.scale.low, grain.scale.high),
              std::tie(scale.value, scale.min, scale.max, scale.low, scale.high));
    EXPECT_EQ(std::tie(grain.resolution_factor.value, grain.resolution_factor.min, grain.resolution_factor.max,
                       grain.resolution_factor.low, grain.resolution_factor.high),
              std::tie(resolution.value, resolution.min, resolution.max, resolution.low, resolution.high));

    // A failed read leaves the defaults in what it did not reach.
    grain.is_clustered = false;
    EXPECT_NE(failure_of([&] { read_into(with<states::Grain>("/rotation", "1"), grain); }), "no failure");
    EXPECT_TRUE(grain.is_clustered);
}

TEST(RecordRead, KeysAreFoundByNameAndUnnamedMembersByPosition) {
    // Any key order, extra keys, integers for floats.
    Json shuffled;
    const Json weave = written<states::GateWeave>();
    shuffled["unknown"] = 1;
    std::vector<std::string> keys = testing::keys_of(weave);
    std::reverse(keys.begin() + 1, keys.end());  // the class version stays first
    for (const auto& key : keys) shuffled[key] = weave[key];
    // Assigning to a key that exists keeps its place, so the reversed order stands. Both values
    // are whole numbers, one for an int and one for a float.
    shuffled["period"] = 5;
    shuffled["scale"] = 2;
    states::GateWeave gate_weave;
    read_into(shuffled, gate_weave);
    EXPECT_EQ(gate_weave.period, 5);
    EXPECT_EQ(gate_weave.scale, 2.0f);
    EXPECT_TRUE(gate_weave.auto_zoom);

    // A ranged value reads value, min and max only; "low" and "high" are ignored.
    states::FilmBreath breath;
    Json object = written<states::FilmBreath>();
    object["impact"] = {{"low", 7}, {"max", 10}, {"high", 8}, {"value", 3}, {"min", 0}};
    read_into(object, breath);
    EXPECT_EQ(breath.impact.value, 3.0f);
    EXPECT_EQ(breath.impact.max, 10.0f);
    EXPECT_EQ(breath.impact.low, 0.0f);
    EXPECT_EQ(breath.impact.high, 1.0f);

    states::Vignette vignette;
    Json renamed = written<states::Vignette>();
    // The first object goes to size and the second to feather, whatever their keys are.
    // ordered_json keeps b before a as given here; a map that sorts its keys would swap the two
    // and void the test.
    renamed["gradient"] = {{"b", {{"value", 1}, {"min", 0}, {"max", 2}}},
                           {"a", {{"value", 3}, {"min", 0}, {"max", 4}}}};
    renamed["position"]["coord"] = {{"y", 0.5}, {"x", 0.25}};
    read_into(renamed, vignette);
    EXPECT_EQ(vignette.gradient.size.value, 1.0f);
    EXPECT_EQ(vignette.gradient.feather.value, 3.0f);
    EXPECT_EQ(vignette.position.coord, (std::array<float, 2>{0.5f, 0.25f}));
}

TEST(RecordRead, ProfileReferenceSkipsPathsThatAreMissingOrNotText) {
    states::CLutFile reference;
    reference.cache_dir_path = "/kept/cache";
    reference.local_path = "kept.mlut";
    Json object = written<states::CLutFile>();
    // One path is missing and one is a number; both members keep what they held, and the remaining
    // path is still read. The hashes are not so lenient: a missing id_hash fails in the table
    // above.
    object.erase("cache_dir_path");
    object["local_path"] = 5;
    object["storage_dir_path"] = "/container";
    read_into(object, reference);
    EXPECT_EQ(reference.cache_dir_path, "/kept/cache");
    EXPECT_EQ(reference.local_path, "kept.mlut");
    EXPECT_EQ(reference.storage_dir_path, "/container");
}

TEST(RecordRead, PeriodJitterFallsBackToFalse) {
    // A null stands for taking the key away, and 1 is a value of the wrong type. For other flags a
    // number in place of a bool fails the read; here it goes on, as freeze being true shows.
    for (const Json& jitter : {Json(), Json(1)}) {
        Json object = written<states::FilmDamage>();
        if (jitter.is_null())
            object.erase("period_jitter");
        else
            object["period_jitter"] = jitter;
        object["freeze"] = true;
        states::FilmDamage damage;
        read_into(object, damage);
        EXPECT_FALSE(damage.period_jitter);
        EXPECT_TRUE(damage.freeze);
    }
}

TEST(RecordRead, DamageTypesTakeTheArrayLengthAndKeepTheUnsavedFields) {
    states::FilmDamage damage;  // dust, hair, scratches
    damage.damage_types[1].placement_switches.random_rotation = false;
    damage.damage_types[1].amount_factor = 0.5f;
    Json two = written<states::FilmDamage>();
    // Two entries for a target of three: the last element is dropped, and the first two are read
    // in place, so fields that the document does not hold survive in them.
    two["damage_types"].erase(2);
    two["damage_types"][1]["amount"] = {{"value", 9}, {"min", 0}, {"max", 64}};
    read_into(two, damage);
    ASSERT_EQ(damage.damage_types.size(), 2u);
    EXPECT_FALSE(damage.damage_types[1].placement_switches.random_rotation);
    EXPECT_EQ(damage.damage_types[1].amount_factor, 0.5f);
    EXPECT_EQ(damage.damage_types[1].amount.value, 9.0f);
    EXPECT_EQ(damage.damage_types[1].amount.max, 64.0f);
    EXPECT_EQ(damage.damage_types[1].amount.high, 128.0f);

    Json four = written<states::FilmDamage>();
    Json extra = four["damage_types"][2];
    extra["id"] = "mould";
    four["damage_types"].push_back(extra);
    read_into(four, damage);
    ASSERT_EQ(damage.damage_types.size(), 4u);
    EXPECT_EQ(damage.damage_types[3].id, "mould");
    // Entry 3 is new, since the target held two, and its switches start out true; the false set
    // earlier in entry 1 is not carried over to it.
    const auto& switches = damage.damage_types[3].placement_switches;
    EXPECT_TRUE(switches.random_scale_y && switches.random_scale_x && switches.random_perspective &&
                switches.random_rotation);
}

}  // namespace
}  // namespace velotone
