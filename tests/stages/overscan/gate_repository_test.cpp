/*
 * Checks how gate definitions are listed, filtered by tag and looked up by id or hashed key. Most
 * tests read the shared instance, and the last fills a repository of its own. The order of the
 * listing matters throughout, since it must follow the table.
 */
#include "stages/overscan/gate_repository.h"

#include <gtest/gtest.h>

#include "base/string_hash.h"

namespace velotone {
namespace {

// In table order; the keys built from this list are compared as a sequence.
const char* const gate_ids[] = {
    "film_gates_super_8mm_133",
    "film_gates_standard_16mm_137",
    "film_gates_super_16mm_166",
    "film_gates_ultra_16mm_185",
    "film_gates_academy_super_35mm_137",
    "film_gates_widescreen_35mm_185",
    "film_gates_ultra_panavision_65mm_276",
};

std::vector<std::size_t> builtin_keys() {
    std::vector<std::size_t> keys;
    for (const char* id : gate_ids) {
        keys.push_back(string_hash(id));
    }
    return keys;
}

TEST(GateRepository, ListsTheSevenFormatsInTableOrder) {
    const GateRepository& repository = GateRepository::instance();
    const auto keys = builtin_keys();
    EXPECT_EQ(repository.find_ids({}), keys);
    EXPECT_EQ(repository.find_ids({}).at(4), GateRepository::default_id_key());
    // Every built-in gate carries tags 0 and 1, so either tag alone lists all seven.
    EXPECT_EQ(repository.find_ids({0}), keys);
    EXPECT_EQ(repository.find_ids({1}), keys);
    std::vector<std::size_t> twice;
    for (const std::size_t key : keys) {
        twice.insert(twice.end(), {key, key});
    }
    // A gate is listed once per matching tag, with its repeats side by side: A, A, B, B and not A,
    // B, A, B.
    EXPECT_EQ(repository.find_ids({0, 1}), twice);
    EXPECT_TRUE(repository.find_ids({2}).empty());
}

TEST(GateRepository, DefaultKeyIsTheSuper35Gate) {
    EXPECT_EQ(GateRepository::default_id_key(), string_hash("film_gates_academy_super_35mm_137"));
    const auto definition = GateRepository::instance().find(GateRepository::default_id_key());
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(definition->name, "Super 35mm 1.37:1");
    EXPECT_EQ(definition->shapes.at(0).state.id, "film_gate_neat_normal");
}

TEST(GateRepository, GetFindsByIdAndUnknownIdsGiveNothing) {
    const auto super8 = GateRepository::get("film_gates_super_8mm_133");
    ASSERT_TRUE(super8);
    EXPECT_EQ(super8->name, "Super 8mm 1.33:1");
    // Compares pointers, so both ways must reach the same stored definition.
    EXPECT_EQ(super8, GateRepository::instance().find(gate_key("film_gates_super_8mm_133")));

    // A prefix of a known id doesn't match.
    EXPECT_FALSE(GateRepository::get("film_gates_super_8mm"));
    EXPECT_FALSE(GateRepository::get(""));
    EXPECT_FALSE(GateRepository::instance().find(0));
    EXPECT_EQ(GateRepository::instance().find_ids({}).size(), 7u) << "failed look-ups add nothing";
}

TEST(GateRepository, LoadBuiltinRefillsFromTheTable) {
    // Separate from the shared instance, so loading here can't disturb the other tests.
    GateRepository repository;
    EXPECT_EQ(repository.load_builtin(), 7u);
    // Exactly the seven keys, so loading leaves no duplicates.
    EXPECT_EQ(repository.find_ids({}), builtin_keys());
    for (const char* id : gate_ids) {
        const auto definition = repository.find(gate_key(id));
        ASSERT_TRUE(definition) << id;
        EXPECT_EQ(definition->id, id);
    }
}

}  // namespace
}  // namespace velotone
