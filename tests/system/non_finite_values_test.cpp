// Values that are no finite number, as a host's expression or a damaged
// project hands them on, reach every double parameter of the all-tools
// bundle: each is taken as the parameter's default, so every frame stays
// finite and, for the tools that draw no noise, is the frame rendered at
// the default. In the sanitizer build a float turned into an integer out of
// its range ends the test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ofx/api/ofx_param.h"
#include "ofx/image_difference.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
const double non_finite[] = {nan, inf, -inf};

const char* const selectors[] = {"grainProfileSelector",     "halationProfileSelector",
                                 "bloomProfileSelector",     "filmBreathProfileSelector",
                                 "gateWeaveProfileSelector", "filmDamageGlobalPresetSelector"};

bool is_double(const host::ParamInfo& param) {
    return param.type == kOfxParamTypeDouble || param.type == kOfxParamTypeDouble2D;
}

host::ParamValue as_kind(const host::ParamInfo& param, double value) {
    return param.type == kOfxParamTypeDouble ? host::ParamValue(value) : host::ParamValue(host::Double2{value, value});
}

// Every tool on (those that draw noise too when asked), each profile-driven
// tool on its own parameters ("Custom"), so that every double is read.
std::unique_ptr<host::Instance> every_tool(SystemPlugin& plugin, bool with_random) {
    auto instance = plugin.all_off_instance();
    if (!instance) return nullptr;
    all_on(*instance, {}, with_random);
    for (const char* selector : selectors) apply(*instance, {{selector, std::string("custom")}});
    return instance;
}

TEST(NonFiniteValues, EveryDoubleParameterRendersFiniteFrames) {
    SystemPlugin plugin;
    const host::Image source = outdoor_portrait(32, 18);
    auto instance = every_tool(plugin, true);
    ASSERT_TRUE(instance);
    int doubles = 0;
    for (const host::ParamInfo& param : instance->params()) {
        if (!is_double(param)) continue;
        ++doubles;
        for (const double value : non_finite) {
            SCOPED_TRACE(param.name + " = " + std::to_string(value));
            ASSERT_FALSE(instance->set_value(param.name, as_kind(param, value)));
            host::Image output(source.width(), source.height());
            const Error error = instance->render(double(doubles), source, output);
            ASSERT_FALSE(error) << error.message();
            ASSERT_TRUE(all_finite(output));
        }
        ASSERT_FALSE(instance->set_value(param.name, *param.default_value));
    }
    EXPECT_GT(doubles, 80);
}

TEST(NonFiniteValues, EachIsTakenAsTheParametersDefault) {
    SystemPlugin plugin;
    const host::Image source = outdoor_portrait(32, 18);
    auto instance = every_tool(plugin, false);
    ASSERT_TRUE(instance);
    for (const host::ParamInfo& param : instance->params()) {
        if (!is_double(param)) continue;
        ASSERT_FALSE(instance->set_value(param.name, *param.default_value)) << param.name;
        const host::Image at_default = rendered(*instance, source);
        for (const double value : non_finite) {
            SCOPED_TRACE(param.name + " = " + std::to_string(value));
            ASSERT_FALSE(instance->set_value(param.name, as_kind(param, value)));
            EXPECT_EQ(largest_difference(rendered(*instance, source), at_default), 0.0);
        }
        ASSERT_FALSE(instance->set_value(param.name, *param.default_value));
    }
}

}  // namespace
}  // namespace velotone::testing
