// What the film, print-free and effect tool contexts write into the State,
// through instances of the plug-in linked into this program. The program
// lies inside a bundle folder that carries the plug-in's own profile lists.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/param_info.h"
#include "ofx/context_table.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/context_test_support.h"
#include "ofx/contexts/overscan_context.h"
#include "ofx/identity.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/gates_cache.h"
#include "states/state.h"
#include "support/gpu_fixture.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;
using host::ParamValue;

// One parameter, the value a test sets, and the State field it reaches.
struct FieldCase {
    const char* param;
    ParamValue value;
    // Returns a double so that one table can hold switches, indexes and sliders alike: true reads
    // as 1.0, false as 0.0, mode 1 as 1.0.
    std::function<double(const State&)> field;
    double expected;
};

// Each parameter set by a user edit reaches its field at the next render.
void expect_fields(host::Instance& instance, const std::vector<FieldCase>& cases) {
    // All cases share one instance and nothing is reset between them, so a later case sees the
    // values the earlier ones left. Two cases for one parameter therefore test a change from the
    // first value to the second.
    for (const FieldCase& each : cases) {
        SCOPED_TRACE(each.param);
        set_param(instance, each.param, each.value);
        // Compares as floats with a tolerance of a few units in the last place, since the cases
        // give doubles and State fields such as the slider values are floats.
        EXPECT_FLOAT_EQ(each.field(assembled_state(instance)), each.expected);
    }
}

TEST(FilmCompressionContext, WritesTheDefaultsThenEverySetting) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The defaults are read before the first edit, because the table below changes the same
    // instance. Its values differ from these defaults, so a setting that never arrives is noticed.
    const states::FilmCompression fresh = assembled_state(*instance).film_compression;
    EXPECT_FALSE(fresh.enabled);
    EXPECT_EQ(fresh.impact.value, 60.0f);
    EXPECT_EQ(fresh.white_point.value, 100.0f);
    EXPECT_EQ(fresh.range.value, 30.0f);
    EXPECT_EQ(fresh.color_density.value, 50.0f);
    expect_fields(
        *instance,
        {
            {"filmCompressionGroupEnabled", true, [](const State& s) { return s.film_compression.enabled; }, 1.0},
            {"compressionLevel", 12.5, [](const State& s) { return s.film_compression.impact.value; }, 12.5},
            {"compressionWhitePoint", 110.0, [](const State& s) { return s.film_compression.white_point.value; },
             110.0},
            {"compressionToneRange", 80.0, [](const State& s) { return s.film_compression.range.value; }, 80.0},
            {"compressionPreserveSaturation", 5.0,
             [](const State& s) { return s.film_compression.color_density.value; }, 5.0},
        });
}

TEST(FilmCompressionContext, ReadsItsSlidersAtTheRenderTime) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // Two keys make the slider depend on time: 10 at time 0 and 90 at time 10. Halfway, at time 5,
    // the expected value is 10 + (90 - 10) * 5 / 10 = 50, which neither key holds, so the update
    // has to read the slider at the render's own time.
    ASSERT_FALSE(instance->set_key("compressionLevel", 0.0, 10.0));
    ASSERT_FALSE(instance->set_key("compressionLevel", 10.0, 90.0));
    EXPECT_EQ(assembled_state(*instance, 0.0).film_compression.impact.value, 10.0f);
    EXPECT_EQ(assembled_state(*instance, 5.0).film_compression.impact.value, 50.0f);
    EXPECT_EQ(assembled_state(*instance, 10.0).film_compression.impact.value, 90.0f);
}

TEST(FilmExpandContext, WritesPointsModeAndSwitch) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // This tool starts switched on, so the table below proves its switch by turning it off. Mode 1
    // is set before the indexes 7 and -1, and as the 7 comes straight after it, the 0 expected
    // there cannot be a mode left unchanged.
    const states::Expand fresh = assembled_state(*instance).expand;
    EXPECT_TRUE(fresh.enabled);
    EXPECT_EQ(fresh.blacks.value, 0.0f);
    EXPECT_EQ(fresh.whites.value, 100.0f);
    EXPECT_EQ(fresh.value.mode, 0);
    EXPECT_EQ(fresh.value.impact, 1.0f);
    expect_fields(*instance, {
                                 {"blackPoint", -12.0, [](const State& s) { return s.expand.blacks.value; }, -12.0},
                                 {"whitePoint", 64.0, [](const State& s) { return s.expand.whites.value; }, 64.0},
                                 {"expandEnabled", false, [](const State& s) { return s.expand.enabled; }, 0.0},
                                 {"colorMode", 1, [](const State& s) { return s.expand.value.mode; }, 1.0},
                                 // An index beyond the options (a saved project, a script) is the first mode.
                                 {"colorMode", 7, [](const State& s) { return s.expand.value.mode; }, 0.0},
                                 {"colorMode", -1, [](const State& s) { return s.expand.value.mode; }, 0.0},
                             });
}

