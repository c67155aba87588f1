/*
 * Checks which input colour spaces the list offers in each host mode, what each entry carries, and
 * how entries are looked up and added. HostModeScope puts the shared host settings into a known
 * state, and a StreamInputPlugin built after it fills itself from them. Tests then reach entries
 * by id, name or index and compare their curve, matrices and tables with the expected ones. One
 * test runs an entry through StreamTransform on the GPU, in both directions, and compares pixels
 * with the formula. The last tests use a bare StreamInput, which starts without entries but still
 * has a default.
 */
#include "processor/stream_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "clut/stream_tables.h"
#include "clut/stream_transform.h"
#include "states/host_settings.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using processor::StreamInput;
using processor::video::StreamInputPlugin;

// Sets the three host settings the list reads, and puts them back.
class HostModeScope {
public:
    // The initialisers read the old values before the body overwrites them. Give the scope a name
    // and declare it before the list: an unnamed temporary would restore the settings at the end
    // of its own statement.
    HostModeScope(int32_t mode, bool extended, bool camera)
        : mode_(HostSettings::host_mode()),
          extended_(HostSettings::extended_input_spaces()),
          camera_(HostSettings::camera_input_enabled()) {
        HostSettings::set_host_mode(mode);
        HostSettings::set_extended_input_spaces(extended);
        HostSettings::set_camera_input_enabled(camera);
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT, so one
    // test's mode doesn't reach the next.
    ~HostModeScope() {
        HostSettings::set_host_mode(mode_);
        HostSettings::set_extended_input_spaces(extended_);
        HostSettings::set_camera_input_enabled(camera_);
    }

private:
    int32_t mode_;
    bool extended_, camera_;
};

// Keeps the list's order, so comparing the result with an expected vector checks order and count
// as well as membership.
std::vector<std::string> ids_of(const StreamInput& list) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < list.size(); ++i) ids.push_back(list.get(int64_t(i)).id);
    return ids;
}

struct ListCase {
    int32_t mode;
    bool extended, camera;
    std::vector<std::string> ids;
};

