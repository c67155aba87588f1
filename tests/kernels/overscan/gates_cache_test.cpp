/*
 * Checks how a gates_cache turns a gate definition and an overscan state into split textures, and
 * when it reuses or replaces them. The fixture follows one order: the definition is set first,
 * then a state carrying that definition's id, and only then are layers requested for a queue and a
 * frame size. Equal shared pointers from two requests mean that the cached split was handed out
 * again, different ones that it was not. Which scan image was picked shows in gate_index and
 * perforation_index. Tests outside the fixture build their own cache.
 */
#include <gtest/gtest.h>

#include <set>

#include "gpu/device_cache.h"
#include "kernels/overscan/gate_repository.h"
#include "kernels/overscan/gates_cache.h"
#include "small_gates.h"

namespace velotone {
namespace {

using impl::gates_cache;

TextureDesc frame(std::size_t width, std::size_t height) { return testing::image_desc(width, height); }

class GatesCache : public ::testing::Test {
protected:
    // The cache holding the small gate in its default setting.
    void SetUp() override {
        cache.set_definition(gate.definition);
        // The state refers to the definition by id, so the two must match. Tests edit this member
        // or a copy of it and pass it to set_state again.
        overscan.id = gate.definition->id;
        cache.set_state(overscan);
    }

    // Each call builds a new descriptor, so a cache hit rests on the descriptor's content and not
    // on its address.
    std::shared_ptr<OverscanSplit> gate_split(const TextureDesc& target = frame(160, 90)) {
        return cache.get_gate_layer(queue, target, false);
    }
    // The default size is that of the left and right pieces of the default gate split, 40 x 88.
    std::shared_ptr<PerfSplit> perforation_split(const TextureDesc& target = frame(40, 88)) {
        return cache.get_perforation_layer(queue, target, true);
    }

    // Members are destroyed in reverse order: the cache goes before the gate whose definition it
    // was given and before the queue.
    testing::GpuQueue queue;
    testing::SmallGate gate;
    states::Overscan overscan;
    gates_cache cache;
};

TEST(GatesCacheEmpty, YieldsNothingBeforeADefinition) {
    testing::GpuQueue queue;
    gates_cache cache;
    EXPECT_EQ(cache.get_gate_layer(queue, frame(64, 36), false), nullptr);
    EXPECT_EQ(cache.get_perforation_layer(queue, frame(16, 36), true), nullptr);
    // The two indices start differently: -1 means no gate image chosen yet, while the perforation
    // index starts at 0.
    EXPECT_EQ(cache.gate_index(), -1);
    EXPECT_EQ(cache.perforation_index(), 0);
}

// The split of a 160-wide frame: the scan fitted to 160 x 88, its left and
// right 40 columns, and the middle 80 columns of its top and bottom 22 rows.
TEST_F(GatesCache, FitsAndCutsTheScan) {
    const auto split = gate_split();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->desc.width, 160u);
    EXPECT_EQ(split->desc.height, 88u);
    EXPECT_EQ(split->desc.pixel_format, TextureDesc::PixelFormat::rgba8uint);
    // The pieces leave out the middle of the fitted scan: 160 - 2 * 40 = 80 columns by 88 - 2 * 22
    // = 44 rows.
    const std::pair<std::shared_ptr<TextureHolder>, std::pair<std::size_t, std::size_t>> pieces[] = {
        {split->left, {40, 88}}, {split->right, {40, 88}}, {split->top, {80, 22}}, {split->bottom, {80, 22}}};
    for (const auto& [piece, size] : pieces) {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->get_width(), size.first);
        EXPECT_EQ(piece->get_height(), size.second);
    }
    // A perforation strip keeps its aspect at the side's height.
    const auto perforation = perforation_split();
    // The strip is 16 columns wide at 44 rows, as the last check here shows, so at 88 rows it
    // doubles to 32.
    ASSERT_NE(perforation, nullptr);
    EXPECT_EQ(perforation->texture->get_width(), 32u);
    EXPECT_EQ(perforation->texture->get_height(), 88u);
    // A scan of the frame's height is used at its own size.
    const auto unfitted = cache.get_perforation_layer(queue, frame(40, 44), true);
    EXPECT_EQ(unfitted->texture->get_width(), 16u);
}