TEST(OverscanContext, OffersTheGatesAndTheDefaultGatesShapes) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The gate choice stores the id as its value and shows a separate label, so a project depends
    // on option_values while the labels can change. The order counts too, as the two lists are
    // matched by index.
    const host::ParamInfo gates = param_info(*instance, "overscanGateSelector");
    EXPECT_EQ(gates.option_values,
              (std::vector<std::string>{"film_gates_super_8mm_133", "film_gates_standard_16mm_137",
                                        "film_gates_super_16mm_166", "film_gates_ultra_16mm_185",
                                        "film_gates_academy_super_35mm_137", "film_gates_widescreen_35mm_185",
                                        "film_gates_ultra_panavision_65mm_276"}));
    // Index 4 is also the default gate, "film_gates_academy_super_35mm_137" in the list of values.
    EXPECT_EQ(gates.options[4], "Super 35mm 1.37:1");
    EXPECT_EQ(param_value<std::string>(*instance, "overscanGateSelector"), "film_gates_academy_super_35mm_137");
    // The shape options belong to the gate selected at the moment, here the default one. Another
    // gate brings its own list, so these four ids do not hold for every gate.
    const host::ParamInfo shapes = param_info(*instance, "overscanGateShapeShapeSelector");
    EXPECT_EQ(shapes.option_values, (std::vector<std::string>{"film_gate_neat_normal", "film_gate_neat_sharp",
                                                              "film_gate_neat_rounded", "film_gate_empty"}));
    EXPECT_EQ(shapes.options, (std::vector<std::string>{"Neat Normal", "Neat Sharp", "Neat Rounded", "OFF"}));
    EXPECT_EQ(param_value<std::string>(*instance, "overscanGateShapeShapeSelector"), "film_gate_neat_normal");
    // Checks that a fresh instance writes the same gate and shape into the State as its parameters
    // show, although no edit has been made.
    const states::Overscan fresh = assembled_state(*instance).overscan;
    EXPECT_EQ(fresh.id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(fresh.gate_shape_id, "film_gate_neat_normal");
    EXPECT_FALSE(fresh.enabled);
}

TEST(OverscanContext, AnotherGateReachesTheStateAtOnceAndKeepsAShapeItHas) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    set_param(*instance, "overscanGateShapeShapeSelector", std::string("film_gate_neat_rounded"));
    // changed_state runs no update, so this passes only if the edit itself has written the State.
    // assembled_state would hide a missing write, because its update would make up for it.
    EXPECT_EQ(changed_state(*instance).overscan.gate_shape_id, "film_gate_neat_rounded");

    set_param(*instance, "overscanGateSelector", std::string("film_gates_standard_16mm_137"));
    EXPECT_EQ(changed_state(*instance).overscan.id, "film_gates_standard_16mm_137");
    // The 16mm gate has a shape of the same id, so the choice survives although the option list
    // was replaced.
    EXPECT_EQ(param_value<std::string>(*instance, "overscanGateShapeShapeSelector"), "film_gate_neat_rounded");

    // The Super 16mm gate spells its sharp shape differently: a sharp shape
    // of another gate gives way to the first shape.
    set_param(*instance, "overscanGateShapeShapeSelector", std::string("film_gate_neat_sharp"));
    set_param(*instance, "overscanGateSelector", std::string("film_gates_super_16mm_166"));
    // The ids are compared with their case: the stored "film_gate_neat_sharp" does not match
    // "film_gate_neat_Sharp". The stored value is therefore not among the new options and becomes
    // the first of them, "film_gate_neat_normal".
    EXPECT_EQ(param_info(*instance, "overscanGateShapeShapeSelector").option_values[1], "film_gate_neat_Sharp");
    EXPECT_EQ(param_value<std::string>(*instance, "overscanGateShapeShapeSelector"), "film_gate_neat_normal");
    // A render's update must keep the replacement and not bring the former shape back.
    const states::Overscan rendered = assembled_state(*instance).overscan;
    EXPECT_EQ(rendered.id, "film_gates_super_16mm_166");
    EXPECT_EQ(rendered.gate_shape_id, "film_gate_neat_normal");
}

