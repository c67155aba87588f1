// Which stages the chains build from the presence flags, in which order,
// and how update() switches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "processor/base.h"
#include "processor/film.h"
#include "processor/post.h"
#include "processor/time_curve_holder.h"
#include "states/tool_mask.h"
#include "support/gpu_fixture.h"

namespace velotone::processor {
namespace {

using velotone::testing::Image;

struct Item {
    std::string kernel;
    bool enabled;
    bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.kernel << (item.enabled ? "" : " (off)");
}

// The chain's items in order: kernel names, or "filter" for a sub-filter.
std::vector<Item> items(const Filter& chain) {
    std::vector<Item> result;
    for (int i = 0;; ++i) {
        const auto kernel = chain.get_kernel(i);
        if (!kernel) break;
        result.push_back({*kernel ? (*kernel)->get_name() : "filter", chain.is_enabled(i)});
    }
    return result;
}

// A State with every tool absent.
State nothing_present() {
    State s;
    set_presence_from_tool_mask(s, 0);
    s.output.clipping_colors.present = false;
    return s;
}

const Item source_boost{"kernel_velotone_source_boost", true}, white_balance{"kernel_white_balance", true},
    compression_off{"kernel_velotone_film_compression", false}, expand{"kernel_film_expand", true},
    color_head_off{"kernel_color_head", false}, saturation{"kernel_film_saturation", true};

// A State whose presence flags follow a tool mask, as a new instance sets
// them.
State with_tools(uint32_t mask) {
    State s;
    set_presence_from_tool_mask(s, mask);
    return s;
}

TEST(BaseChain, HoldsExactlyThePresentStagesInChainOrder) {
    velotone::testing::GpuQueue queue;
    struct Case {
        const char* what;
        State state;
        std::vector<Item> expected;
    };
    const Case cases[] = {
        {"nothing", nothing_present(), {}},
        {"input without camera: the source boost is made but not added", with_tools(0x1), {white_balance}},
        {"input with camera", with_tools(0x3), {source_boost, white_balance}},
        {"camera alone: no input stages", with_tools(0x2), {}},
        {"film breath: colour head and saturation", with_tools(0x4000), {color_head_off, saturation}},
        {"print without colour head", with_tools(0x20), {saturation}},
        {"colour head alone stays in the chain, disabled", with_tools(0x80), {color_head_off}},
        {"every tool", with_tools(~0u),
         {source_boost, white_balance, compression_off, expand, color_head_off, saturation}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Base chain(queue, c.state, nullptr, nullptr);
        chain.update(c.state);
        EXPECT_EQ(items(chain), c.expected);
    }
}

// The shipped tool mask: the time curves give the render State the default
// colour head record, which is present, so the colour head exists (off).
TEST(BaseChain, ShippedMaskBuildsTheInputStagesAndAnIdleColourHead) {
    velotone::testing::GpuQueue queue;
    State state;
    set_presence_from_tool_mask(state, 8195);
    TimeCurveHolder curves;
    curves.update(state);
    Base chain(queue, state, nullptr, nullptr);
    chain.update(state);
    EXPECT_EQ(items(chain), (std::vector<Item>{source_boost, white_balance, color_head_off}));
}

TEST(BaseChain, UpdateSwitchesStagesFromTheEnabledFlags) {
    velotone::testing::GpuQueue queue;
    const State all = with_tools(~0u);
    struct Case {
        const char* what;
        std::function<void(State&)> settings;
        std::vector<bool> enabled;  // source boost, wb, compression, expand, colour head, saturation
    };
    const Case cases[] = {
        {"defaults", [](State&) {}, {true, true, false, true, false, true}},
        {"input off", [](State& s) { s.input.enabled = false; }, {false, false, false, true, false, true}},
        {"compression on, expand off",
         [](State& s) {
             s.film_compression.enabled = true;
             s.expand.enabled = false;
         },
         {true, true, true, false, false, true}},
        {"print off: no saturation", [](State& s) { s.print_options.enabled = false; },
         {true, true, false, true, false, false}},
        {"print off, film breath on: colour head and saturation run",
         [](State& s) {
             s.print_options.enabled = false;
             s.film_breath.enabled = true;
         },
         {true, true, false, true, true, true}},
        {"colour head on", [](State& s) { s.print_options.color_head.enabled = true; },
         {true, true, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Base chain(queue, all, nullptr, nullptr);
        State state = all;
        c.settings(state);
        chain.update(state);
        std::vector<bool> enabled;
        for (const Item& item : items(chain)) enabled.push_back(item.enabled);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST(PostChain, HoldsTheOutputBlendThenTheMonitoringStages) {
    velotone::testing::GpuQueue queue;
    // The false-colour stage is its own overlay kernel for the legend strip.
    const Item blend{"kernel_velotone_output_blend", true};
    const Item false_colors_off{"kernel_overlay_image", false}, clipping_off{"kernel_clipping_colors", false};
    struct Case {
        const char* what;
        std::function<void(State&)> settings;
        std::vector<Item> expected;
    };
    const Case cases[] = {
        {"nothing", [](State&) {}, {}},
        {"output alone", [](State& s) { s.output.present = true; }, {blend}},
        {"false colours off", [](State& s) { s.output.false_colors.present = true; }, {false_colors_off}},
        {"false colours on",
         [](State& s) { s.output.false_colors.present = s.output.false_colors.enabled = true; },
         {{"kernel_overlay_image", true}}},
        {"both monitors, clipping on",
         [](State& s) {
             s.output.false_colors.present = s.output.clipping_colors.present = true;
             s.output.clipping_colors.enabled = true;
         },
         {false_colors_off, {"kernel_clipping_colors", true}}},
        {"output and both monitors", [](State& s) {
             s.output.present = s.output.false_colors.present = s.output.clipping_colors.present = true;
         },
         {blend, false_colors_off, clipping_off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State state = nothing_present();
        c.settings(state);
        Post chain(queue, state, nullptr, nullptr, nullptr);
        chain.update(state);
        EXPECT_EQ(items(chain), c.expected);
    }
}

TEST(FilmFilter, IsTheBaseThenThePostChain) {
    velotone::testing::GpuQueue queue;
    Film film(queue, nothing_present());
    EXPECT_EQ(film.get_name(), "Film Filter");
    EXPECT_EQ(film.base()->get_name(), "Base Filter");
    EXPECT_EQ(film.post()->get_name(), "Post Filter");
    EXPECT_EQ(items(film), (std::vector<Item>{{"filter", true}, {"filter", true}}));
    EXPECT_TRUE(items(*film.base()).empty());
    EXPECT_TRUE(items(*film.post()).empty());
}

TEST(FilmFilter, WithNothingPresentCopiesTheSource) {
    velotone::testing::GpuQueue queue;
    const Image picture = Image::pattern(7, 5);
    for (auto format : {TextureDesc::PixelFormat::rgba32float, TextureDesc::PixelFormat::rgba16float}) {
        auto destination = velotone::testing::blank(queue, 7, 5);
        Film film(queue, nothing_present());
        film.set_source(velotone::testing::upload(queue, picture, format));
        film.set_destination(destination);
        film.process();
        EXPECT_TRUE(velotone::testing::images_near(picture, velotone::testing::download(destination),
                                                   format == TextureDesc::PixelFormat::rgba16float ? 2e-3f : 0.0f));
    }
}

// The output blend runs whenever the output tool is present and mixes the
// base chain's result with the picture that entered the film filter.
TEST(FilmFilter, OutputBlendMixesTheProcessedPictureWithTheSource) {
    velotone::testing::GpuQueue queue;
    State state = nothing_present();
    state.input.present = state.input.enabled = true;
    state.input.camera.present = true;
    state.input.camera.exposure.compensation = 2.2f;  // doubles encoded values
    state.output.present = true;
    state.output.opacity.value = 25;
    const Image picture(6, 4, 0.2f);
    auto destination = velotone::testing::blank(queue, 6, 4);
    Film film(queue, state);
    EXPECT_EQ(items(*film.post()), (std::vector<Item>{{"kernel_velotone_output_blend", true}}));
    film.set_source(velotone::testing::upload(queue, picture));
    film.set_destination(destination);
    film.process();
    const Image out = velotone::testing::download(destination);
    EXPECT_NEAR(out.at(3, 2, 0), 0.2f + 0.25f * (0.4f - 0.2f), 1e-5f);

    // Without the output tool the picture of the chain itself comes out.
    state.output.present = false;
    Film plain(queue, state);
    plain.set_source(velotone::testing::upload(queue, picture));
    plain.set_destination(destination);
    plain.process();
    EXPECT_NEAR(velotone::testing::download(destination).at(3, 2, 0), 0.4f, 1e-5f);
}

}  // namespace
}  // namespace velotone::processor