// 1920 x 1080 and 1919 x 1180 shared one key when keys were sums.
TEST_F(GatesCache, CachesEachFrameSizeAndQueueApart) {
    const auto wide = gate_split(frame(1920, 1080));
    const auto other = gate_split(frame(1919, 1180));
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(wide->desc.width, 1920u);
    EXPECT_EQ(other->desc.width, 1919u);
    // Asking for both sizes again, after both were made, shows that the second split did not push
    // out the first.
    EXPECT_EQ(gate_split(frame(1920, 1080)), wide);
    EXPECT_EQ(gate_split(frame(1919, 1180)), other);

    testing::GpuQueue second_queue;
    const auto elsewhere = cache.get_gate_layer(second_queue, frame(1920, 1080), false);
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere, wide);
    EXPECT_EQ(elsewhere->left->get_command_queue(), second_queue.get());
}

TEST_F(GatesCache, KeepsItsSplitsWhileFormatAndSettingStay) {
    const auto split = gate_split();
    cache.set_definition(gate.definition);
    states::Overscan same = overscan;
    same.enabled = true;                     // not compared
    // The reload cases add 0.01 and expect a new split, so the two tests together hold the
    // tolerance between 0.0004 and 0.01.
    same.exposure += 0.0004f;                // within the tolerance
    same.scale.max = 50;                     // ranges are not compared
    cache.set_state(same);
    EXPECT_EQ(gate_split(), split);
}

struct ChangeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(states::Overscan&);
};

// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class GatesCacheReload : public GatesCache, public ::testing::WithParamInterface<ChangeCase> {};

// Every compared setting drops the cached textures and restarts the choice.
TEST_P(GatesCacheReload, OnAChangedSetting) {
    const auto split = gate_split();
    // A choice must have been made first, or the -1 expected below would prove nothing.
    ASSERT_GE(cache.gate_index(), 0);
    states::Overscan changed = overscan;
    GetParam().change(changed);
    cache.set_state(changed);
    // Read before the next request: set_state itself has to drop the choice.
    EXPECT_EQ(cache.gate_index(), -1);
    // The old split is still held here, so a new one cannot land at the same address and look
    // equal.
    EXPECT_NE(gate_split(), split);
}