// A gate the repository does not know (an old project's): no shapes, and the
// process-wide repository, which every instance reads, gains nothing.
TEST(OverscanContext, AnUnknownGateOffersNoShapesAndAddsNothingToTheRepository) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    set_param(*instance, "overscanGateSelector", std::string("film_gates_from_an_old_project"));
    EXPECT_TRUE(param_info(*instance, "overscanGateShapeShapeSelector").option_values.empty());
    // An empty filter lists every gate, and 7 is the number the selector offers. A look-up that
    // inserted the unknown key would make it 8 for every instance in the process.
    EXPECT_EQ(GateRepository::instance().find_ids({}).size(), 7u);
    EXPECT_FALSE(GateRepository::instance().find(gate_key("film_gates_from_an_old_project")));
    // The unknown id is still passed on as it is stored and not replaced by the default gate.
    EXPECT_EQ(assembled_state(*instance).overscan.id, "film_gates_from_an_old_project");
}

// A project saved with another shape: the context made for it on loading
// keeps that shape.
TEST(OverscanContext, ARestoredShapeSurvivesConstruction) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // Puts a shape other than the default into the parameters first, as a loaded project would.
    // With the default shape a constructor that reset the choice would go unnoticed.
    set_param(*instance, "overscanGateShapeShapeSelector", std::string("film_gate_neat_rounded"));
    const ofx::Identity identity = ofx::all_tools_identity();
    // A second context over the same interaction, so it finds the parameters already set. Its
    // constructor is the code under test; the object is not used afterwards.
    const ofx::OverscanContext restored(identity.tool_mask, identity.second_mask, nullptr, &interaction_of(*instance));
    EXPECT_EQ(param_value<std::string>(*instance, "overscanGateShapeShapeSelector"), "film_gate_neat_rounded");
    EXPECT_EQ(param_info(*instance, "overscanGateShapeShapeSelector").option_values.size(), 4u);
}

TEST(OverscanContext, ChangesNotMadeByTheUserTouchNothing) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The parameter itself takes the new gate, but the reason marks the change as the plug-in's
    // own. The State must keep the default gate, because the context writes such parameters itself
    // and would otherwise answer its own edits.
    set_param(*instance, "overscanGateSelector", std::string("film_gates_super_8mm_133"), ChangeReason::PluginEdit);
    EXPECT_EQ(changed_state(*instance).overscan.id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(param_info(*instance, "overscanGateShapeShapeSelector").option_values.size(), 4u);
    set_param(*instance, "overscanEnabled", true, ChangeReason::PluginEdit);
    EXPECT_FALSE(changed_state(*instance).overscan.enabled);
    // The parameter already holds true from the edit above, so it is the reason, here the default
    // user edit, and not a change of value that lets the switch through to the State.
    set_param(*instance, "overscanEnabled", true);
    EXPECT_TRUE(changed_state(*instance).overscan.enabled);
}

// Only the user's switching the tool off lets the gate textures go.
TEST(OverscanContext, SwitchingTheToolOffReleasesTheGateTextures) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The cache is shared by the whole process, so the test fills it itself and does not rely on
    // what other tests left there.
    impl::gates_cache& cache = *impl::gates_cache::instance();
    GpuQueue queue;
    const states::OverscanSettings overscan;
    // Makes the textures of the default gate, with default settings, at 192 by 108. Without this
    // entry the later checks for -1 would pass on an empty cache.
    ASSERT_TRUE(cache.get_gate_layer(queue, GateRepository::get(overscan.id), overscan, image_desc(192, 108)));
    ASSERT_GE(cache.gate_index(overscan.id, overscan), 0);
    // The tool starts switched off, so it is turned on first to make the switching off a real
    // change. The plug-in's own edit must then leave the entry in place, and the user's must drop
    // it.
    set_param(*instance, "overscanEnabled", true);
    set_param(*instance, "overscanEnabled", false, ChangeReason::PluginEdit);
    EXPECT_GE(cache.gate_index(overscan.id, overscan), 0);
    set_param(*instance, "overscanEnabled", false);
    // An index of -1 means that the cache has no entry for this gate and these settings; 0 or more
    // is its place. The tile sets are counted separately and must be gone as well.
    EXPECT_EQ(cache.gate_index(overscan.id, overscan), -1);
    EXPECT_EQ(cache.tile_sets(), 0u);
}

