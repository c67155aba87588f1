/*
 * Checks how patches are chosen and placed before anything is drawn: the count from the settings,
 * its split into passes, its spread over the size groups, and the random placement of each patch.
 * Selection holds the settings and a bundle of square pictures; a test changes state, calls reset
 * for a new impl, then builds passes, and each construction adds to the impl's shared selection.
 * Placements come from compute_placements directly, or from the buffers that bind hands to a
 * recording encoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"
#include "stages/damage/damage_test_support.h"
#include "stages/damage/patch_arguments.h"
#include "stages/damage/patch_kernel.h"
#include "support/gpu_fixture.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using impl::PatchKernelImpl;
using impl::PatchNxKernel;
using impl::PatchPlacement;
using testing::GpuQueue;

const std::vector<int> four_sizes{8, 16, 24, 32};

// Every pass made from one Selection shares its impl, so a second pass sees and extends what the
// first one chose. The frame serves as both source and destination, as no pixels are checked here.
struct Selection {
    GpuQueue queue;
    states::PatchState state = testing::test_type();
    std::shared_ptr<const PatchBundle> bundle;
    std::shared_ptr<PatchKernelImpl> impl;
    std::shared_ptr<TextureHolder> frame;

    Selection(const std::vector<int>& sizes, int count, PatchKernelOptions options = {}) {
        bundle = testing::square_bundle(state, sizes, count);
        frame = testing::blank(queue, 64, 64);
        reset(options);
    }
    // Call this after changing state: it starts again with an empty selection under the new
    // settings.
    void reset(PatchKernelOptions options = {}) { impl = std::make_shared<PatchKernelImpl>(state, bundle, options); }
    // One pass's construction, which tops the selection up.
    std::unique_ptr<PatchNxKernel> pass(int32_t first = 0, int32_t count = 4) {
        return std::make_unique<PatchNxKernel>(queue, patch_kernel_name(count), first, count, impl, frame, frame, true,
                                               testing::kernel_library());
    }
    // Selected textures per size.
    std::map<std::size_t, int> per_size() const {
        std::map<std::size_t, int> counts;
        // The pictures are square and each group has its own side length, so the width alone names
        // the group.
        for (const auto& t : impl->patches) ++counts[t->get_width()];
        return counts;
    }
};

PatchPlacement read(const std::shared_ptr<MemoryHolder>& buffer) {
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(buffer->get_contents(bytes));
    PatchPlacement placement;
    // The smaller of the two sizes keeps the copy inside both objects. A short or failed read,
    // which does not stop the test, leaves the remaining fields at their defaults.
    std::memcpy(&placement, bytes.data(), std::min(bytes.size(), sizeof placement));
    return placement;
}

TEST(PatchSelection, CountIsTheClampedAmountTimesTheFrameFactor) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float amount, factor;
        bool freeze;
        uint64_t count;
    };
    // The product is rounded down, so 7.9 gives 7, and is held to 0..128. NaN in either operand
    // gives 0. Freeze leaves the factor out: 4 x 0.5 counts 2, but 4 when frozen.
    const Case cases[] = {{4, 1, false, 4},  {4, 0.5f, false, 2},   {4, 0.5f, true, 4}, {7.9f, 1, false, 7},
                          {-3, 1, false, 0}, {1e9f, 1, false, 128}, {nan, 1, false, 0}, {4, nan, false, 0},
                          {4, -1, false, 0}, {0, 1, false, 0}};
    for (const Case& c : cases) {
        states::PatchState state = testing::test_type();
        state.amount.value = c.amount;
        state.amount_factor = c.factor;
        EXPECT_EQ(patch_count(state, c.freeze), c.count) << c.amount << " x " << c.factor;
    }
}

TEST(PatchSelection, PassPlanDrawsFourPatchesAPass) {
    struct Case {
        uint64_t count;
        std::vector<int32_t> passes;
    };
    const Case cases[] = {{0, {}}, {3, {3}}, {4, {4}}, {9, {4, 4, 1}}, {10, {4, 4, 2}}};
    for (const Case& c : cases) {
        std::vector<int32_t> passes;
        int32_t first = 0;
        for (const PatchKernel::Pass& pass : PatchKernel::plan(c.count)) {
            // Passes must follow on without gap or overlap: for a count of 9 they start at 0, 4
            // and 8.
            EXPECT_EQ(pass.first_index, first);
            first += pass.patch_count;
            passes.push_back(pass.patch_count);
        }
        EXPECT_EQ(passes, c.passes) << c.count;
    }
    EXPECT_EQ(patch_kernel_name(3), "kernel_velotone_patch03_overlay");
    EXPECT_EQ(patch_kernel_name(4), "kernel_velotone_patch04_overlay");
}

// Group k weighs max(0, 1 - k (1 - b)); its share is floor(w J total / sum),
// sum = sum of floor(w total), and later passes top a short selection up.
TEST(PatchSelection, SizeBalanceSpreadsTheCountOverTheSizeGroups) {
    struct Case {
        float size_balance;
        std::map<std::size_t, int> first_pass;
        std::size_t after_second_pass;
    };
    const Case cases[] = {
        {100, {{8, 2}, {16, 2}, {24, 2}, {32, 2}}, 8},
        {50, {{8, 5}, {16, 2}}, 8},  // weights 1, 0.5, 0, 0: sum 12, shares 5 and 2
        {0, {{8, 8}}, 8},
    };
    for (const Case& c : cases) {
        Selection selection(four_sizes, 10);
        selection.state.amount.value = 8;
        selection.state.size_balance.value = c.size_balance;
        selection.reset();
        auto first = selection.pass();
        EXPECT_EQ(selection.per_size(), c.first_pass) << c.size_balance;
        auto second = selection.pass(4);
        EXPECT_EQ(selection.impl->patches.size(), c.after_second_pass) << c.size_balance;
    }
}

TEST(PatchSelection, SmallGroupsGiveWhatTheyHold) {
    Selection selection(four_sizes, 1);
    selection.state.amount.value = 8;
    selection.state.size_balance.value = 100;
    selection.reset();
    auto first = selection.pass();
    // Each group's share is 2 but it holds a single picture, so the first pass gets 4. The second
    // adds 4 more from the same four pictures, so pictures may repeat between passes.
    EXPECT_EQ(selection.impl->patches.size(), 4u);
    auto second = selection.pass(4);
    EXPECT_EQ(selection.impl->patches.size(), 8u);
    Selection nothing(four_sizes, 1);
    nothing.state.amount.value = 0;
    nothing.reset();
    auto pass = nothing.pass();
    EXPECT_TRUE(nothing.impl->patches.empty());
}

TEST(PatchSelection, JitterDrawsEachGroupsShareUnlessFrozen) {
    std::set<std::size_t> sizes_seen;
    for (int trial = 0; trial < 40; ++trial) {
        Selection selection(four_sizes, 10, {true, false, nullptr});
        selection.state.amount.value = 8;
        selection.state.size_balance.value = 100;
        selection.reset({true, false, nullptr});
        auto pass = selection.pass();
        // Each group: floor(J 8 / 32) with J in [4, 8], so 1 or 2.
        for (const auto& [size, count] : selection.per_size()) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 2);
        }
        sizes_seen.insert(selection.impl->patches.size());
    }
    EXPECT_GT(sizes_seen.size(), 1u);
    Selection frozen(four_sizes, 10, {true, true, nullptr});
    frozen.state.id = "jitter-frozen";
    frozen.state.amount.value = 8;
    // Were the factor applied, the count would be 8 x 0.25 = 2. Frozen, it stays 8 and J is not
    // drawn, so each of the four groups gives its full 2.
    frozen.state.amount_factor = 0.25f;  // ignored when frozen
    frozen.state.size_balance.value = 100;
    frozen.reset({true, true, nullptr});
    auto pass = frozen.pass();
    EXPECT_EQ(frozen.impl->patches.size(), 8u);
}

TEST(PatchSelection, PlacementsStayInTheirRanges) {
    Selection selection(four_sizes, 2);
    auto pass = selection.pass();
    const float scale = map_param_range(selection.state.scale), opacity = map_param_range(selection.state.opacity);
    std::set<int> mirrors;
    double corner_x = 0.0, corner_y = 0.0;  // where the texture's (0, 0) goes
    for (int i = 0; i < 400; ++i) {
        const PatchPlacement p = pass->compute_placements();
        // The matrix is stored by columns, so (0, 0, 1) maps to entries 6, 7 and 8, and dividing
        // by entry 8 brings the point back to the plane. Each sample adds 1/400 of itself, which
        // builds the mean.
        corner_x += p.matrix[6] / p.matrix[8] / 400.0;
        corner_y += p.matrix[7] / p.matrix[8] / 400.0;
        for (float v : p.position) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 1.0f);
        }
        for (float s : p.scale) {
            EXPECT_GE(s, 0.4f * scale);
            EXPECT_LT(s, scale);
        }
        EXPECT_GE(p.opacity, 0.7f * opacity);
        EXPECT_LE(p.opacity, opacity);
        EXPECT_EQ(p.chromaticity, map_param_range(selection.state.chromaticity));
        // Still 0 at this stage; fit_to_frame fills it in later.
        EXPECT_EQ(p.size_factor, 0.0f);
        // Packs the two mirror flags into 0..3, so a set of four shows that every combination came
        // up.
        mirrors.insert(p.mirror_1 * 2 + p.mirror_2);
    }
    EXPECT_EQ(mirrors.size(), 4u);
    // Displacements of mean -0.2: the corner lies outside the square.
    EXPECT_NEAR(corner_x, -0.2, 0.05);
    EXPECT_NEAR(corner_y, -0.2, 0.05);

    // With all switches off, scale, rotation and matrix must be exactly neutral. Position is not
    // checked here.
    selection.state.placement_switches = {false, false, false, false};
    selection.reset();
    auto plain = selection.pass();
    const PatchPlacement p = plain->compute_placements();
    EXPECT_EQ(p.scale[0], 1.0f);
    EXPECT_EQ(p.scale[1], 1.0f);
    EXPECT_EQ(p.rotation, 0.0f);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.matrix[i], identity[i]) << i;
}

// A countdown of c marks the first c - 1 placements of the frame negative.
TEST(PatchSelection, NegativeCountdownMarksTheFirstPlacements) {
    struct Case {
        float negative_balance;  // of 100, on a count of 4
        std::vector<int> negatives;
    };
    // The countdown is the balance's share of the count: 75 of 100 on 4 gives 3, so two negatives;
    // 25 gives 1, so none. The fifth placement shows that the mark does not come back once the
    // countdown has run out.
    const Case cases[] = {{75, {1, 1, 0, 0, 0}}, {25, {0, 0, 0, 0, 0}}, {100, {1, 1, 1, 0, 0}}, {0, {0, 0, 0, 0, 0}}};
    for (const Case& c : cases) {
        Selection selection(four_sizes, 2);
        selection.state.amount.value = 4;
        selection.state.negative_balance.value = c.negative_balance;
        PatchKernel kernel(selection.queue, selection.state, selection.bundle, {}, selection.frame, selection.frame,
                           true, testing::kernel_library());
        // The pass must share the impl of the whole kernel, so that it works from the state the
        // kernel set up for the frame.
        selection.impl = kernel.get_impl();
        auto pass = selection.pass();
        std::vector<int> negatives;
        for (std::size_t i = 0; i < c.negatives.size(); ++i) negatives.push_back(pass->compute_placements().negative);
        EXPECT_EQ(negatives, c.negatives) << c.negative_balance;
    }
}

TEST(PatchSelection, FitScalesToTheReferenceWidth) {
    Selection selection(four_sizes, 1);
    auto pass = selection.pass();
    struct Case {
        std::size_t width, height;
        float factor;
    };
    // 1920 x 1080 gives 0.5 and 3840 x 2160 gives 1, and turning the frame on its side changes
    // nothing. Scale is in pixels and follows the factor; position is a fraction of the frame and
    // stays.
    for (const Case& c : {Case{1920, 1080, 0.5f}, Case{3840, 2160, 1.0f}, Case{1080, 1920, 0.5f}}) {
        PatchPlacement p;
        p.position[0] = 0.3f;
        p.scale[0] = 0.8f;
        p.scale[1] = 0.6f;
        pass->fit_to_frame(p, c.width, c.height);
        EXPECT_FLOAT_EQ(p.size_factor, c.factor);
        EXPECT_FLOAT_EQ(p.scale[0], 0.8f * c.factor);
        EXPECT_FLOAT_EQ(p.scale[1], 0.6f * c.factor);
        EXPECT_EQ(p.position[0], 0.3f);
    }
}

// Under freeze the second frame repeats the first's patches and placements;
// opacity and chromaticity follow the sliders.
TEST(PatchSelection, FreezeRepeatsChoicesAndPlacements) {
    Selection selection(four_sizes, 10, {false, true, nullptr});
    selection.state.id = "frozen-type";
    selection.state.amount.value = 6;
    auto frame = [&](float opacity) {
        selection.state.opacity.value = opacity;
        // Every frame gets a new impl, so the repetition cannot come from lists kept in the old
        // one.
        selection.reset({false, true, nullptr});
        auto pass = selection.pass(0, 4);
        testing::RecordingEncoder encoder;
        pass->bind(encoder);
        std::vector<PatchPlacement> placements;
        // Read back from the bound buffers, so these are the bytes a kernel would receive, after
        // fitting to the frame.
        for (int i = 0; i < 4; ++i) placements.push_back(read(encoder.buffer(args::patch::placement(i).index)));
        return std::make_pair(selection.impl->patches, placements);
    };
    const auto [first_patches, first] = frame(100);
    const auto [second_patches, second] = frame(40);
    EXPECT_EQ(first_patches, second_patches);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i].position[0], second[i].position[0]);
        EXPECT_EQ(first[i].position[1], second[i].position[1]);
        EXPECT_EQ(first[i].scale[0], second[i].scale[0]);
        EXPECT_EQ(first[i].rotation, second[i].rotation);
        EXPECT_EQ(first[i].mirror_1, second[i].mirror_1);
        // Compared byte for byte: the matrix must be the same one again, not one computed afresh
        // to nearly equal values.
        EXPECT_EQ(0, std::memcmp(first[i].matrix, second[i].matrix, sizeof first[i].matrix));
        // Slider values of 100 and 40 arrive as 1.0 and 0.4, without the random reduction to as
        // little as 0.7 of the value that unfrozen placements may have.
        EXPECT_FLOAT_EQ(first[i].opacity, 1.0f);
        EXPECT_FLOAT_EQ(second[i].opacity, 0.4f);
    }
}

}  // namespace
}  // namespace velotone