// Each case changes one field of the fixture's state. The value written has to differ from the
// default, or set_state would see no change.
INSTANTIATE_TEST_SUITE_P(
    Settings, GatesCacheReload,
    ::testing::Values(ChangeCase{"exposure", [](states::Overscan& o) { o.exposure += 0.01f; }},
                      ChangeCase{"offset_x", [](states::Overscan& o) { o.offset_x.value = 3; }},
                      ChangeCase{"lens_zoom", [](states::Overscan& o) { o.lens_zoom.value = 99; }},
                      ChangeCase{"scale", [](states::Overscan& o) { o.scale.value = 50; }},
                      ChangeCase{"defocus", [](states::Overscan& o) { o.gate_defocus.value = 10; }},
                      ChangeCase{"shape", [](states::Overscan& o) { o.gate_shape_id = "film_gate_neat_sharp"; }},
                      ChangeCase{"static_gate", [](states::Overscan& o) { o.static_gate = false; }},
                      ChangeCase{"perforation_mode", [](states::Overscan& o) { o.perforation_mode = 1; }},
                      ChangeCase{"orientation", [](states::Overscan& o) { o.film_orientation = 1; }},
                      ChangeCase{"flip", [](states::Overscan& o) { o.flip = true; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(GatesCache, ReloadsOnAnotherFormatAndOnReset) {
    auto split = gate_split();
    cache.reset();
    EXPECT_EQ(cache.gate_index(), -1);
    EXPECT_NE(gate_split(), split);
    // Fetched again so that the next comparison is against the split now cached. The one from
    // before the reset would differ in any case.
    split = gate_split();
    testing::SmallGate other("another_gate");
    // No set_state follows, so the new definition alone has to drop the split.
    cache.set_definition(other.definition);
    EXPECT_NE(gate_split(), split);
    cache.set_definition(nullptr);
    EXPECT_EQ(gate_split(), nullptr);
    EXPECT_EQ(perforation_split(), nullptr);
}

TEST_F(GatesCache, AStaticGateKeepsItsFirstVariantAndAMovingOneNeverRepeats) {
    const auto first = gate_split();
    const int32_t chosen = cache.gate_index();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(gate_split(), first);
        EXPECT_EQ(cache.gate_index(), chosen);
    }
    // Changing static_gate is itself a compared setting, so the index falls back to -1 and the
    // first moving choice differs from previous = -1.
    overscan.static_gate = false;
    cache.set_state(overscan);
    std::set<int32_t> seen;
    int32_t previous = -1;
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(gate_split(), nullptr);
        EXPECT_NE(cache.gate_index(), previous);
        previous = cache.gate_index();
        seen.insert(previous);
    }
    // More than two images must turn up in 40 requests, so merely swapping between two of them
    // would fail.
    EXPECT_GT(seen.size(), 2u);
}

TEST_F(GatesCache, TheOffShapeAlwaysShowsItsOnlyImage) {
    overscan.gate_shape_id = "film_gate_empty";
    // Even a moving gate has to stay on index 0 here: with a single image, the rule against
    // showing the same one twice running cannot apply.
    overscan.static_gate = false;
    cache.set_state(overscan);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(gate_split(), nullptr);
        EXPECT_EQ(cache.gate_index(), 0);
    }
}

TEST_F(GatesCache, PerforationsMoveAndTheFirstAfterAReloadIsNeverImageZero) {
    int32_t previous = cache.perforation_index();
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(perforation_split(), nullptr);
        EXPECT_NE(cache.perforation_index(), previous);
        previous = cache.perforation_index();
        // Resets after requests 0, 3, 6 and so on; the requests between them check the plain rule
        // that neighbours differ. With previous set to 0, the next strip must not be image 0, even
        // though a gate layer was requested in between.
        if (i % 3 == 0) {
            cache.reset();
            previous = 0;
            ASSERT_NE(gate_split(), nullptr);
        }
    }
}

// Mode 0 takes the first perforation variant (16 columns), modes 1 and 2 the
// second (20 columns); mode 2 has strips even when it is the first mode the
// cache sees.
TEST(GatesCacheModes, EachModeTakesItsPerforationVariant) {
    testing::GpuQueue queue;
    testing::SmallGate gate("modes_gate");
    for (int32_t mode : {2, 0, 1, 2}) {
        gates_cache cache;
        cache.set_definition(gate.definition);
        states::Overscan overscan;
        overscan.id = gate.definition->id;
        overscan.perforation_mode = mode;
        cache.set_state(overscan);
        // At 44 rows the scans keep their own size, so the widths of 16 and 20 tell the variants
        // apart directly.
        const auto split = cache.get_perforation_layer(queue, frame(40, 44), true);
        ASSERT_NE(split, nullptr) << mode;
        EXPECT_EQ(split->texture->get_width(), mode == 0 ? 16u : 20u) << mode;
    }
}

