/*
 * Writes profile list files into a temporary bundle, loads them back as a repository keyed by
 * variant id, and checks what survives good, missing, damaged and duplicated input. The list
 * content is built around records that the real writer makes and is then altered key by key, so
 * the records need no hand-written copy here. A missing file leaves no entry in the repository,
 * whereas a file that cannot be parsed gives a default list, and a failure midway keeps what was
 * read up to it.
 */
#include "states/profile_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "base/string_hash.h"
#include "json_support.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace velotone::states {
namespace {

using Json = nlohmann::ordered_json;

// Takes a default record through the writer and lifts it out of its wrapper key, so the result
// carries the class version that a first object of its type has.
template <class T>
Json record_json() {
    return testing::parse_ordered(testing::write_json(cereal::make_nvp("r", T{})))["r"];
}

// A list file's content: `ids` become enabled profiles named after them.
template <class T>
Json list_json(const std::vector<std::string>& ids, int revision = 3, const std::string& default_id = "b") {
    using List = typename ProfileListOf<T>::type;
    Json profiles = Json::array();
    for (const auto& id : ids) {
        Json profile = record_json<T>();
        if (!profiles.empty()) profile.erase("cereal_class_version");  // only the first record carries it
        profile["enabled"] = true;
        Json item = Json::object();
        if (profiles.empty()) item["cereal_class_version"] = 1;
        item["name"] = "Profile " + id;
        item["id"] = id;
        item["profile"] = profile;
        profiles.push_back(item);
    }
    // Revision 3, the group name and the default id all differ from what expect_default_list
    // demands, so a test can tell a value that was read from one left at its default.
    Json list = {{"cereal_class_version", 1}, {"name", List::tool_name},  {"group_name", "from file"},
                 {"revision", revision},      {"default_id", default_id}, {"profiles", profiles}};
    return {{"other", 1}, {List::group, list}};
}

// The helpers are public because loads_every_variant, a free function, calls them through a
// reference. GoogleTest builds a new fixture for each test, so no list file carries over from one
// test to the next.
class ProfileLists : public ::testing::Test {
public:
    template <class T>
    void write_list(const ProfileVariant& variant, const std::string& content) {
        using List = typename ProfileListOf<T>::type;
        const std::string path = profile_list_path(bundle.path().string(), List::tool_name, List::group, variant);
        // The path below the root is passed on: with a root of /b, dropping three characters
        // leaves Contents/Resources and what follows.
        bundle.write(path.substr(bundle.path().string().size() + 1), content);
    }
    template <class T>
    void write_plain_list(const std::string& content) {
        write_list<T>(profile_variants()[0], content);
    }
    template <class T>
    ProfileRepository<T> load() {
        return load_profile_repository<T>(bundle.path().string());
    }

