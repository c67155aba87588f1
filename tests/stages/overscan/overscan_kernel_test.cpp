#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/kernels/pass_kernel.h"
#include "small_gates.h"
#include "stages/optics/transform_kernel.h"
#include "stages/optics/vignette_kernel.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/overscan_kernel.h"

namespace velotone {
namespace {

using testing::Image;

TextureDesc frame(std::size_t width, std::size_t height) { return testing::image_desc(width, height); }

struct PlacementCase {
    const char* name;
    const char* gate;
    std::size_t width, height;  // the (turned) picture
    void (*settings)(states::OverscanSettings&);
    float offset_x, offset_y, zoom, shift_x, shift_y;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class OverscanPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The Super 35 window's centre lies 0.001708984375 right of the image
// centre, the Super 8 window's 0.0395508; the window of a 1920 x 1080
// picture in a Super 35 scan has r = 0.696653 for the lens zoom.
TEST_P(OverscanPlacement, PlacesThePictureInTheWindow) {
    const PlacementCase& c = GetParam();
    states::OverscanSettings overscan;
    c.settings(overscan);
    const OverscanKernel::Placement placement =
        OverscanKernel::place(*GateRepository::get(c.gate), overscan, frame(c.width, c.height));
    EXPECT_NEAR(placement.transform.offset.x, c.offset_x, 1e-6f);
    EXPECT_NEAR(placement.transform.offset.y, c.offset_y, 1e-6f);
    EXPECT_EQ(placement.transform.rotation, 0.0f);
    EXPECT_NEAR(placement.transform.scale.x, c.zoom, 1e-5f);
    EXPECT_EQ(placement.transform.scale.y, placement.transform.scale.x);
    EXPECT_EQ(placement.vignette_gradient_scale, placement.transform.scale.x);
    EXPECT_NEAR(placement.vignette_shift_x, c.shift_x, 1e-6f);
    EXPECT_NEAR(placement.vignette_shift_y, c.shift_y, 1e-6f);
}

constexpr float super_35_cx = 0.001708984375f;
constexpr const char* super_35 = "film_gates_academy_super_35mm_137";

INSTANTIATE_TEST_SUITE_P(
    Settings, OverscanPlacement,
    ::testing::Values(PlacementCase{"defaults", super_35, 1920, 1080, [](states::OverscanSettings&) {}, -super_35_cx,
                                    0.0f, 1.0f, 2 * super_35_cx, 0.0f},
                      PlacementCase{"scale_at_maximum", super_35, 1920, 1080,
                                    [](states::OverscanSettings& o) { o.scale.value = 100; }, 0.0f, 0.0f, 1.0f, 0.0f,
                                    0.0f},
                      PlacementCase{"flip", super_35, 1920, 1080, [](states::OverscanSettings& o) { o.flip = true; },
                                    super_35_cx, 0.0f, 1.0f, -2 * super_35_cx, 0.0f},
                      PlacementCase{"offsets", super_35, 1920, 1080,
                                    [](states::OverscanSettings& o) {
                                        o.offset_x.value = 50;
                                        o.offset_y.value = -20;
                                    },
                                    -(super_35_cx + 0.25f), 0.1f, 1.0f, 2 * super_35_cx, 0.0f},
                      PlacementCase{"offsets_of_turned_film", super_35, 1080, 1920,
                                    [](states::OverscanSettings& o) {
                                        o.offset_x.value = 50;
                                        o.offset_y.value = -20;
                                        o.film_orientation = 1;
                                    },
                                    -(super_35_cx - 0.1f), -0.25f, 1.0f, 2 * super_35_cx, 0.0f},
                      PlacementCase{"lens_zoom_at_minimum", super_35, 1920, 1080,
                                    [](states::OverscanSettings& o) { o.lens_zoom.value = 0; }, -super_35_cx, 0.0f,
                                    0.696653f, 2 * super_35_cx, 0.0f},
                      PlacementCase{"super_8", "film_gates_super_8mm_133", 1920, 1080, [](states::OverscanSettings&) {},
                                    -0.0395508f, 0.0f, 1.0f, 2 * 0.0395508f, 0.0f}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(OverscanKernel, CropsALargerGateLayerToThePicture) {
    struct Case {
        float layer_width, layer_height, horizontal, vertical;
    };
    const Case cases[] = {
        {2000, 1200, 0.02f, 0.05f},  // wider and taller: all four sides
        {2000, 1000, 0.02f, 0.0f},   // only wider: left and right
        {1920, 1200, 0.0f, 0.05f},   // only taller: top and bottom
        {1920, 1056, 0.0f, 0.0f},    // neither
    };
    for (const Case& c : cases) {
        const OverscanKernel::LayerCrop crop = OverscanKernel::crop_layer(c.layer_width, c.layer_height, 1920, 1080);
        EXPECT_FLOAT_EQ(crop.horizontal, c.horizontal) << c.layer_width << "x" << c.layer_height;
        EXPECT_FLOAT_EQ(crop.vertical, c.vertical) << c.layer_width << "x" << c.layer_height;
    }
}

TEST(OverscanKernel, TheVignetteFollowsThePlacedPicture) {
    State state;
    state.vignette_options.ratio.value = 30;
    state.vignette_options.position.coord = {0.05f, 0.1f};
    OverscanKernel::Placement placement;
    placement.vignette_gradient_scale = 0.5f;
    placement.vignette_shift_x = 0.2f;
    placement.vignette_shift_y = -0.3f;
    for (bool turned : {false, true}) {
        const states::Vignette v = OverscanKernel::vignette_in_gate(state, placement, turned).vignette_options;
        EXPECT_FLOAT_EQ(v.gradient.size.value, 25.0f);
        EXPECT_FLOAT_EQ(v.gradient.feather.value, state.vignette_options.gradient.feather.value);
        EXPECT_FLOAT_EQ(v.position.coord[0], 0.25f);
        EXPECT_FLOAT_EQ(v.position.coord[1], -0.2f);
        EXPECT_FLOAT_EQ(v.ratio.value, turned ? -30.0f : 30.0f);
    }
}

// A smooth picture, so that a shift of a fraction of a pixel changes little.
Image ramp(std::size_t width, std::size_t height) {
    return Image::from(width, height, [&](std::size_t x, std::size_t y, int c) {
        return 0.2f + 0.6f * float(x) / float(width) + 0.1f * float(y) / float(height) + 0.02f * float(c);
    });
}

class OverscanStage : public ::testing::Test {
protected:
    OverscanStage() {
        state.overscan.enabled = true;
        state.vignette_options.enabled = false;
    }

    // Runs the stage and counts its publications in `published`.
    Image run(const State& with, std::size_t width = 96, std::size_t height = 54) {
        const auto destination = testing::blank(queue, width, height);
        stage = std::make_shared<OverscanKernel>(queue, with, nullptr, nullptr, false, "");
        stage->add_observer([this] { published.push_back(stage->get_mask()); });
        stage->process(testing::upload(queue, picture), destination);
        return testing::download(destination);
    }

    testing::GpuQueue queue;
    Image picture = ramp(96, 54);
    State state;
    std::shared_ptr<OverscanKernel> stage;
    std::vector<std::shared_ptr<TextureHolder>> published;
};

// The default Super 35 gate over a 96 x 54 picture: the scan fitted to 96 x
// 52 with its window from column 14.5 to 81.8 and row 1.2 to 50.9.
TEST_F(OverscanStage, DrawsTheGateAroundThePictureAndPublishesItsMask) {
    const Image out = run(state);
    ASSERT_EQ(published.size(), 1u);
    const auto& mask = published[0];
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask, stage->get_mask());
    EXPECT_EQ(mask->get_desc(), testing::image_desc(96, 54));
    const Image coverage = testing::download(mask);
    // Inside the window: the picture, moved a sixth of a pixel to the right.
    for (std::size_t x : {30u, 48u, 66u}) {
        EXPECT_NEAR(coverage.at(x, 27, 0), 1.0f, 1e-6f) << x;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.at(x, 27, c), picture.at(x, 27, c), 0.01f) << x;
    }
    // The gate and its surround (continued past the scan's top row): black
    // (away from the perforation holes).
    for (auto [x, y] : {std::pair<std::size_t, std::size_t>{30, 0}, {60, 53}, {12, 27}, {84, 27}, {2, 27}}) {
        EXPECT_NEAR(coverage.at(x, y, 0), 0.0f, 1e-6f) << x << ", " << y;
        EXPECT_LT(out.at(x, y, 0), 0.02f) << x << ", " << y;
    }
    // Perforation holes beside the window on both sides are bright.
    float left_brightest = 0.0f, right_brightest = 0.0f;
    for (std::size_t y = 0; y < 54; ++y)
        for (std::size_t x = 0; x < 10; ++x) {
            left_brightest = std::max(left_brightest, out.at(x, y, 0));
            right_brightest = std::max(right_brightest, out.at(95 - x, y, 0));
        }
    EXPECT_GT(left_brightest, 0.8f);
    EXPECT_GT(right_brightest, 0.8f);
}

// An opaque picture gives an opaque frame whatever the lens zoom and the
// offsets: where the shrunk or moved picture leaves the window, the window
// shows the gate's black (alpha 1), not a hole.
TEST_F(OverscanStage, TheFrameIsOpaqueAtEveryLensZoomAndOffset) {
    picture = Image::from(96, 54, [](std::size_t x, std::size_t y, int c) {
        return c == 3 ? 1.0f : 0.3f + 0.5f * float(x + y) / 150.0f;
    });
    struct Case {
        float lens_zoom, offset_x, offset_y;
    };
    for (const Case c : {Case{100, 0, 0}, Case{50, 0, 0}, Case{0, 0, 0}, Case{20, 60, -40}, Case{100, 100, 100},
                         Case{75, -100, 0}, Case{0, -100, 100}}) {
        SCOPED_TRACE(::testing::Message() << c.lens_zoom << " " << c.offset_x << " " << c.offset_y);
        State with = state;
        with.overscan.lens_zoom.value = c.lens_zoom;
        with.overscan.offset_x.value = c.offset_x;
        with.overscan.offset_y.value = c.offset_y;
        const Image out = run(with);
        int holes = 0;
        for (std::size_t y = 0; y < 54; ++y)
            for (std::size_t x = 0; x < 96; ++x) holes += !(std::fabs(out.at(x, y, 3) - 1.0f) < 1e-6f);
        EXPECT_EQ(holes, 0);
    }
    // At lens zoom 50 the picture (about half the frame here) leaves the
    // window's top rows uncovered: black there, though inside the window by
    // the mask.
    State shrunk = state;
    shrunk.overscan.lens_zoom.value = 50;
    const Image out = run(shrunk);
    const Image mask = testing::download(stage->get_mask());
    EXPECT_NEAR(mask.at(48, 4, 0), 1.0f, 1e-6f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.at(48, 4, c), 0.0f, 1e-6f);
    EXPECT_NEAR(out.at(48, 27, 0), picture.at(48, 27, 0), 0.02f) << "the picture in the middle";
}

TEST_F(OverscanStage, FallsBackToTheVignetteOrACopyAndPublishesNothing) {
    struct Case {
        const char* name;
        bool enabled;
        const char* gate;
        bool vignette;
    };
    const Case cases[] = {{"off", false, super_35, false},
                          {"off_with_vignette", false, super_35, true},
                          {"unknown_gate", true, "film_gates_super_8mm", false},
                          {"unknown_gate_with_vignette", true, "film_gates_super_8mm", true}};
    for (const Case& c : cases) {
        State with = state;
        with.overscan.enabled = c.enabled;
        with.overscan.id = c.gate;
        with.vignette_options.enabled = c.vignette;
        with.vignette_options.exposure.value = -1.5f;
        const Image out = run(with);
        Image expected = picture;
        if (c.vignette) {
            const auto vignetted = testing::blank(queue, 96, 54);
            VignetteKernel(queue, with, testing::upload(queue, picture), vignetted, false, "").process();
            expected = testing::download(vignetted);
        }
        EXPECT_TRUE(testing::images_near(expected, out, 1e-6f)) << c.name;
        EXPECT_TRUE(published.empty()) << c.name;
        EXPECT_EQ(stage->get_mask(), nullptr) << c.name;
    }
    EXPECT_EQ(GateRepository::instance().find_ids({}).size(), 7u);
}

TEST_F(OverscanStage, AFallbackPassKeepsTheEarlierMask) {
    const auto destination = testing::blank(queue, 96, 54);
    const auto source = testing::upload(queue, picture);
    OverscanKernel kernel(queue, state, source, destination, false, "");
    int runs = 0;
    kernel.add_observer([&] { ++runs; });
    kernel.add_observer([&] { runs += 10; });
    kernel.process();
    EXPECT_EQ(runs, 11);
    const auto mask = kernel.get_mask();
    State off = state;
    off.overscan.enabled = false;
    kernel.set_state(off);
    kernel.process();
    EXPECT_EQ(runs, 11);
    EXPECT_EQ(kernel.get_mask(), mask);
    EXPECT_TRUE(testing::images_near(picture, testing::download(destination), 0.0f));
}

// With the film the other way (orientation 1) the picture is turned, placed
// in the gate and turned back: the output and the mask keep the frame's
// orientation and size, and the gate comes out turned, its window upright
// in the middle and its perforations above and below it.
TEST_F(OverscanStage, TurnedFilmComesBackUpright) {
    State turned = state;
    turned.overscan.film_orientation = 1;
    const Image out = run(turned);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0]->get_desc(), testing::image_desc(96, 54));
    const Image coverage = testing::download(published[0]);
    EXPECT_NEAR(coverage.at(48, 27, 0), 1.0f, 1e-6f);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.at(48, 27, c), picture.at(48, 27, c), 0.01f);
    for (auto [x, y] : {std::pair<std::size_t, std::size_t>{20, 27}, {76, 27}, {48, 2}, {48, 51}}) {
        EXPECT_NEAR(coverage.at(x, y, 0), 0.0f, 1e-6f) << x << ", " << y;
    }
    float above = 0.0f, below = 0.0f;
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 30; x < 66; ++x) {
            above = std::max(above, out.at(x, y, 0));
            below = std::max(below, out.at(x, 53 - y, 0));
        }
    EXPECT_GT(above, 0.5f);
    EXPECT_GT(below, 0.5f);
}