TEST_F(GatesCache, ACorruptScanGivesNoSplitAndIsTriedAgain) {
    const std::vector<uint8_t> good = gate.sets[0][0];
    // Every image of the set is replaced, since any of them may be picked. The bytes begin like a
    // PNG signature but hold nothing that decodes. SetUp has already passed the definition on, so
    // the test counts on the scans being read at the request.
    for (auto& image : gate.sets[0]) image = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_EQ(gate_split(), nullptr);
    EXPECT_EQ(gate_split(), nullptr);
    for (auto& image : gate.sets[0]) image = good;
    EXPECT_NE(gate_split(), nullptr);
    // An empty image entry is no split either.
    for (auto& image : gate.sets[0]) image.clear();
    // Without the reset the good split from the request above would still be cached, and the
    // emptied images would not be read.
    cache.reset();
    EXPECT_EQ(gate_split(), nullptr);
}

TEST(GatesCacheShapes, AShapeTheFormatLacksGivesNoSplitOnEveryRequest) {
    testing::GpuQueue queue;
    gates_cache cache;
    cache.set_definition(GateRepository::get("film_gates_super_16mm_166"));
    states::Overscan overscan;
    overscan.id = "film_gates_super_16mm_166";
    overscan.gate_shape_id = "film_gate_neat_sharp";
    cache.set_state(overscan);
    // Repeated so that a failed first request cannot leave behind an entry or index that a later
    // one would return.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get_gate_layer(queue, frame(64, 36), false), nullptr);
}

// The left strip of a mirrored gate is the mirror image of the right strip
// of the unmirrored one; defocus softens the window's edge.
TEST(GatesCacheLook, FlipMirrorsAndDefocusSoftens) {
    testing::GpuQueue queue;
    testing::SmallGate gate("large_gate", 1, {320, 176, 48, 272, 8, 168, 64});
    gates_cache cache;
    cache.set_definition(gate.definition);
    states::Overscan overscan;
    overscan.id = gate.definition->id;
    // Asks the cache at each call, so it shows the state that was set last.
    const auto right_strip = [&] { return testing::read_back(cache.get_gate_layer(queue, frame(320, 180), false)->right); };
    cache.set_state(overscan);
    const testing::Image plain = right_strip();
    overscan.flip = true;
    cache.set_state(overscan);
    const testing::Image mirrored = testing::read_back(cache.get_gate_layer(queue, frame(320, 180), false)->left);
    ASSERT_EQ(plain.width, mirrored.width);
    // Column x of the left strip is compared with column width - 1 - x of the right one, so 0
    // pairs with the last. The alpha values must match exactly, and ASSERT stops at the first
    // pixel that does not.
    for (std::size_t y = 0; y < plain.height; ++y)
        for (std::size_t x = 0; x < plain.width; ++x)
            ASSERT_EQ(mirrored.at(x, y, 3), plain.at(plain.width - 1 - x, y, 3)) << x << ", " << y;

    // Flip goes back to its earlier value so that plain and soft differ by the defocus alone.
    overscan.flip = false;
    overscan.gate_defocus.value = 100;  // 25 px at 3840, 1.15 px at 176 rows
    cache.set_state(overscan);
    const testing::Image soft = right_strip();
    // Across the window's right edge (column 272 of the frame, 32 of the strip).
    float sharp_step = 0.0f, soft_step = 0.0f;
    // Columns 26 to 38 surround the edge at 32, and row 88 is the middle of 176, far from the top
    // and bottom edges. Blur spreads the same change over more columns, so the largest step
    // between neighbours shrinks.
    for (std::size_t x = 26; x < 38; ++x) {
        sharp_step = std::max(sharp_step, std::fabs(plain.at(x + 1, 88, 3) - plain.at(x, 88, 3)));
        soft_step = std::max(soft_step, std::fabs(soft.at(x + 1, 88, 3) - soft.at(x, 88, 3)));
    }
    // Makes sure there is a hard edge to soften before the two steps are compared.
    EXPECT_GT(sharp_step, 0.5f);
    EXPECT_LT(soft_step, sharp_step * 0.5f);
}

}  // namespace
}  // namespace velotone