TEST(OverscanContext, WritesEverySetting) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // The order of the rows counts for the two lists: perforation 2 and orientation 1 are set
    // before the indexes 3 and 9, so the 0 expected from those is a fallback and not the value
    // that was there anyway.
    expect_fields(*instance,
                  {
                      {"overscanScale", 40.0, [](const State& s) { return s.overscan.scale.value; }, 40.0},
                      {"overscanLensZoom", 70.0, [](const State& s) { return s.overscan.lens_zoom.value; }, 70.0},
                      {"overscanLensOffsetX", -20.0, [](const State& s) { return s.overscan.offset_x.value; }, -20.0},
                      {"overscanLensOffsetY", 35.0, [](const State& s) { return s.overscan.offset_y.value; }, 35.0},
                      {"overscanGateDefocus", 15.0, [](const State& s) { return s.overscan.gate_defocus.value; }, 15.0},
                      {"overscanExposure", -0.5, [](const State& s) { return s.overscan.exposure; }, -0.5},
                      {"overscanGateChangingOn", false, [](const State& s) { return s.overscan.static_gate; }, 0.0},
                      {"overscanFlip", true, [](const State& s) { return s.overscan.flip; }, 1.0},
                      {"overscanEnabled", true, [](const State& s) { return s.overscan.enabled; }, 1.0},
                      {"overscanPerforationType", 2, [](const State& s) { return s.overscan.perforation_mode; }, 2.0},
                      {"overscanOrientation", 1, [](const State& s) { return s.overscan.film_orientation; }, 1.0},
                      // Indexes beyond the options stand for the first entry.
                      {"overscanPerforationType", 3, [](const State& s) { return s.overscan.perforation_mode; }, 0.0},
                      {"overscanOrientation", 9, [](const State& s) { return s.overscan.film_orientation; }, 0.0},
                  });
}

// The vignette's centre turns with the picture when the overscan runs the
// film horizontally: the overscan writes its record first in every render.
TEST(OverscanContext, TurnsTheVignetteCentreOnHorizontalFilm) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    set_param(*instance, "vignettePosition", host::Double2{0.5, 0.25});
    // Turning the film maps the centre (x, y) to (y, -x), a quarter turn about the origin: (0.5,
    // 0.25) becomes (0.25, -0.5). Unequal coordinates show both the swap and the sign. It takes
    // the tool switched on and orientation 1 together; either one alone leaves the centre as it
    // was set.
    const struct {
        bool overscan;
        int orientation;
        std::array<float, 2> centre;
    } cases[] = {
        {false, 0, {0.5f, 0.25f}},
        {false, 1, {0.5f, 0.25f}},  // present but off
        {true, 0, {0.5f, 0.25f}},
        {true, 1, {0.25f, -0.5f}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::to_string(each.overscan) + " " + std::to_string(each.orientation));
        set_param(*instance, "overscanEnabled", each.overscan);
        set_param(*instance, "overscanOrientation", each.orientation);
        // An exact comparison is enough here, since 0.5 and 0.25 have exact float values and the
        // turn merely swaps and negates them.
        EXPECT_EQ(assembled_state(*instance).vignette_options.position.coord, each.centre);
    }
}

// "Disable All Tools": every tool's switch and record off, its settings kept.
TEST(AllToolsIdentity, MakesAContextForEveryTool) {
    const ofx::ContextCatalog catalog = ofx::built_contexts();
    // An empty catalogue entry would leave its tool without a context, so each is checked by index
    // before the contexts of an instance are counted against the same total.
    for (std::size_t tool = 0; tool < ofx::tool_count; ++tool) EXPECT_TRUE(catalog[tool]) << "tool " << tool;
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(interaction_of(*instance).contexts().size(), ofx::tool_count);
}