TEST_F(OverscanStage, AViewportWithoutAreaIsNoViewport) {
    const Image plain = run(state);
    for (ViewPortHolder::Pair size : {ViewPortHolder::Pair{0.0f, 0.5f}, ViewPortHolder::Pair{0.5f, 0.0f}}) {
        auto viewport = std::make_shared<ViewPortHolder>(ViewPortHolder::Pair{0.25f, 0.25f}, size, 0.0, 0.0);
        viewport->size = size;  // whatever the maker kept
        const auto destination = testing::blank(queue, 96, 54);
        OverscanKernel kernel(queue, state, testing::upload(queue, picture), destination, false, "");
        kernel.set_viewport(viewport);
        kernel.process();
        // The picture in the window; the perforation variants change per frame.
        const Image out = testing::download(destination);
        for (std::size_t y = 5; y < 49; ++y)
            for (std::size_t x = 20; x < 76; ++x)
                for (int c = 0; c < 4; ++c) ASSERT_EQ(out.at(x, y, c), plain.at(x, y, c)) << x << ", " << y;
        ASSERT_NE(kernel.get_mask(), nullptr);
        EXPECT_EQ(kernel.get_mask()->get_width(), 96u);
    }
}

// A viewport's picture is put back into the full frame, the gate drawn
// around the whole frame and the viewport cut out again.
TEST_F(OverscanStage, AViewportIsCutFromTheFullFrame) {
    const Image whole_picture = ramp(96, 56);
    const auto full_destination = testing::blank(queue, 96, 56);
    OverscanKernel full(queue, state, testing::upload(queue, whole_picture), full_destination, false, "");
    full.process();
    const Image whole = testing::download(full_destination);

    // The middle quarter of the frame: origin (24, 14), 48 x 28.
    const Image part =
        Image::from(48, 28, [&](std::size_t x, std::size_t y, int c) { return whole_picture.at(x + 24, y + 14, c); });
    const auto destination = testing::blank(queue, 48, 28);
    OverscanKernel kernel(queue, state, testing::upload(queue, part), destination, false, "");
    kernel.set_viewport(std::make_shared<ViewPortHolder>(ViewPortHolder::Pair{0.25f, 0.25f},
                                                         ViewPortHolder::Pair{0.5f, 0.5f}, 0.0, 0.0));
    kernel.process();
    ASSERT_NE(kernel.get_mask(), nullptr);
    EXPECT_EQ(kernel.get_mask()->get_width(), 48u);
    EXPECT_EQ(kernel.get_mask()->get_height(), 28u);
    // Away from the cut's sides, which the placing filter reads across.
    const Image out = testing::download(destination);
    for (std::size_t y = 0; y < 28; ++y)
        for (std::size_t x = 3; x < 45; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(out.at(x, y, c), whole.at(x + 24, y + 14, c), 1e-5f) << x << ", " << y;
}

}  // namespace
}  // namespace velotone
