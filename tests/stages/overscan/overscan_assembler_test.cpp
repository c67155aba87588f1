#include <gtest/gtest.h>

#include "small_gates.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/overscan_assembler.h"

namespace velotone {
namespace {

using Word = OverscanAssembleOptions::Word;

struct WeightCase {
    std::size_t format;  // table order
    bool flip;
    int32_t perforation_mode;
};

void PrintTo(const WeightCase& c, std::ostream* out) {
    *out << "format " << c.format + 1 << (c.flip ? " flipped" : "") << " mode " << c.perforation_mode;
}

std::vector<WeightCase> every_weight_case() {
    std::vector<WeightCase> cases;
    for (std::size_t format = 0; format < 7; ++format)
        for (bool flip : {false, true})
            for (int32_t mode : {0, 1, 2}) cases.push_back({format, flip, mode});
    return cases;
}

class OverscanAssemblerOptions : public ::testing::TestWithParam<WeightCase> {};

// Perforations on the left only for Super 8 and Super 16, on the right only
// for Ultra 16, on both sides otherwise; a mirrored gate has them on the
// other side, and mode 2 shows none. 35 and 65 mm formats add one stop.
TEST_P(OverscanAssemblerOptions, WeightsAndExposureFollowTheFormat) {
    const WeightCase& c = GetParam();
    const bool left[] = {true, true, true, false, true, true, true};
    const bool right[] = {false, true, false, true, true, true, true};
    const float offset[] = {0, 0, 0, 0, 1, 1, 1};
    const std::shared_ptr<const OverscanBundleDefinition> definition =
        GateRepository::instance().find(GateRepository::instance().find_ids({}).at(c.format));
    states::OverscanSettings overscan;
    overscan.flip = c.flip;
    overscan.perforation_mode = c.perforation_mode;
    overscan.exposure = -0.75f;
    const OverscanAssembleOptions options = OverscanAssembler::make_options(*definition, overscan, 371, 1962);
    const float weight = c.perforation_mode == 2 ? 0.0f : 1.0f;
    const bool on_left = c.flip ? right[c.format] : left[c.format];
    const bool on_right = c.flip ? left[c.format] : right[c.format];
    EXPECT_EQ(options[Word::left_perforation_weight], on_left ? weight : 0.0f);
    EXPECT_EQ(options[Word::right_perforation_weight], on_right ? weight : 0.0f);
    EXPECT_FLOAT_EQ(options[Word::exposure], -0.75f + offset[c.format]);
    EXPECT_FLOAT_EQ(options[Word::right_perforation_start], 1.0f - 371.0f / 1962.0f);
    for (std::size_t word : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15}) EXPECT_EQ(options.words[word], 0.0f) << word;
    EXPECT_EQ(options[Word::opacity], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Formats, OverscanAssemblerOptions, ::testing::ValuesIn(every_weight_case()));

states::Overscan settings_of(const OverscanBundleDefinition& definition) {
    states::Overscan overscan;
    overscan.id = definition.id;
    return overscan;
}

// A 160 x 90 picture takes the 80 x 44 scan fitted to 160 x 88 and
// perforation strips of 32 x 88.
TEST(OverscanAssembler, MakesTheGateFrameAndItsMaskAtTheFittedScanSize) {
    testing::GpuQueue queue;
    testing::SmallGate gate("assembler_gate");
    const auto picture = testing::blank(queue, 160, 90);
    const auto layer = OverscanAssembler(picture, gate.definition, settings_of(*gate.definition)).assemble();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->frame, nullptr);
    ASSERT_NE(layer->mask, nullptr);
    EXPECT_EQ(layer->frame->get_width(), 160u);
    EXPECT_EQ(layer->frame->get_height(), 88u);
    EXPECT_EQ(layer->mask->get_desc(), layer->frame->get_desc());
    const testing::Image frame = testing::read_back(layer->frame);
    const testing::Image mask = testing::read_back(layer->mask);
    EXPECT_NEAR(mask.at(80, 44, 0), 1.0f, 1e-6f);  // the window
    EXPECT_NEAR(frame.at(80, 44, 3), 0.0f, 1e-6f);
    EXPECT_NEAR(mask.at(2, 2, 0), 0.0f, 1e-6f);  // the gate
    EXPECT_NEAR(frame.at(2, 2, 3), 1.0f, 1e-6f);
    // The holes of both perforation strips (columns 8 to 24 of a 32 wide
    // strip, the middle third of the rows) lie bright over the gate.
    for (std::size_t x : {16u, 160u - 16u}) {
        EXPECT_GT(frame.at(x, 44, 0), 0.9f) << x;
        EXPECT_NEAR(mask.at(x, 44, 0), 0.0f, 1e-6f) << x;
        EXPECT_NEAR(frame.at(x, 10, 0), 0.0f, 1e-6f) << x;
    }
}

// Every built-in format in turn: its gate around a clear window, and bright
// perforation holes on the sides its table row names.
TEST(OverscanAssembler, AssemblesEveryBuiltInFormat) {
    testing::GpuQueue queue;
    const auto picture = testing::blank(queue, 320, 180);
    const bool left[] = {true, true, true, false, true, true, true};
    const bool right[] = {false, true, false, true, true, true, true};
    const std::vector<std::size_t> keys = GateRepository::instance().find_ids({});
    for (std::size_t row = 0; row < keys.size(); ++row) {
        const auto definition = GateRepository::instance().find(keys[row]);
        const auto layer = OverscanAssembler(picture, definition, settings_of(*definition)).assemble();
        ASSERT_NE(layer, nullptr) << definition->id;
        EXPECT_EQ(layer->frame->get_width(), 320u) << definition->id;
        const testing::Image frame = testing::read_back(layer->frame);
        const testing::Image mask = testing::read_back(layer->mask);
        const std::size_t w = frame.width, h = frame.height;
        EXPECT_NEAR(mask.at(w / 2, h / 2, 0), 1.0f, 1e-6f) << definition->id;
        EXPECT_NEAR(mask.at(0, 0, 0), 0.0f, 1e-6f) << definition->id;
        float brightest_left = 0.0f, brightest_right = 0.0f;
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w / 10; ++x) {
                brightest_left = std::max(brightest_left, frame.at(x, y, 0));
                brightest_right = std::max(brightest_right, frame.at(w - 1 - x, y, 0));
            }
        EXPECT_EQ(brightest_left > 0.5f, left[row]) << definition->id;
        EXPECT_EQ(brightest_right > 0.5f, right[row]) << definition->id;
    }
}

TEST(OverscanAssembler, GivesNoLayerWithoutAGateSplitOrAPerforationStrip) {
    testing::GpuQueue queue;
    const auto picture = testing::blank(queue, 64, 36);
    // The Super 16 format spells its sharp shape "film_gate_neat_Sharp".
    const auto super_16 = GateRepository::get("film_gates_super_16mm_166");
    states::Overscan overscan = settings_of(*super_16);
    overscan.gate_shape_id = "film_gate_neat_sharp";
    EXPECT_EQ(OverscanAssembler(picture, super_16, overscan).assemble(), nullptr);

    testing::SmallGate gate("broken_perforations", 1);
    gate.sets[4][0] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(OverscanAssembler(picture, gate.definition, settings_of(*gate.definition)).assemble(), nullptr);
    // Perforation mode 2 draws no perforations, but still needs the strips.
    states::Overscan off = settings_of(*gate.definition);
    off.perforation_mode = 2;
    EXPECT_NE(OverscanAssembler(picture, gate.definition, off).assemble(), nullptr);
    gate.sets[5][0].clear();
    EXPECT_EQ(OverscanAssembler(picture, gate.definition, off).assemble(), nullptr);
}

}  // namespace
}  // namespace velotone