TEST(DisableAll, SwitchesEveryToolOffAndKeepsItsSettings) {
    // Each row ties a tool's switch and one of its sliders to the State fields they feed, so that
    // a single loop can check the parameter, the record and the kept setting. A new tool that
    // obeys the button needs a row here.
    const struct {
        const char* enabled;
        const char* setting;  // a double
        std::function<bool(const State&)> tool_enabled;
        std::function<double(const State&)> field;
    } tools[] = {
        {"filmCompressionGroupEnabled", "compressionLevel", [](const State& s) { return s.film_compression.enabled; },
         [](const State& s) { return s.film_compression.impact.value; }},
        {"expandEnabled", "blackPoint", [](const State& s) { return s.expand.enabled; },
         [](const State& s) { return s.expand.blacks.value; }},
        {"overscanEnabled", "overscanScale", [](const State& s) { return s.overscan.enabled; },
         [](const State& s) { return s.overscan.scale.value; }},
        {"grainEnabled", "grainAmount", [](const State& s) { return s.grain_options.enabled; },
         [](const State& s) { return s.grain_options.amount.value; }},
        {"halationEnabled", "halationPower", [](const State& s) { return s.halation_options.enabled; },
         [](const State& s) { return s.halation_options.power.value; }},
        {"bloomCorrectionEnabled", "bloomAmplifyBrightness", [](const State& s) { return s.bloom_options.enabled; },
         [](const State& s) { return s.bloom_options.bloom.brightness_amplify.value; }},
        {"filmBreathEnabled", "filmBreathImpact", [](const State& s) { return s.film_breath.enabled; },
         [](const State& s) { return s.film_breath.impact.value; }},
        {"gateWeaveEnabled", "gateWeaveImpact", [](const State& s) { return s.gate_weave.enabled; },
         [](const State& s) { return s.gate_weave.impact.value; }},
        {"filmDamageEnabled", "amountImpactDamageGroup", [](const State& s) { return s.film_damage.enabled; },
         [](const State& s) { return s.film_damage.total_amount.value; }},
    };
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    for (const auto& tool : tools) {
        // Some tools start switched off, film compression among them. Turning all of them on first
        // makes sure that it is the button that switches them off.
        set_param(*instance, tool.enabled, true);
        set_param(*instance, tool.setting, 10.0);
    }
    ASSERT_FALSE(instance->press("allDisableButton"));
    // One render after the press serves all rows, so a tool that came back on through another
    // tool's update would show up too.
    const State state = assembled_state(*instance);
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.enabled);
        // The host's parameter and the State are checked separately: if just the State were off,
        // the next update would read the parameter and switch the tool on again.
        EXPECT_FALSE(param_value<bool>(*instance, tool.enabled));
        EXPECT_FALSE(tool.tool_enabled(state));
        EXPECT_EQ(tool.field(state), 10.0);
    }
}

// The grain's uniformity and clustering are never shown; they reach the
// State only while "Custom" is selected.
TEST(GrainContext, HiddenClusterSettingsFollowCustomOnly) {
    ContextPlugin plugin;
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    // Both hidden parameters are given values that differ from what the selected profile supplies,
    // so the State shows which source was used.
    set_param(*instance, "grainClusterSize", 2.5);
    set_param(*instance, "grainIsClustered", false);
    const states::Grain profile = assembled_state(*instance).grain_options;
    // The stored 2.5 and false are ignored while a named profile is selected; the State takes the
    // size and the clustering from elsewhere.
    EXPECT_NE(profile.cluster_size, 2.5f);
    EXPECT_TRUE(profile.is_clustered);
    // The two parameters are not touched again: selecting "custom" is enough for the values stored
    // earlier to take effect. They stay hidden even then, so a user cannot see what is being
    // applied.
    set_param(*instance, "grainProfileSelector", std::string("custom"));
    EXPECT_TRUE(param_info(*instance, "grainClusterSize").secret);
    EXPECT_TRUE(param_info(*instance, "grainIsClustered").secret);
    const states::Grain custom = assembled_state(*instance).grain_options;
    EXPECT_EQ(custom.cluster_size, 2.5f);
    EXPECT_FALSE(custom.is_clustered);
}

}  // namespace
}  // namespace velotone::testing
