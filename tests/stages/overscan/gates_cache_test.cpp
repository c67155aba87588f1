#include <gtest/gtest.h>

#include <set>

#include "gpu/device_cache.h"
#include "small_gates.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/gates_cache.h"

namespace velotone {
namespace {

using impl::gates_cache;

TextureDesc frame(std::size_t width, std::size_t height) { return testing::image_desc(width, height); }

class GatesCache : public ::testing::Test {
protected:
    GatesCache() { overscan.id = gate.definition->id; }

    std::shared_ptr<OverscanSplit> gate_split(const TextureDesc& target = frame(160, 90)) {
        return cache.get_gate_layer(queue, gate.definition, overscan, target);
    }
    std::shared_ptr<PerfSplit> perforation_split(const TextureDesc& target = frame(40, 88)) {
        return cache.get_perforation_layer(queue, gate.definition, overscan, target);
    }
    int32_t gate_index() const { return cache.gate_index(gate.definition->id, overscan); }
    int32_t perforation_index() const { return cache.perforation_index(gate.definition->id, overscan); }

    testing::GpuQueue queue;
    testing::SmallGate gate;
    states::OverscanSettings overscan;
    gates_cache cache;
};

TEST(GatesCacheEmpty, YieldsNothingWithoutADefinition) {
    testing::GpuQueue queue;
    gates_cache cache;
    const states::OverscanSettings overscan;
    EXPECT_EQ(cache.get_gate_layer(queue, nullptr, overscan, frame(64, 36)), nullptr);
    EXPECT_EQ(cache.get_perforation_layer(queue, nullptr, overscan, frame(16, 36)), nullptr);
    EXPECT_EQ(cache.gate_index(overscan.id, overscan), -1);
    EXPECT_EQ(cache.perforation_index(overscan.id, overscan), 0);
    EXPECT_EQ(cache.tile_sets(), 0u);
}

// The split of a 160-wide frame: the scan fitted to 160 x 88, its left and
// right 40 columns, and the middle 80 columns of its top and bottom 22 rows.
TEST_F(GatesCache, FitsAndCutsTheScan) {
    const auto split = gate_split();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->desc.width, 160u);
    EXPECT_EQ(split->desc.height, 88u);
    EXPECT_EQ(split->desc.pixel_format, TextureDesc::PixelFormat::rgba8uint);
    const std::pair<std::shared_ptr<TextureHolder>, std::pair<std::size_t, std::size_t>> pieces[] = {
        {split->left, {40, 88}}, {split->right, {40, 88}}, {split->top, {80, 22}}, {split->bottom, {80, 22}}};
    for (const auto& [piece, size] : pieces) {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->get_width(), size.first);
        EXPECT_EQ(piece->get_height(), size.second);
    }
    // A perforation strip keeps its aspect at the side's height.
    const auto perforation = perforation_split();
    ASSERT_NE(perforation, nullptr);
    EXPECT_EQ(perforation->texture->get_width(), 32u);
    EXPECT_EQ(perforation->texture->get_height(), 88u);
    // A scan of the frame's height is used at its own size.
    const auto unfitted = perforation_split(frame(40, 44));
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
    EXPECT_EQ(gate_split(frame(1920, 1080)), wide);
    EXPECT_EQ(gate_split(frame(1919, 1180)), other);

    testing::GpuQueue second_queue;
    const auto elsewhere = cache.get_gate_layer(second_queue, gate.definition, overscan, frame(1920, 1080));
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere, wide);
    EXPECT_EQ(elsewhere->left->get_command_queue(), second_queue.get());
}

