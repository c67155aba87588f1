#include <gtest/gtest.h>

#include <thread>

#include "json_support.h"
#include "states/film_breath.h"
#include "states/film_damage.h"
#include "states/overscan.h"

namespace velotone::states {
namespace {

constexpr int rounds = 2000;

// Each thread copies one record into the other and compares them, in
// opposite directions; taking one lock after the other would deadlock.
template <class Record, class Edit>
void copy_both_ways(Edit edit) {
    Record first;
    Record second;
    const auto work = [edit](Record& target, Record& source, int seed) {
        for (int i = 0; i < rounds; ++i) {
            target = source;
            const Record copy(source);
            (void)(target == source);
            (void)(copy == target);
            edit(target, seed + i);
        }
    };
    std::thread one(work, std::ref(first), std::ref(second), 0);
    std::thread two(work, std::ref(second), std::ref(first), rounds);
    one.join();
    two.join();
}

TEST(RecordLocks, FilmDamageCopiesAndComparesInBothDirections) {
    copy_both_ways<FilmDamage>([](FilmDamage& damage, int i) {
        PatchState state;
        state.id = i % 2 ? "dust" : "fibre";
        state.amount_factor = float(i % 100) / 100;
        damage.set_damage_type(state);
        (void)damage.get_damage_types();
    });
}

TEST(RecordLocks, OverscanCopiesAndComparesInBothDirections) {
    copy_both_ways<Overscan>([](Overscan& overscan, int i) {
        std::lock_guard lock(overscan.mutex);
        overscan.exposure = float(i);
        overscan.gate_shape_id = i % 2 ? "film_gate_neat_sharp" : "film_gate_neat_normal";
    });
}

// Documents written at once share cereal's table of class versions, which
// gains an entry when a type without a registered version is first written.
TEST(RecordLocks, DocumentsAreWrittenFromSeveralThreads) {
    const auto write = [] {
        const FilmBreath breath;
        for (int i = 0; i < 200; ++i)
            EXPECT_NE(testing::write_json(cereal::make_nvp("b", breath)).find("\"cereal_class_version\": 0"),
                      std::string::npos);
    };
    std::thread one(write);
    std::thread two(write);
    one.join();
    two.join();
}

}  // namespace
}  // namespace velotone::states