TEST(StreamInputTest, HoldsTheEntriesOfEveryHostMode) {
    const std::vector<std::string> base = {"rec_709_g22", "rec_2020_g22", "apple_gamma"};
    const auto with = [&base](std::vector<std::string> more) {
        std::vector<std::string> ids = base;
        ids.insert(ids.end(), more.begin(), more.end());
        return ids;
    };
    // Extended spaces add entries after the three base ones, and the camera comes last. In these
    // cases only mode 0 adds the two mrg entries, while modes 2 and 3 hold a single entry even
    // with both flags set.
    const std::vector<ListCase> cases = {
        {4, true, false, with({"aces_cct_ap1", "cineon_log"})},
        {4, false, false, base},
        {4, false, true, with({"camera"})},
        {0, true, true, with({"aces_cct_ap1", "mrg_wg_rec709", "mrg_wg_intermediate", "cineon_log", "camera"})},
        {0, false, false, base},
        {1, true, false, with({"aces_cct_ap1", "cineon_log"})},
        {5, true, true, with({"aces_cct_ap1", "cineon_log", "camera"})},
        {2, true, true, {"aces_linear"}},
        {3, true, true, {"aces_cct_ap1"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE("host mode " + std::to_string(c.mode) + (c.extended ? " extended" : "") +
                     (c.camera ? " camera" : ""));
        const HostModeScope scope(c.mode, c.extended, c.camera);
        const StreamInputPlugin list;
        EXPECT_EQ(ids_of(list), c.ids);
        // The first entry is the default.
        EXPECT_EQ(list.get(-1).id, c.ids.front());
        EXPECT_EQ(list.get(-1).name, list.get(0).name);
    }
}

TEST(StreamInputTest, EntriesCarryTheirNamesKindsFunctionsAndTables) {
    // Of the modes tested above, only mode 0 with both flags on lists all eight entries.
    const HostModeScope scope(0, true, true);
    const StreamInputPlugin list;
    struct Entry {
        const char* id;
        const char* name;
        int32_t type;
        bool expandable;
        bool function_identity;
        bool table_identity;
    };
    // The entries with a table are exactly those that aren't expandable, and apple_gamma is the
    // only one whose function isn't an identity.
    const std::vector<Entry> entries = {
        {"rec_709_g22", "Rec.709", 0, true, true, true},
        {"rec_2020_g22", "Rec.2020", 0, true, true, true},
        {"apple_gamma", "Apple Gamma 2.0", 0, true, false, true},
        {"aces_cct_ap1", "ACEScct (AP1)", 0, false, true, false},
        {"mrg_wg_rec709", "MRG WG/Rec709", 0, false, true, false},
        {"mrg_wg_intermediate", "MRG WG/Intermediate", 0, false, true, false},
        {"cineon_log", "Cineon Film Log", 0, false, true, false},
        {"camera", "Choose Camera", 30, true, true, true},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.id);
        const int64_t index = list.find_index_by_id(e.id);
        // Must stop the test here: get() answers -1 with the default entry, so the checks below
        // would go on against the wrong space.
        ASSERT_GE(index, 0);
        const StreamSpace& space = list.get(index);
        EXPECT_EQ(space.name, e.name);
        // Both lookups must land on the same index, which fails if an earlier entry already uses
        // this name.
        EXPECT_EQ(list.find_index_by_name(e.name), index);
        EXPECT_EQ(space.type, e.type);
        EXPECT_EQ(space.expandable, e.expandable);
        EXPECT_EQ(space.transform_func.is_identity, e.function_identity);
        EXPECT_EQ(space.transform_lut.is_identity, e.table_identity);
        if (e.table_identity) {
            EXPECT_FALSE(space.transform_lut.forward.enabled || space.transform_lut.inverse.enabled);
        }
    }
    // Compares data as pointers, not table contents: the list must hand out the very storage that
    // named_table_pair() returns, so an equal copy would fail. It also requires a size of 65 and
    // an enabled inverse.
    const auto same_tables = [](const StreamSpace& space, NamedTablePair pair) {
        const StreamSpace::TransformTable tables = named_table_pair(pair);
        return space.transform_lut.forward.data == tables.forward.data &&
               space.transform_lut.inverse.data == tables.inverse.data && space.transform_lut.forward.size == 65 &&
               space.transform_lut.inverse.enabled;
    };
    EXPECT_TRUE(same_tables(list.get(list.find_index_by_id("aces_cct_ap1")), NamedTablePair::aces_cct));
    EXPECT_TRUE(same_tables(list.get(list.find_index_by_id("mrg_wg_rec709")), NamedTablePair::mrg_wg_rec709));
    EXPECT_TRUE(
        same_tables(list.get(list.find_index_by_id("mrg_wg_intermediate")), NamedTablePair::mrg_wg_intermediate));
    // Cineon carries its first table only.
    const StreamSpace& cineon = list.get(list.find_index_by_id("cineon_log"));
    EXPECT_EQ(cineon.transform_lut.forward.data, named_table_pair(NamedTablePair::cineon).forward.data);
    // An absent half is disabled and also empty: no size, no channels and a null data pointer.
    EXPECT_FALSE(cineon.transform_lut.inverse.enabled);
    EXPECT_EQ(cineon.transform_lut.inverse.size, 0);
    EXPECT_EQ(cineon.transform_lut.inverse.channels, 0);
    EXPECT_EQ(cineon.transform_lut.inverse.data, nullptr);

    // Apple Gamma 2.0: the curve x^(10/9) of working values, identity
    // matrices.
    const auto& gamma = list.get(list.find_index_by_id("apple_gamma")).transform_func;
    EXPECT_TRUE(gamma.params_a.flag);
    // This is 10/9 rounded to float, so an exact comparison holds.
    EXPECT_EQ(gamma.params_a.values[0], 1.1111112f);
    EXPECT_EQ(gamma.params_a.values[2], 1.0f);
    EXPECT_EQ(gamma.params_a.values[4], 1.0f);
    EXPECT_FALSE(gamma.params_b.flag);
    EXPECT_TRUE(arma::approx_equal(gamma.matrix_a, arma::fmat44(arma::fill::eye), "absdiff", 0.0f));
}

// A gamma-2.0 source on the 2.2 working encoding: the curve x^(10/9) takes
// working values to the source's codes, so its codes come in as c^(9/10)
// and go out again as w^(10/9).
TEST(StreamInputTest, AppleGammaComesInAsTheInverseOfItsCurve) {
    const StreamInputPlugin list;
    // No HostModeScope here, so the test relies on the settings in force listing apple_gamma,
    // which modes 2 and 3 don't. A failed lookup would give -1, and get() would return the default
    // entry.
    const StreamSpace& gamma = list.get(list.find_index_by_id("apple_gamma"));
    testing::GpuQueue queue;
    constexpr std::size_t width = 101;
    // Red runs from 0 to 1, green to 0.5 and blue to 1.2, so the curve is also checked above 1.
    // Alpha stays at 1 and isn't compared.
    const testing::Image sweep = testing::Image::from(width, 1, [](std::size_t x, std::size_t, int c) {
        return c == 3 ? 1.0f : float(x) / float(width - 1) * (c == 0 ? 1.0f : c == 1 ? 0.5f : 1.2f);
    });
    const auto run = [&](const testing::Image& picture, int32_t direction) {
        const auto destination = testing::blank(queue, width, 1);
        StreamTransform(queue, testing::upload(queue, picture), destination, gamma, direction, 1.0f, true).process();
        return testing::download(destination);
    };
    // Direction 1 brings source codes in, direction 0 sends working values out. For 0.5 that gives
    // 0.5^0.9, about 0.536, and 0.5^(10/9), about 0.463, so swapped directions would fail the
    // comparison.
    const testing::Image in = run(sweep, 1), out = run(sweep, 0);
    const double exponent = 10.0 / 9.0;
    for (std::size_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(::testing::Message() << "value " << sweep.at(x, 0, c));
            EXPECT_NEAR(in.at(x, 0, c), std::pow(sweep.at(x, 0, c), 1.0 / exponent), 2e-6);
            EXPECT_NEAR(out.at(x, 0, c), std::pow(sweep.at(x, 0, c), exponent), 2e-6);
        }
    }
    EXPECT_NEAR(in.at(50, 0, 0), 0.535887, 1e-6);  // 0.5^0.9
}

