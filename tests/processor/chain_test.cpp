// Which stages the chains build from the presence flags, in which order,
// and how update() switches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "clut/stream_tables.h"
#include "processor/base.h"
#include "processor/film.h"
#include "processor/post.h"
#include "processor/stream_input.h"
#include "processor/time_curve_holder.h"
#include "stages/color/camera_profile.h"
#include "stages/color/color_head.h"
#include "stages/optics/halation_kernel.h"
#include "stages/overscan/overscan_kernel.h"
#include "states/host_settings.h"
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

// The chain's items in order: the names their rows in the chain table give
// them, or "filter" for a sub-filter.
template <typename Chain>
std::vector<Item> items(const Chain& chain) {
    std::vector<Item> result;
    for (int i = 0;; ++i) {
        const auto kernel = chain.get_kernel(i);
        if (!kernel) break;
        std::string name = "filter";
        if constexpr (requires { chain.stage_name(i); }) {
            if (const char* row = chain.stage_name(i)) name = row;
        }
        result.push_back({name, chain.is_enabled(i)});
    }
    return result;
}

template <typename Chain>
std::vector<bool> enabled_flags(const Chain& chain) {
    std::vector<bool> flags;
    for (const Item& item : items(chain)) flags.push_back(item.enabled);
    return flags;
}

// A State whose presence flags follow a tool mask, as a new instance sets
// them, with a source space whose transforms count as work (an identity
// matrix switched on: pictures pass unchanged, yet the stages run).
State with_tools(uint32_t mask) {
    State s;
    set_presence_from_tool_mask(s, mask);
    s.input.space.transform_func.is_identity = false;
    s.input.space.transform_func.params_b.flag = true;
    return s;
}

// A State with every tool absent, the camera record and the clipping stage
// included.
State nothing_present() {
    State s = with_tools(0);
    s.input.camera.present = false;
    s.output.clipping_colors.present = false;
    return s;
}

const Item input_transform{"input transform", true}, input_transform_off{"input transform", false},
    output_transform{"output transform", true}, output_transform_off{"output transform", false},
    print_log_off{"print log transform", false}, source_boost{"source boost", true},
    camera_off{"camera profile", false}, white_balance{"white balance", true},
    compression_off{"film compression", false}, ca_reduction_off{"CA reduction", false},
    mixer{"halation and bloom mixer", true}, halation_off{"halation", false}, bloom_off{"bloom", false},
    vignette_off{"vignette", false}, overscan_off{"overscan", false}, print{"film print", true},
    normalize{"film normalise", true}, film_profile{"film profile", true}, print_profile_off{"print profile", false},
    expand{"expand", true}, color_head_off{"colour head", false}, saturation{"saturation", true},
    film_grain{"film grain", true}, film_grain_off{"film grain", false}, scan_grain{"scan grain", true},
    scan_grain_off{"scan grain", false}, damage_off{"film damage", false};