struct ChangeCase {
    const char* name;
    void (*change)(states::OverscanSettings&);
    bool shapes_the_gate;          // new gate textures
    bool shapes_the_perforations;  // new perforation textures
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class GatesCacheChange : public GatesCache, public ::testing::WithParamInterface<ChangeCase> {};

// Only the settings that shape a texture make new ones; the lens zoom, the
// offsets, the exposure and the orientation (which reaches the cache as the
// turned frame's size) place or light the gate and keep them. A static gate
// keeps its variants through every change that keeps its shape.
TEST_P(GatesCacheChange, MakesNewTexturesOnlyForWhatShapesThem) {
    const ChangeCase& c = GetParam();
    const auto split = gate_split();
    const auto perforation = perforation_split();
    ASSERT_NE(split, nullptr);
    ASSERT_NE(perforation, nullptr);
    const int32_t gate_variant = gate_index(), perforation_variant = perforation_index();
    const std::size_t made = cache.tiles_made();
    c.change(overscan);
    const auto changed_split = gate_split();
    const auto changed_perforation = perforation_split();
    ASSERT_NE(changed_split, nullptr);
    ASSERT_NE(changed_perforation, nullptr);
    EXPECT_EQ(changed_split != split, c.shapes_the_gate);
    EXPECT_EQ(changed_perforation != perforation, c.shapes_the_perforations);
    EXPECT_EQ(cache.tiles_made() - made, std::size_t(c.shapes_the_gate) + std::size_t(c.shapes_the_perforations));
    if (overscan.gate_shape_id == states::OverscanSettings{}.gate_shape_id) {
        EXPECT_EQ(gate_index(), gate_variant);
    }
    if (overscan.perforation_mode == 0) {
        EXPECT_EQ(perforation_index(), perforation_variant);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GatesCacheChange,
    ::testing::Values(
        ChangeCase{"exposure", [](states::OverscanSettings& o) { o.exposure += 1.0f; }, false, false},
        ChangeCase{"offsets", [](states::OverscanSettings& o) { o.offset_x.value = o.offset_y.value = 30; }, false,
                   false},
        ChangeCase{"lens_zoom", [](states::OverscanSettings& o) { o.lens_zoom.value = 37; }, false, false},
        ChangeCase{"orientation", [](states::OverscanSettings& o) { o.film_orientation = 1; }, false, false},
        ChangeCase{"scale", [](states::OverscanSettings& o) { o.scale.value = 50; }, true, false},
        ChangeCase{"defocus", [](states::OverscanSettings& o) { o.gate_defocus.value = 10; }, true, false},
        ChangeCase{"flip", [](states::OverscanSettings& o) { o.flip = true; }, true, false},
        ChangeCase{"shape", [](states::OverscanSettings& o) { o.gate_shape_id = "film_gate_neat_sharp"; }, true, false},
        ChangeCase{"perforation_mode", [](states::OverscanSettings& o) { o.perforation_mode = 1; }, false, true}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Instances with other settings, rendered in turn, each find their own
// textures; only beyond tile_sets_kept settings does the one used longest
// ago go.
TEST_F(GatesCache, KeepsAFewTileSetsAndDropsTheOldest) {
    std::vector<std::shared_ptr<OverscanSplit>> splits;
    for (std::size_t i = 0; i < gates_cache::tile_sets_kept; ++i) {
        overscan.scale.value = float(10 * i);
        splits.push_back(gate_split());
    }
    const std::size_t made = cache.tiles_made();
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < splits.size(); ++i) {
            overscan.scale.value = float(10 * i);
            EXPECT_EQ(gate_split(), splits[i]) << i;
        }
    EXPECT_EQ(cache.tiles_made(), made);
    overscan.scale.value = 99;
    gate_split();
    EXPECT_EQ(cache.tile_sets(), gates_cache::tile_sets_kept);
    overscan.scale.value = 0;  // the one used longest ago
    EXPECT_NE(gate_split(), splits[0]);
    EXPECT_EQ(cache.tiles_made(), made + 2);
}

TEST_F(GatesCache, ResetDropsTheTexturesAndRestartsTheChoice) {
    const auto split = gate_split();
    perforation_split();
    ASSERT_GE(gate_index(), 0);
    cache.reset();
    EXPECT_EQ(cache.tile_sets(), 0u);
    EXPECT_EQ(gate_index(), -1);
    EXPECT_EQ(perforation_index(), 0);
    EXPECT_NE(gate_split(), split);
    // Another format has textures of its own.
    testing::SmallGate other("another_gate");
    const auto others = cache.get_gate_layer(queue, other.definition, overscan, frame(160, 90));
    ASSERT_NE(others, nullptr);
    EXPECT_NE(others, gate_split());
}

TEST_F(GatesCache, AStaticGateKeepsItsFirstVariantsAndAMovingOneNeverRepeats) {
    const auto first = gate_split();
    const auto first_perforation = perforation_split();
    const int32_t chosen = gate_index();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(gate_split(), first);
        EXPECT_EQ(perforation_split(), first_perforation);
        EXPECT_EQ(gate_index(), chosen);
    }
    overscan.static_gate = false;
    std::set<int32_t> seen;
    int32_t previous = -1;
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(gate_split(), nullptr);
        EXPECT_NE(gate_index(), previous);
        previous = gate_index();
        seen.insert(previous);
    }
    EXPECT_GT(seen.size(), 2u);
    // The moving gate of another instance leaves the static one as it was.
    overscan.static_gate = true;
    EXPECT_EQ(gate_split(), first);
    EXPECT_EQ(gate_index(), chosen);
}

TEST_F(GatesCache, TheOffShapeAlwaysShowsItsOnlyImage) {
    overscan.gate_shape_id = "film_gate_empty";
    overscan.static_gate = false;
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(gate_split(), nullptr);
        EXPECT_EQ(gate_index(), 0);
    }
}