TEST(StreamInputTest, HostModeOneCarriesTheGammaCurveWithZeroMatricesOnEveryOtherEntry) {
    const HostModeScope scope(1, true, false);
    const StreamInputPlugin list;
    // With the camera off, these four and apple_gamma make up the whole list. In mode 0 the same
    // four ids carry an identity function.
    for (const char* id : {"rec_709_g22", "rec_2020_g22", "aces_cct_ap1", "cineon_log"}) {
        SCOPED_TRACE(id);
        const auto& function = list.get(list.find_index_by_id(id)).transform_func;
        EXPECT_FALSE(function.is_identity);
        EXPECT_TRUE(function.params_a.flag);
        EXPECT_EQ(function.params_a.values[0], 1.1111112f);
        EXPECT_FALSE(function.params_b.flag);
        EXPECT_TRUE(function.matrix_a.is_zero());
        EXPECT_TRUE(function.matrix_b.is_zero());
    }
    EXPECT_FALSE(list.get(list.find_index_by_id("apple_gamma")).transform_func.matrix_a.is_zero());
}

TEST(StreamInputTest, LooksUpByIndexIdAndNameExactly) {
    const HostModeScope scope(4, true, false);
    const StreamInputPlugin list;
    ASSERT_EQ(list.size(), 5u);
    // Covers -1, the first index past the end, and the far negative limit. Comparing addresses
    // shows that each returns the default object itself, not an equal entry.
    for (int64_t index : {int64_t(-1), int64_t(5), int64_t(-5), INT64_MIN})
        EXPECT_EQ(&list.get(index), &list.get(-1)) << index;
    // The default is stored apart from entry 0, even though both describe the same space.
    EXPECT_NE(&list.get(0), &list.get(-1));
    EXPECT_EQ(list.find_index_by_id("rec_709_g22"), 0);
    EXPECT_EQ(list.find_index_by_id("cineon_log"), 4);
    // Missing because the scope turned the camera off. The next two lookups show that case counts
    // and that a prefix isn't a match.
    EXPECT_EQ(list.find_index_by_id("camera"), -1);
    EXPECT_EQ(list.find_index_by_id("REC_709_G22"), -1);
    EXPECT_EQ(list.find_index_by_id("rec_709_g2"), -1);
    EXPECT_EQ(list.find_index_by_name("ACEScct (AP1)"), 3);
    EXPECT_EQ(list.find_index_by_name("rec.709"), -1);

    // The searches cover added entries only, so the default's own id isn't found. Index 0 is
    // already out of range in an empty list, and get() falls back to the built-in default.
    const StreamInput empty;
    EXPECT_EQ(empty.find_index_by_id("rec_709_g22"), -1);
    EXPECT_EQ(empty.get(0).id, "rec_709_g22");
    EXPECT_EQ(empty.get(0).name, "Rec.709");
}

TEST(StreamInputTest, AddKeepsIdsUniqueAndSetDefaultReplacesTheDefault) {
    StreamInput list;
    StreamSpace space;
    space.id = "aces_cct_ap1";
    space.name = "first";
    EXPECT_TRUE(list.add(space));
    // Renaming the local object leaves the added entry as it was, so the list holds its own copy.
    // The second add fails on the id alone, although the name differs, and the first entry stays.
    space.name = "second";
    EXPECT_FALSE(list.add(space));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.get(0).name, "first");
    // The default isn't subject to the unique-id rule: it takes an id that the list already holds.
    list.set_default(space);
    EXPECT_EQ(list.get(-1).name, "second");
    EXPECT_EQ(list.get(-1).id, "aces_cct_ap1");
}

}  // namespace
}  // namespace velotone