TEST(BaseChain, HoldsExactlyThePresentStagesInChainOrder) {
    velotone::testing::GpuQueue queue;
    struct Case {
        const char* what;
        State state;
        std::vector<Item> expected;
    };
    State camera_alone = nothing_present();
    camera_alone.input.camera.present = true;
    State print_without_paper = nothing_present();
    print_without_paper.print_options.present = true;
    State scan_grain_state = with_tools(0x100);
    scan_grain_state.grain_options.type = 1;
    const Case cases[] = {
        {"nothing", nothing_present(), {}},
        {"camera record alone: the transforms and no input stage", camera_alone, {input_transform, output_transform}},
        {"input without camera: no source boost", with_tools(0x1), {input_transform, white_balance, output_transform}},
        {"input with camera",
         with_tools(0x3),
         {input_transform, source_boost, camera_off, white_balance, output_transform}},
        {"film breath: print, colour head and saturation",
         with_tools(0x4000),
         {input_transform, print, color_head_off, saturation, output_transform}},
        {"print without its paper: no print profile, no print-log transform", print_without_paper, {print, saturation}},
        {"print with its paper",
         with_tools(0x60),
         {input_transform, print, print_profile_off, print_log_off, saturation, output_transform}},
        {"colour head alone stays in the chain, disabled",
         with_tools(0x80),
         {input_transform, color_head_off, output_transform}},
        {"film: normalise then profile", with_tools(0x8), {input_transform, normalize, film_profile, output_transform}},
        {"halation without bloom", with_tools(0x200), {input_transform, halation_off, output_transform}},
        {"bloom without halation", with_tools(0x800), {input_transform, bloom_off, output_transform}},
        {"halation and bloom: their mixer alone, enabled with both tools off",
         with_tools(0xa00),
         {input_transform, mixer, output_transform}},
        {"vignette", with_tools(0x1000), {input_transform, vignette_off, output_transform}},
        {"every tool",
         with_tools(~0u),
         {input_transform, source_boost, camera_off,        ca_reduction_off, white_balance,  compression_off,
          mixer,           vignette_off, overscan_off,      film_grain,       scan_grain_off, print,
          normalize,       film_profile, print_profile_off, print_log_off,    expand,         color_head_off,
          damage_off,      saturation,   output_transform}},
        {"overscan", with_tools(0x200000), {input_transform, overscan_off, output_transform}},
        {"grain: the film grain, then the scan grain",
         with_tools(0x100),
         {input_transform, film_grain, scan_grain_off, output_transform}},
        {"scan grain", scan_grain_state, {input_transform, film_grain_off, scan_grain, output_transform}},
        {"film damage after the colour head",
         with_tools(0x100000 | 0x80),
         {input_transform, color_head_off, damage_off, output_transform}},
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
    State state = with_tools(8195);
    TimeCurveHolder curves;
    curves.update(state);
    Base chain(queue, state, nullptr, nullptr);
    chain.update(state);
    EXPECT_EQ(items(chain), (std::vector<Item>{input_transform, source_boost, camera_off, white_balance, color_head_off,
                                               output_transform}));
}

TEST(BaseChain, UpdateSwitchesStagesFromTheEnabledFlags) {
    velotone::testing::GpuQueue queue;
    const State all = with_tools(~0u);
    struct Case {
        const char* what;
        std::function<void(State&)> settings;
        // input transform, source boost, camera, CA reduction, wb,
        // compression, mixer, vignette, overscan, film grain, scan grain,
        // print, normalise, film profile, print profile, print log, expand,
        // colour head, film damage, saturation, output transform
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"defaults", [](State&) {}, {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"input off", [](State& s) { s.input.enabled = false; }, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0,
                                                                  1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"compression, CA reduction and vignette on, expand off",
         [](State& s) {
             s.film_compression.enabled = s.input.ca_reduction.enabled = s.vignette_options.enabled = true;
             s.expand.enabled = false;
         },
         {1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}},
        {"vignette on inside an overscan gate: the gate draws it",
         [](State& s) { s.vignette_options.enabled = s.overscan.enabled = true; },
         {1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"camera input",
         [](State& s) { s.input.space.type = StreamSpace::camera_type; },
         {1, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"camera input, camera record off",
         [](State& s) {
             s.input.space.type = StreamSpace::camera_type;
             s.input.camera.enabled = false;
         },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"print off: no print, saturation or print profile",
         [](State& s) {
             s.print_options.enabled = false;
             s.print_options.print_media.profile.is_exist = true;
             s.print_options.cineon_print_space = true;
         },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1}},
        {"print paper found, Cineon print space",
         [](State& s) {
             s.print_options.print_media.profile.is_exist = true;
             s.print_options.cineon_print_space = true;
         },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1}},
        {"print off, film breath on: print, colour head and saturation run",
         [](State& s) {
             s.print_options.enabled = false;
             s.film_breath.enabled = true;
         },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1}},
        {"colour head on",
         [](State& s) { s.print_options.color_head.enabled = true; },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1}},
        {"colour spaces inactive",
         [](State& s) {
             s.input.space_active = false;
             s.output.space_active = false;
         },
         {0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0}},
        {"scan grain", [](State& s) { s.grain_options.type = 1; }, {1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1,
                                                                    1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"grain of an unknown type: neither grain runs",
         [](State& s) { s.grain_options.type = 2; },
         {1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"grain off", [](State& s) { s.grain_options.enabled = false; }, {1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0,
                                                                          1, 1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"film damage on", [](State& s) { s.film_damage.enabled = true; }, {1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0,
                                                                            1, 1, 1, 0, 0, 1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Base chain(queue, all, nullptr, nullptr);
        State state = all;
        c.settings(state);
        chain.update(state);
        std::vector<bool> expected(c.enabled.begin(), c.enabled.end());
        EXPECT_EQ(enabled_flags(chain), expected);
    }
}

// The film normalise follows the film alone behind the print paper
// "linear", else the profile's normalise flag with the film or the print.
TEST(BaseChain, NormaliseFollowsThePaperAndTheProfile) {
    velotone::testing::GpuQueue queue;
    struct Case {
        const char* paper;
        bool normalize, film, print;
        bool normalise_runs, profile_runs;
    };
    const Case cases[] = {
        {"linear", false, true, false, true, true}, {"linear", true, false, true, false, false},
        {"Linear", false, true, true, false, true}, {"linear2", true, false, true, true, false},
        {"kodak", true, false, true, true, false},  {"kodak", true, false, false, false, false},
        {"kodak", false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.paper << " normalize " << c.normalize << " film " << c.film << " print " << c.print);
        State state = with_tools(0x8 | 0x20);
        state.print_options.print_media.profile.id = c.paper;
        state.film.profile.normalize = c.normalize;
        state.film.enabled = c.film;
        state.print_options.enabled = c.print;
        Base chain(queue, state, nullptr, nullptr);
        chain.update(state);
        // input transform, print, normalise, profile, saturation, output transform
        const auto flags = enabled_flags(chain);
        ASSERT_EQ(flags.size(), 6u);
        EXPECT_EQ(flags[2], c.normalise_runs);
        EXPECT_EQ(flags[3], c.profile_runs);
    }
}

// Both colour-space transforms are skipped when no stage that works in the
// working encoding runs and the source is already in the list's default
// space; the white balance then works on the unconverted source.
TEST(BaseChain, TransformsAreBypassedOnlyWithoutWorkForThem) {
    velotone::testing::GpuQueue queue;
    State quiet = with_tools(0x1);
    quiet.expand.enabled = quiet.film.enabled = quiet.print_options.enabled = quiet.grain_options.enabled = false;
    EXPECT_TRUE(transforms_bypassed(quiet));
    Base chain(queue, quiet, nullptr, nullptr);
    chain.update(quiet);
    EXPECT_EQ(items(chain), (std::vector<Item>{input_transform_off, white_balance, output_transform_off}));

    const std::pair<const char*, std::function<void(State&)>> awake[] = {
        {"another source space", [](State& s) { s.input.space.id = "rec_2020_g22"; }},
        {"chromatic-aberration reduction", [](State& s) { s.input.ca_reduction.enabled = true; }},
        {"expand", [](State& s) { s.expand.enabled = true; }},
        {"print", [](State& s) { s.print_options.enabled = true; }},
        {"colour head", [](State& s) { s.print_options.color_head.enabled = true; }},
        {"film", [](State& s) { s.film.enabled = true; }},
        {"grain", [](State& s) { s.grain_options.enabled = true; }},
        {"bloom", [](State& s) { s.bloom_options.enabled = true; }},
        {"halation", [](State& s) { s.halation_options.enabled = true; }},
        {"vignette", [](State& s) { s.vignette_options.enabled = true; }},
        {"film breath", [](State& s) { s.film_breath.enabled = true; }},
    };
    for (const auto& [what, set] : awake) {
        SCOPED_TRACE(what);
        State state = quiet;
        set(state);
        EXPECT_FALSE(transforms_bypassed(state));
    }
    // Film compression, white balance and the others take no part.
    State still = quiet;
    still.film_compression.enabled = still.overscan.enabled = still.film_damage.enabled = true;
    EXPECT_TRUE(transforms_bypassed(still));
}

// Transforms that would leave every pixel as it is (a source already in the
// working encoding) are not run, whatever else runs.
TEST(BaseChain, TransformsThatChangeNothingAreLeftOut) {
    velotone::testing::GpuQueue queue;
    State state = with_tools(0x8);
    state.input.space = StreamSpace{};
    Base chain(queue, state, nullptr, nullptr);
    chain.update(state);
    EXPECT_FALSE(transforms_bypassed(state));
    EXPECT_EQ(items(chain), (std::vector<Item>{input_transform_off, normalize, film_profile, output_transform_off}));
}

// While overscan is off the effects that stay inside the picture work on the
// picture area texture; with overscan on they wait for its mask.
TEST(BaseChain, MaskedEffectsTakeThePictureAreaWhileOverscanIsOff) {
    velotone::testing::GpuQueue queue;
    const auto area = velotone::testing::blank(queue, 4, 4);
    for (const uint32_t mask : {0x200u, 0x800u, 0xa00u, 0x1000u, 0x100u, 0x100000u}) {
        SCOPED_TRACE(mask);
        State state = with_tools(mask);
        state.halation_options.enabled = state.bloom_options.enabled = state.vignette_options.enabled = true;
        state.film_damage.enabled = true;
        Base chain(queue, state, nullptr, nullptr);
        chain.set_aux_texture(area);
        state.overscan.enabled = true;
        chain.update(state);
        const auto effect = *chain.get_kernel(1);
        EXPECT_FALSE(effect->get_aux_texture());
        state.overscan.enabled = false;
        chain.update(state);
        EXPECT_EQ(effect->get_aux_texture(), area);
    }
}

// The overscan stage hands its picture mask on when it has drawn the gate:
// the colour head, after it in the chain, works with the mask of the same
// run; the halation, before it, receives the mask after its own run.
TEST(BaseChain, OverscanPublishesItsMaskToTheEffectsInsideThePicture) {
    velotone::testing::GpuQueue queue;
    State state = with_tools(0x200000 | 0x200 | 0x80);
    state.overscan.enabled = true;
    Base chain(queue, state, nullptr, nullptr);
    chain.update(state);
    const auto effects = items(chain);
    ASSERT_EQ(effects,
              (std::vector<Item>{input_transform, halation_off, {"overscan", true}, color_head_off, output_transform}));
    const auto halation = std::dynamic_pointer_cast<HalationKernel>(*chain.get_kernel(1));
    const auto overscan = std::dynamic_pointer_cast<OverscanKernel>(*chain.get_kernel(2));
    const auto head = std::dynamic_pointer_cast<ColorHeadKernel>(*chain.get_kernel(3));
    EXPECT_FALSE(head->get_mask());
    auto picture = velotone::testing::upload(queue, Image::pattern(96, 54));
    chain.process(picture, velotone::testing::blank(queue, 96, 54));
    ASSERT_TRUE(overscan->get_mask());
    EXPECT_EQ(head->get_mask(), overscan->get_mask());
    EXPECT_EQ(halation->get_mask(), overscan->get_mask());
}

// The overscan stage's observers hand its picture mask to the film grain:
// without a mask every run draws a new grain field over the whole frame;
// with a mask that is gate everywhere the grain leaves the picture alone.
TEST(BaseChain, OverscanHandsItsPictureMaskToTheFilmGrain) {
    velotone::testing::GpuQueue queue;
    State state = with_tools(0x200000 | 0x100);
    state.overscan.enabled = true;
    Base chain(queue, state, nullptr, nullptr);
    chain.update(state);
    ASSERT_EQ(items(chain),
              (std::vector<Item>{input_transform, {"overscan", true}, film_grain, scan_grain_off, output_transform}));
    const auto overscan = std::dynamic_pointer_cast<OverscanKernel>(*chain.get_kernel(1));
    const auto grain = *chain.get_kernel(2);
    const auto picture = velotone::testing::upload(queue, Image::from(32, 18, [](std::size_t x, std::size_t y, int c) {
                                                       return c == 3 ? 1.0f : 0.2f + 0.6f * float(x + y) / 50.0f;
                                                   }));
    const auto grained_pixels = [&] {
        Image runs[2];
        for (Image& run : runs) {
            const auto out = velotone::testing::blank(queue, 32, 18);
            grain->process(picture, out);
            run = velotone::testing::download(out);
        }
        int differing = 0;
        for (std::size_t i = 0; i < runs[0].pixels.size(); ++i) differing += runs[0].pixels[i] != runs[1].pixels[i];
        return differing;
    };
    EXPECT_GT(grained_pixels(), 32 * 18);
    overscan->set_mask(velotone::testing::upload(queue, Image(32, 18, 0.0f)));
    for (const auto& observer : overscan->get_observers()) observer();
    EXPECT_EQ(grained_pixels(), 0);
}

// The film damage takes the overscan stage's picture mask of the same run:
// with a gate drawn, a frame full of dust, scratches and hair differs from
// the frame without damage only where the mask shows picture.
TEST(BaseChain, FilmDamageStaysInsideTheOverscanPictureMask) {
    velotone::testing::GpuQueue queue;
    State state = with_tools(0x200000 | 0x100000);
    state.overscan.enabled = true;
    state.overscan.lens_zoom.value = 60;  // a picture well inside the gate
    states::FilmDamage& damage = state.film_damage;
    damage.amount_jitter = false;
    for (states::PatchState type : damage.get_damage_types()) {
        type.amount.value = type.amount.max;
        type.negative_balance.value = 50;  // half the marks lighten, which shows on black
        damage.set_damage_type(type);
    }
    const auto picture =
        velotone::testing::upload(queue, Image::from(384, 216, [](std::size_t x, std::size_t y, int c) {
                                      return c == 3 ? 1.0f : 0.3f + 0.4f * float((x + 2 * y) % 32) / 32.0f;
                                  }));
    const auto run = [&](bool damaged, std::shared_ptr<TextureHolder>* mask) {
        state.film_damage.enabled = damaged;
        Base chain(queue, state, nullptr, nullptr);
        chain.update(state);
        const auto out = velotone::testing::blank(queue, 384, 216);
        chain.process(picture, out);
        for (int i = 0; const auto kernel = chain.get_kernel(i); ++i) {
            if (const auto overscan = std::dynamic_pointer_cast<OverscanKernel>(*kernel); overscan && mask)
                *mask = overscan->get_mask();
        }
        return velotone::testing::download(out);
    };
    std::shared_ptr<TextureHolder> mask_texture;
    const Image damaged = run(true, &mask_texture);
    const Image clean = run(false, nullptr);
    ASSERT_TRUE(mask_texture);
    const Image mask = velotone::testing::download(mask_texture);
    int gate = 0, marked_picture = 0;
    for (std::size_t y = 0; y < 216; ++y)
        for (std::size_t x = 0; x < 384; ++x) {
            bool differs = false;
            for (int c = 0; c < 4; ++c) differs |= damaged.at(x, y, c) != clean.at(x, y, c);
            if (mask.at(x, y, 0) == 0.0f) {
                ++gate;
                EXPECT_FALSE(differs) << "damage on the gate at " << x << ", " << y;
                if (differs) return;
            } else {
                marked_picture += differs;
            }
        }
    EXPECT_GT(gate, 384 * 216 / 4) << "the gate covers much of the frame";
    EXPECT_GT(marked_picture, 200) << "the picture takes damage";
}

// Outside camera input the camera profile is switched off and keeps the
// State it was made with.
TEST(BaseChain, CameraProfileTakesTheStateOnlyForCameraInput) {
    velotone::testing::GpuQueue queue;
    State made = with_tools(0x3);
    made.input.camera.profile.set_id("first");
    Base chain(queue, made, nullptr, nullptr);
    State next = made;
    next.input.camera.profile.set_id("second");
    chain.update(next);
    const auto kernel = std::dynamic_pointer_cast<CameraProfileKernel>(*chain.get_kernel(2));
    ASSERT_TRUE(kernel);
    EXPECT_EQ(kernel->get_state().input.camera.profile.id, "first");
    next.input.space.type = StreamSpace::camera_type;
    chain.update(next);
    EXPECT_EQ(kernel->get_state().input.camera.profile.id, "second");
    EXPECT_TRUE(chain.is_enabled(2));
}

TEST(PostChain, HoldsTheOutputBlendThenTheMonitoringStagesBetweenTheirTransforms) {
    velotone::testing::GpuQueue queue;
    const Item blend{"output blend", true}, weave{"gate weave", true}, weave_off{"gate weave", false};
    const Item false_colors_off{"false colours", false}, false_colors{"false colours", true};
    const Item monitor_in{"monitor input transform", true}, monitor_in_off{"monitor input transform", false};
    const Item monitor_out{"monitor output transform", true}, monitor_out_off{"monitor output transform", false};
    const Item clipping_off{"clipping", false}, clipping{"clipping", true};
    struct Case {
        const char* what;
        std::function<void(State&)> settings;
        std::vector<Item> expected;
    };
    // A source space whose transforms change the picture (a matrix).
    const auto converting = [](State& s) {
        s.input.space.transform_func.is_identity = false;
        s.input.space.transform_func.params_b.flag = true;
    };
    const auto monitors = [&](State& s) {
        s.input.present = true;
        converting(s);
        s.output.false_colors.present = s.output.clipping_colors.present = true;
    };
    const Case cases[] = {
        {"nothing", [](State&) {}, {}},
        {"output alone", [](State& s) { s.output.present = true; }, {blend}},
        {"output and gate weave", [](State& s) { s.output.present = s.gate_weave.present = true; }, {blend, weave_off}},
        {"gate weave on", [](State& s) { s.gate_weave.present = s.gate_weave.enabled = true; }, {weave}},
        {"false colours without input: no transforms",
         [](State& s) { s.output.false_colors.present = s.output.false_colors.enabled = true; },
         {false_colors}},
        {"clipping with the camera record alone",
         [&](State& s) {
             s.input.camera.present = true;
             converting(s);
             s.output.clipping_colors.present = s.output.clipping_colors.enabled = true;
         },
         {monitor_in, clipping, monitor_out}},
        // Transforms that would leave every pixel as it is are not run.
        {"false colours on for a source in the working encoding",
         [&](State& s) {
             monitors(s);
             s.input.space = StreamSpace{};
             s.output.false_colors.enabled = true;
         },
         {monitor_in_off, false_colors, clipping_off, monitor_out_off}},
        // A source the chain has no way into (Cineon's input space) reaches
        // the monitors in the working encoding: neither transform runs.
        {"false colours on for a source without a way in",
         [&](State& s) {
             monitors(s);
             s.input.space = StreamSpace{};
             s.input.space.transform_lut = named_table_pair(NamedTablePair::cineon);
             s.input.space.transform_lut.inverse = StreamSpace::TableDescriptor{false, 0, 0, nullptr};
             s.output.false_colors.enabled = true;
         },
         {monitor_in_off, false_colors, clipping_off, monitor_out_off}},
        {"both monitors off: the pair is off",
         monitors,
         {monitor_in_off, false_colors_off, clipping_off, monitor_out_off}},
        // The pair runs whenever either monitor runs, so the zones are
        // always measured in the working encoding.
        {"false colours on, clipping off",
         [&](State& s) {
             monitors(s);
             s.output.false_colors.enabled = true;
         },
         {monitor_in, false_colors, clipping_off, monitor_out}},
        {"clipping on, false colours off",
         [&](State& s) {
             monitors(s);
             s.output.clipping_colors.enabled = true;
         },
         {monitor_in, false_colors_off, clipping, monitor_out}},
        {"output and both monitors",
         [&](State& s) {
             monitors(s);
             s.output.present = true;
         },
         {blend, monitor_in_off, false_colors_off, clipping_off, monitor_out_off}},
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

// Whatever the source space, the false colours leave the chain in the
// colours of their table (to within 1/255 in float and half pictures):
// the pair's way out turns what they paint back into those colours, and a
// source without a way in is left as they paint it. Every space of the
// fullest list, with a grey ramp and colours that fall in many zones.
TEST(PostChain, FalseColoursLeaveTheChainInTheirTableColoursForEverySourceSpace) {
    velotone::testing::GpuQueue queue;
    const int32_t mode = HostSettings::host_mode();
    const bool extended = HostSettings::extended_input_spaces();
    HostSettings::set_host_mode(0);
    HostSettings::set_extended_input_spaces(true);
    const video::StreamInputPlugin spaces;
    HostSettings::set_host_mode(mode);
    HostSettings::set_extended_input_spaces(extended);
    ASSERT_GE(spaces.find_index_by_id("mrg_wg_intermediate"), 0);
    const Image picture = Image::from(64, 3, [](std::size_t x, std::size_t y, int c) {
        const float v = float(x) / 63.0f;
        return c == 3 ? 1.0f : y == 0 ? v : c == int(y) ? v : 0.5f * v;
    });
    const std::vector<math::float3>& palette = false_color_palette();
    for (std::size_t index = 0; index < spaces.size(); ++index) {
        for (auto format : {TextureDesc::PixelFormat::rgba32float, TextureDesc::PixelFormat::rgba16float}) {
            SCOPED_TRACE(spaces.get(int64_t(index)).id +
                         (format == TextureDesc::PixelFormat::rgba16float ? " half" : ""));
            State state = nothing_present();
            state.input.present = state.input.enabled = true;
            state.input.space = spaces.get(int64_t(index));
            state.output.false_colors.present = state.output.false_colors.enabled = true;
            state.output.false_colors.scale_enabled = false;
            auto destination = velotone::testing::blank(queue, picture.width, picture.height, format);
            Film film(queue, state);
            film.set_source(velotone::testing::upload(queue, picture, format));
            film.set_destination(destination);
            film.process();
            const Image out = velotone::testing::download(destination);
            // But the intermediate's brightest code (the yellow zone's red,
            // 1.00) comes out 0.9956: it shows as working 0.996948, its
            // second table's top, which lies inside the last grid cell of
            // its first table, where that table rises to code 1 and stays.
            const float tolerance = state.input.space.id == "mrg_wg_intermediate" ? 4.5e-3f : 1.0f / 255.0f;
            std::vector<bool> painted(palette.size());
            for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
                const auto miss = [&](const math::float3& colour) {
                    return std::max({std::fabs(out.pixels[i] - colour[0]), std::fabs(out.pixels[i + 1] - colour[1]),
                                     std::fabs(out.pixels[i + 2] - colour[2])});
                };
                const auto nearest = std::min_element(palette.begin(), palette.end(),
                                                      [&](const auto& a, const auto& b) { return miss(a) < miss(b); });
                ASSERT_LE(miss(*nearest), tolerance) << "pixel " << i / 4;
                painted[std::size_t(nearest - palette.begin())] = true;
            }
            EXPECT_GE(std::count(painted.begin(), painted.end(), true), 8);
        }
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
    EXPECT_EQ(items(*film.post()), (std::vector<Item>{{"output blend", true}}));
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

// The base chain runs in place inside the film filter, so the grain stages
// read and write one texture there: each run still lays a fresh field over
// the picture and keeps its tones.
TEST(FilmFilter, GrainStagesWorkInPlace) {
    velotone::testing::GpuQueue queue;
    const Image picture = Image::from(48, 27, [](std::size_t x, std::size_t y, int c) {
        return c == 3 ? 1.0f : 0.25f + 0.5f * float(x + 2 * y) / 100.0f;
    });
    for (const uint32_t type : {0u, 1u}) {
        SCOPED_TRACE(type);
        State state = with_tools(0x1 | 0x100);
        state.grain_options.type = type;
        state.grain_options.amount.value = 60;
        Film film(queue, state);
        ASSERT_EQ(items(*film.base()), (std::vector<Item>{input_transform,
                                                          white_balance,
                                                          {"film grain", type == 0},
                                                          {"scan grain", type == 1},
                                                          output_transform}));
        Image runs[2];
        for (Image& run : runs) {
            const auto out = velotone::testing::blank(queue, 48, 27);
            film.process(velotone::testing::upload(queue, picture), out);
            run = velotone::testing::download(out);
        }
        int differing = 0;
        double drift = 0.0;
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            if (i % 4 == 3) continue;
            differing += runs[0].pixels[i] != runs[1].pixels[i];
            drift += runs[0].pixels[i] - picture.pixels[i];
        }
        const double values = 3.0 * 48 * 27;
        EXPECT_GT(differing, values / 2);
        EXPECT_LT(std::fabs(drift / values), 0.05);
    }
}

}  // namespace
}  // namespace velotone::processor