TEST_F(GatesCache, MovingPerforationsMoveAndTheFirstAfterAResetIsNeverImageZero) {
    overscan.static_gate = false;
    int32_t previous = perforation_index();
    for (int i = 0; i < 30; ++i) {
        ASSERT_NE(perforation_split(), nullptr);
        EXPECT_NE(perforation_index(), previous);
        previous = perforation_index();
        if (i % 3 == 0) {
            cache.reset();
            previous = 0;
        }
    }
}

// Mode 0 takes the first perforation variant (16 columns), modes 1 and 2 the
// second (20 columns), which they share.
TEST_F(GatesCache, EachModeTakesItsPerforationVariant) {
    std::shared_ptr<PerfSplit> positive;
    for (int32_t mode : {2, 0, 1}) {
        overscan.perforation_mode = mode;
        const auto split = perforation_split(frame(40, 44));
        ASSERT_NE(split, nullptr) << mode;
        EXPECT_EQ(split->texture->get_width(), mode == 0 ? 16u : 20u) << mode;
        if (mode == 2) {
            positive = split;
        } else if (mode == 1) {
            EXPECT_EQ(split, positive);
        }
    }
}

TEST_F(GatesCache, ACorruptScanGivesNoSplitAndIsTriedAgain) {
    const std::vector<uint8_t> good = gate.sets[0][0];
    for (auto& image : gate.sets[0]) image = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_EQ(gate_split(), nullptr);
    EXPECT_EQ(gate_split(), nullptr);
    for (auto& image : gate.sets[0]) image = good;
    EXPECT_NE(gate_split(), nullptr);
    // An empty image entry is no split either.
    for (auto& image : gate.sets[0]) image.clear();
    cache.reset();
    EXPECT_EQ(gate_split(), nullptr);
}

TEST(GatesCacheShapes, AShapeTheFormatLacksGivesNoSplitOnEveryRequest) {
    testing::GpuQueue queue;
    gates_cache cache;
    states::OverscanSettings overscan;
    overscan.id = "film_gates_super_16mm_166";
    overscan.gate_shape_id = "film_gate_neat_sharp";
    const auto definition = GateRepository::get(overscan.id);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get_gate_layer(queue, definition, overscan, frame(64, 36)), nullptr);
}

// The left strip of a mirrored gate is the mirror image of the right strip
// of the unmirrored one; defocus softens the window's edge.
TEST(GatesCacheLook, FlipMirrorsAndDefocusSoftens) {
    testing::GpuQueue queue;
    testing::SmallGate gate("large_gate", 1, {320, 176, 48, 272, 8, 168, 64});
    gates_cache cache;
    states::OverscanSettings overscan;
    overscan.id = gate.definition->id;
    const auto split = [&] { return cache.get_gate_layer(queue, gate.definition, overscan, frame(320, 180)); };
    const testing::Image plain = testing::read_back(split()->right);
    overscan.flip = true;
    const testing::Image mirrored = testing::read_back(split()->left);
    ASSERT_EQ(plain.width, mirrored.width);
    for (std::size_t y = 0; y < plain.height; ++y)
        for (std::size_t x = 0; x < plain.width; ++x)
            ASSERT_EQ(mirrored.at(x, y, 3), plain.at(plain.width - 1 - x, y, 3)) << x << ", " << y;

    overscan.flip = false;
    overscan.gate_defocus.value = 100;  // 25 px at 3840, 1.15 px at 176 rows
    const testing::Image soft = testing::read_back(split()->right);
    // Across the window's right edge (column 272 of the frame, 32 of the strip).
    float sharp_step = 0.0f, soft_step = 0.0f;
    for (std::size_t x = 26; x < 38; ++x) {
        sharp_step = std::max(sharp_step, std::fabs(plain.at(x + 1, 88, 3) - plain.at(x, 88, 3)));
        soft_step = std::max(soft_step, std::fabs(soft.at(x + 1, 88, 3) - soft.at(x, 88, 3)));
    }
    EXPECT_GT(sharp_step, 0.5f);
    EXPECT_LT(soft_step, sharp_step * 0.5f);
}

}  // namespace
}  // namespace velotone