    testing::TempDir bundle;
};

template <class T>
void expect_default_list(const typename ProfileListOf<T>::type& list) {
    using List = typename ProfileListOf<T>::type;
    EXPECT_EQ(list.revision, 1);
    EXPECT_EQ(list.name, List::tool_name);
    EXPECT_EQ(list.group_name, List::group);
    EXPECT_TRUE(list.default_id.empty());
    EXPECT_TRUE(list.profiles.empty());
    EXPECT_TRUE(list.id_index.empty());
}

TEST_F(ProfileLists, FileNamesFollowToolGroupAndVariant) {
    const auto& variants = profile_variants();
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(profile_list_path("/b", BloomProfileName, BloomProfileGroup, variants[0]),
              "/b/Contents/Resources/profiles/bloom/index_film.json");
    EXPECT_EQ(profile_list_path("/b", BloomProfileName, BloomProfileGroup, variants[1]),
              "/b/Contents/Resources/profiles/bloom/index_cinematic_film.json");
    EXPECT_EQ(profile_list_path("/b", FilmDamageProfileName, FilmDamageProfileGroup, variants[2]),
              "/b/Contents/Resources/profiles/damage/index_photo_dirt.json");
}

template <class T>
void loads_every_variant(ProfileLists& fixture) {
    // The third id is the variant's own name, or plain for the unnamed one, so a list loaded under
    // the wrong variant id shows up below.
    for (const auto& variant : profile_variants())
        fixture.write_list<T>(variant, list_json<T>({"a", "b", variant.name.empty() ? "plain" : variant.name}).dump());
    const auto repository = fixture.load<T>();
    ASSERT_EQ(repository.size(), 3u);
    for (const auto& variant : profile_variants()) {
        const auto& list = repository.at(variant.id);
        EXPECT_EQ(list.revision, 3);
        EXPECT_EQ(list.group_name, "from file");
        EXPECT_EQ(list.default_id, "b");
        ASSERT_EQ(list.profiles.size(), 3u);
        EXPECT_EQ(list.profiles[2].id, variant.name.empty() ? "plain" : variant.name);
        EXPECT_EQ(list.profiles[1].name, "Profile b");
        EXPECT_TRUE(list.profiles[1].profile.enabled);
        EXPECT_EQ(list.id_index.at(string_hash("b")), 1);
    }
}

TEST_F(ProfileLists, EveryToolLoadsItsThreeVariants) {
    loads_every_variant<Bloom>(*this);
    loads_every_variant<FilmBreath>(*this);
    loads_every_variant<FilmDamage>(*this);
    loads_every_variant<GateWeave>(*this);
    loads_every_variant<Grain>(*this);
    loads_every_variant<Halation>(*this);
}

TEST_F(ProfileLists, MissingFilesGiveNoEntry) {
    EXPECT_TRUE(load<Bloom>().empty());
    EXPECT_TRUE(load<FilmDamage>().empty());
    write_plain_list<Bloom>(list_json<Bloom>({"a"}).dump());
    const auto repository = load<Bloom>();
    ASSERT_EQ(repository.size(), 1u);
    // The unnamed variant has the id -1; the two variants without a file are absent rather than
    // present and empty.
    EXPECT_EQ(repository.count(-1), 1u);
    EXPECT_TRUE(load<Halation>().empty());
}

TEST_F(ProfileLists, UnreadableFilesGiveTheDefaultList) {
    for (const std::string content : {"{ not json", "[1, 2]", R"({"dirt": {}})", ""}) {
        write_plain_list<Grain>(content);
        const auto repository = load<Grain>();
        ASSERT_EQ(repository.count(-1), 1u) << content;
        expect_default_list<Grain>(repository.at(-1));
    }
    // A deeply nested document is refused like any other unreadable one.
    write_plain_list<Grain>(std::string(5000000, '['));
    expect_default_list<Grain>(load<Grain>().at(-1));
}

// A FIFO in place of a list file is refused at once, as a missing file.
TEST_F(ProfileLists, AFifoInPlaceOfAListIsRefusedAtOnce) {
    write_list<Grain>(profile_variants()[1], list_json<Grain>({"a"}).dump());
    // This file only serves to be removed: its path is then taken by the FIFO. The list of variant
    // 1 is the one entry expected, under id 0.
    write_plain_list<Grain>("");
    const std::string plain =
        profile_list_path(bundle.path().string(), GrainProfileName, GrainProfileGroup, profile_variants()[0]);
    std::filesystem::remove(plain);
    ASSERT_EQ(mkfifo(plain.c_str(), 0600), 0);
    // Opening a FIFO to read normally waits for a writer, and none comes here, so a loader that
    // simply opened it would hang; the time limit turns that into a failed test.
    EXPECT_TRUE(testing::finishes_within(10, [&] {
        const auto repository = load<Grain>();
        return repository.size() == 1 && repository.count(0) == 1;
    }));
}

TEST_F(ProfileLists, PartialFilesKeepWhatWasReadBeforeTheFailure) {
    // The group name and revision are read before default_id, so 7 is kept, while the profiles
    // that come after the missing key are not reached.
    Json no_default = list_json<Bloom>({"a"}, 7);
    no_default["film"].erase("default_id");
    write_plain_list<Bloom>(no_default.dump());
    auto list = load<Bloom>().at(-1);
    EXPECT_EQ(list.group_name, "from file");
    EXPECT_EQ(list.revision, 7);
    EXPECT_TRUE(list.profiles.empty());

    for (const Json& revision : {Json(2.5), Json("2")}) {
        Json bad_revision = list_json<Bloom>({"a"});
        bad_revision["film"]["revision"] = revision;
        write_plain_list<Bloom>(bad_revision.dump());
        list = load<Bloom>().at(-1);
        EXPECT_EQ(list.group_name, "from file");
        EXPECT_EQ(list.revision, 1);
        EXPECT_TRUE(list.default_id.empty());
        EXPECT_TRUE(list.profiles.empty());
    }

    // The vector already has its two elements when the first one fails for want of a class
    // version, so two blank profiles remain.
    Json unversioned_first = list_json<Bloom>({"a", "b"});
    unversioned_first["film"]["profiles"][0].erase("cereal_class_version");
    write_plain_list<Bloom>(unversioned_first.dump());
    list = load<Bloom>().at(-1);
    ASSERT_EQ(list.profiles.size(), 2u);
    EXPECT_TRUE(list.profiles[0].id.empty() && list.profiles[1].id.empty());
    EXPECT_TRUE(list.id_index.empty());

    // The failure is inside the third profile: its id and enabled flag were already read, and the
    // fourth stays blank. The index is empty although two entries are complete, because it is not
    // filled from a partly read list.
    Json broken_third = list_json<Bloom>({"a", "b", "c", "d"});
    broken_third["film"]["profiles"][2]["profile"]["basic_size"] = "wide";
    write_plain_list<Bloom>(broken_third.dump());
    list = load<Bloom>().at(-1);
    ASSERT_EQ(list.profiles.size(), 4u);
    EXPECT_EQ(list.profiles[1].id, "b");
    EXPECT_EQ(list.profiles[2].id, "c");
    EXPECT_TRUE(list.profiles[2].profile.enabled);
    EXPECT_TRUE(list.profiles[3].id.empty());
    EXPECT_TRUE(list.id_index.empty());
}

TEST_F(ProfileLists, EmptyListsAndDuplicateIds) {
    write_plain_list<GateWeave>(list_json<GateWeave>({}).dump());
    // at() refers into the temporary repository, which is gone after this statement, so the list
    // is copied; a reference here would dangle.
    const auto empty = load<GateWeave>().at(-1);
    EXPECT_TRUE(empty.profiles.empty());
    EXPECT_EQ(empty.default_id, "b");

    write_plain_list<FilmDamage>(list_json<FilmDamage>({"a", "same", "same"}).dump());
    const auto list = load<FilmDamage>().at(-1);
    ASSERT_EQ(list.profiles.size(), 3u);
    // Three profiles share two ids: same sits at positions 1 and 2, and the index holds the later
    // one.
    EXPECT_EQ(list.id_index.size(), 2u);
    EXPECT_EQ(list.id_index.at(string_hash("same")), 2);
    EXPECT_EQ(list.profiles[2].profile.damage_types.size(), 3u);
}

// A preset whose slider range is turned round (min above max where the
// record's range runs upwards) is a bad preset and left out of its list;
// the grain's resolution factor, whose slider runs downwards, keeps its
// own direction.
TEST_F(ProfileLists, ABadPresetIsRefusedWhenTheListIsRead) {
    Json halation = list_json<Halation>({"a", "turned", "c"});
    Json& power = halation["film"]["profiles"][1]["profile"]["power"];
    ASSERT_LT(power["min"].get<float>(), power["max"].get<float>());
    std::swap(power["min"], power["max"]);
    write_plain_list<Halation>(halation.dump());
    const auto list = load<Halation>().at(-1);
    ASSERT_EQ(list.profiles.size(), 2u);
    EXPECT_EQ(list.profiles[0].id, "a");
    EXPECT_EQ(list.profiles[1].id, "c");
    EXPECT_EQ(list.id_index.count(string_hash("turned")), 0u);
    // The index counts positions after the bad preset is left out, so c moves from 2 to 1.
    EXPECT_EQ(list.id_index.at(string_hash("c")), 1);

    Json grain = list_json<Grain>({"downwards", "upwards"});
    Json& factor = grain["film"]["profiles"][1]["profile"]["resolution_factor"];
    ASSERT_GT(factor["min"].get<float>(), factor["max"].get<float>());
    std::swap(factor["min"], factor["max"]);
    write_plain_list<Grain>(grain.dump());
    const auto grains = load<Grain>().at(-1);
    ASSERT_EQ(grains.profiles.size(), 1u);
    EXPECT_EQ(grains.profiles[0].id, "downwards");
}

TEST_F(ProfileLists, FilmDamageListsSitUnderTheirOwnGroup) {
    // The list itself is valid and only its group key is wrong, so the default list below comes
    // from the lookup by group.
    Json filed_as_film = list_json<FilmDamage>({"a"});
    filed_as_film["film"] = filed_as_film["dirt"];
    filed_as_film.erase("dirt");
    write_plain_list<FilmDamage>(filed_as_film.dump());
    expect_default_list<FilmDamage>(load<FilmDamage>().at(-1));
    EXPECT_TRUE(std::filesystem::exists(bundle.path() / "Contents/Resources/profiles/damage/index_dirt.json"));
}

}  // namespace
}  // namespace velotone::states
