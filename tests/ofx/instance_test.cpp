/*
 * Drives two test plug-ins through the host: one with parameters of many kinds, the other applying
 * a gain to a picture. The controls plug-in writes the changes it is told about into its string
 * parameter "journal", so a test can check which changes were reported, in which order and for
 * what reason. The render tests pass a source and an output picture and compare pixels, status
 * codes and messages. Calls that return an Error give one that tests false on success, so
 * ASSERT_FALSE around such a call means that it worked.
 */
#include <gtest/gtest.h>

#include "host/software_gpu.h"
#include "ofx/api/ofx_gpu_render.h"
#include "ofx/api/ofx_host_services.h"
#include "ofx/api/ofx_param.h"
#include "test_bundle.h"

namespace velotone::testing {
namespace {

using host::Double2;
using host::Image;

// Red grows with x and green with y, so a shifted or flipped picture changes the values. Alpha is
// 0.5 rather than 1, which lets a test see whether a gain was wrongly applied to it.
Image ramp(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float* p = image.pixel(x, y);
            p[0] = float(x) / float(width);
            p[1] = float(y) / float(height);
            p[2] = 0.25f;
            p[3] = 0.5f;
        }
    }
    return image;
}

// Dereferences the result without checking it, so it is meant for the controls plug-in, where the
// parameter exists and holds a string.
std::string journal(host::Instance& instance) { return std::get<std::string>(*instance.value("journal")); }

TEST(Instance, StartsFromTheDefaults) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(std::get<double>(*instance->value("amount")), 25.0);
    EXPECT_EQ(std::get<Double2>(*instance->value("centre")), (Double2{0.25, -0.5}));
    EXPECT_EQ(std::get<int>(*instance->value("count")), 3);
    EXPECT_EQ(std::get<bool>(*instance->value("linked")), false);
    EXPECT_EQ(std::get<int>(*instance->value("mode")), 1);
    EXPECT_EQ(std::get<std::string>(*instance->value("profile")), "coarse");
    // Creating an instance and giving the parameters their defaults must not be reported to the
    // plug-in as changes.
    EXPECT_EQ(journal(*instance), "");
    EXPECT_EQ(instance->effect().properties().get_string(kOfxImageEffectPropContext), kOfxImageEffectContextFilter);
}

TEST(Instance, DescribesPagesAndIncrements) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->param("centre")->increment, 0.01);
    EXPECT_EQ(instance->param("amount")->increment, 1.0) << "the host's default step";
    // The increment is optional: absent for an integer, and filled in by the host for a double
    // that does not declare one.
    EXPECT_FALSE(instance->param("count")->increment) << "integers have no step";
    EXPECT_EQ(instance->param("amount")->page, "controlsPage");
    EXPECT_EQ(instance->param("reset")->page, "controlsPage");
    EXPECT_EQ(instance->param("controlsPage")->page, "");
}

TEST(Instance, ParameterErrorsNameTheProblem) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    // A name that does not exist gives kOfxStatErrUnknown. A name that exists but cannot do what
    // is asked gives kOfxStatErrValue: a page has no value, a double takes no string, and only a
    // button can be pressed.
    EXPECT_EQ(instance->value("missing").error().code(), kOfxStatErrUnknown);
    EXPECT_EQ(instance->value("controlsPage").error().code(), kOfxStatErrValue);
    EXPECT_EQ(instance->set_value("amount", std::string("much")).code(), kOfxStatErrValue);
    EXPECT_EQ(instance->set_value("missing", 1.0).code(), kOfxStatErrUnknown);
    EXPECT_EQ(instance->press("amount").code(), kOfxStatErrValue);
    EXPECT_EQ(instance->set_key("linked", 1.0, true).code(), kOfxStatErrValue) << "linked does not animate";
}

TEST(Instance, ValuesAreClampedToTheirRange) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    // A value out of range is no error: the call succeeds and the nearest limit is stored, so 250
    // becomes 100.
    ASSERT_FALSE(instance->set_value("amount", 250.0));
    EXPECT_EQ(std::get<double>(*instance->value("amount")), 100.0);
    ASSERT_FALSE(instance->set_value("count", -4));
    EXPECT_EQ(std::get<int>(*instance->value("count")), 0);
    // The two components are limited separately: 3.0 falls back to 1.0 while -0.25 stays as it is.
    ASSERT_FALSE(instance->set_value("centre", Double2{3.0, -0.25}));
    EXPECT_EQ(std::get<Double2>(*instance->value("centre")), (Double2{1.0, -0.25}));
}

TEST(Instance, AnimationKeysInterpolate) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_key("amount", 0.0, 10.0));
    ASSERT_FALSE(instance->set_key("amount", 10.0, 30.0));
    const struct {
        double time;
        // Between the keys the value runs linearly, so time 2.5 gives 10 + (30 - 10) * 2.5 / 10 =
        // 15. Before the first key and after the last one the nearest key's value holds.
        double value;
    } cases[] = {{-5.0, 10.0}, {0.0, 10.0}, {2.5, 15.0}, {10.0, 30.0}, {40.0, 30.0}};
    for (const auto& each : cases) {
        EXPECT_DOUBLE_EQ(std::get<double>(*instance->value("amount", each.time)), each.value) << each.time;
    }
    EXPECT_EQ(instance->param("amount")->key_count, 2u);
    // Time 5 lies between the existing keys, so setting a value there has to add a third key
    // instead of replacing one or dropping the animation.
    instance->set_time(5.0);
    ASSERT_FALSE(instance->set_value("amount", 99.0)) << "an animated parameter takes a key at the current time";
    EXPECT_EQ(instance->param("amount")->key_count, 3u);
    EXPECT_DOUBLE_EQ(std::get<double>(*instance->value("amount", 5.0)), 99.0);
}

TEST(InstanceChanged, ReportsUserEditsAndThePluginsOwnEdits) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("count", 4));
    ASSERT_FALSE(instance->set_value("linked", true));
    // The plug-in set amount while handling linked: the host reports that
    // back as a plug-in edit, after the user's change.
    EXPECT_EQ(journal(*instance), "count:user;linked:user;amount:plugin;");
    EXPECT_EQ(std::get<double>(*instance->value("amount")), 40.0);

    // The reason passed in reaches the plug-in unchanged and shows up as "time". The journal
    // continues from the first part of the test, so the expected text repeats the earlier entries.
    ASSERT_FALSE(instance->set_value("count", 2, host::ChangeReason::Time));
    ASSERT_FALSE(instance->set_value("mode", 0));
    EXPECT_EQ(journal(*instance), "count:user;linked:user;amount:plugin;count:time;mode:user;mode=Soft;");
}

TEST(InstanceChanged, PushButtonChangesOptionsKeysAndFlags) {
    TestPlugin controls(kControlsPlugin);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    // Two keys are set first so that the button has an animation to remove. Each of them counts as
    // a user edit, which explains the two amount entries at the start of the journal.
    ASSERT_FALSE(instance->set_key("amount", 0.0, 1.0));
    ASSERT_FALSE(instance->set_key("amount", 8.0, 2.0));
    ASSERT_FALSE(instance->press("reset"));

    // The infos are copied after the button was pressed, because the plug-in changes option lists,
    // defaults and flags while it handles the press.
    const host::ParamInfo profile = *instance->param("profile");
    EXPECT_EQ(profile.options, (std::vector<std::string>{"Custom", "Bold"}));
    EXPECT_EQ(profile.option_values, (std::vector<std::string>{"custom", "bold"}));
    EXPECT_EQ(std::get<std::string>(*profile.default_value), "custom");
    EXPECT_EQ(std::get<std::string>(*instance->value("profile")), "custom");
    EXPECT_EQ(instance->param("mode")->options, std::vector<std::string>{"Only one"});

    const host::ParamInfo amount = *instance->param("amount");
    EXPECT_EQ(amount.key_count, 0u);
    // Asked at time 8, where the second key had held 2.0; getting 50 shows that the value no
    // longer depends on time.
    EXPECT_EQ(std::get<double>(*instance->value("amount", 8.0)), 50.0);
    EXPECT_TRUE(instance->param("count")->secret);
    EXPECT_FALSE(instance->param("centre")->enabled);
    EXPECT_EQ(instance->param("journal")->hint, "Reset done");
    // The press comes before the edits the plug-in made while handling it. New option lists, hints
    // and flags leave no entry; only the changed values of profile and amount do.
    EXPECT_EQ(journal(*instance), "amount:user;amount:user;reset:user;profile:plugin;amount:plugin;");
}

TEST(Render, AppliesTheGainAtTheRenderTime) {
    TestPlugin gain(kGainPlugin);
    auto instance = gain.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_key("gain", 0.0, 1.0));
    ASSERT_FALSE(instance->set_key("gain", 10.0, 3.0));
    const Image source = ramp(37, 23);
    // The renders are enclosed by begin_sequence and end_sequence, which covers the range of times
    // used in between.
    ASSERT_FALSE(instance->begin_sequence(0.0, 10.0));
    for (double time : {0.0, 5.0, 10.0}) {
        Image output(37, 23);
        ASSERT_FALSE(instance->render(time, source, output)) << time;
        // The keys run from gain 1 at time 0 to 3 at time 10, a slope of 0.2, so the middle render
        // at time 5 must double the colours.
        const float expected = float(1.0 + 0.2 * time);
        // Two opposite corners and the centre: a picture of odd size rendered with a wrong row
        // length or in the wrong order would differ at one of them.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{36, 22}, std::pair{18, 11}}) {
            const float* in = source.pixel(x, y);
            const float* out = output.pixel(x, y);
            EXPECT_FLOAT_EQ(out[0], in[0] * expected) << time;
            EXPECT_FLOAT_EQ(out[1], in[1] * expected) << time;
            EXPECT_FLOAT_EQ(out[2], in[2] * expected) << time;
            EXPECT_FLOAT_EQ(out[3], in[3]) << "alpha passes unchanged";
        }
    }
    EXPECT_FALSE(instance->end_sequence());
    EXPECT_TRUE(instance->messages().empty());
}

// The software device, counting what the host asks of it.
class CountingGpu : public host::GpuRenderer {
public:
    // Counts and passes the request on to the software device, so the render really takes place
    // while the test learns what was asked for.
    void* command_queue() override {
        ++queues;
        return device.command_queue();
    }
    void* wrap(float* pixels, size_t bytes) override {
        ++wrapped;
        return device.wrap(pixels, bytes);
    }
    void release(void* buffer) override {
        ++released;
        device.release(buffer);
    }
    void finish() override { device.finish(); }

    host::SoftwareGpu device;
    // Public so that a test can read the counters through the pointer it shares with the host.
    int queues = 0;
    int wrapped = 0;
    int released = 0;
};

TEST(Render, OnTheHostsDeviceThePluginGetsItsQueueAndBuffers) {
    // The test keeps its own reference because the counters are read after the render. The device
    // has to be in the options before the plug-in is loaded with them.
    auto gpu = std::make_shared<CountingGpu>();
    host::HostOptions options;
    options.gpu = gpu;
    TestPlugin gain(kGainPlugin, options);
    auto instance = gain.instance();
    ASSERT_TRUE(instance);
    EXPECT_EQ(gain.host.properties().get_string(kOfxImageEffectPropMetalRenderSupported), "true");
    ASSERT_FALSE(instance->set_value("gain", 2.0));
    const Image source = ramp(16, 9);
    Image output(16, 9);
    ASSERT_FALSE(instance->render(0.0, source, output));
    // How often the queue is fetched is left open, but the two pictures, source and output, must
    // be wrapped once and released once, or a buffer would be left behind.
    EXPECT_GE(gpu->queues, 1);
    EXPECT_EQ(gpu->wrapped, 2);
    EXPECT_EQ(gpu->released, 2);
    // Steps from pixel to pixel and checks red and alpha. The result is read straight from the
    // output picture, so it must have arrived there when render() returns.
    for (int i = 0; i < 16 * 9 * 4; i += 4) {
        ASSERT_FLOAT_EQ(output.data()[i], source.data()[i] * 2.0f) << i;
        ASSERT_FLOAT_EQ(output.data()[i + 3], source.data()[i + 3]) << i;
    }
}

TEST(Render, PluginsWithoutGpuSupportGetHostMemory) {
    auto gpu = std::make_shared<CountingGpu>();
    host::HostOptions options;
    options.gpu = gpu;
    TestPlugin controls(kControlsPlugin, options);
    auto instance = controls.instance();
    ASSERT_TRUE(instance);
    const Image source = ramp(5, 5);
    Image output(5, 5);
    ASSERT_FALSE(instance->render(0.0, source, output));
    EXPECT_EQ(gpu->wrapped, 0);
    // Index 28 is the red value of pixel 7, in column 2 of a picture 5 wide, so it is 2 / 5 = 0.4.
    // Being different from 0, it cannot match an output that was never written.
    EXPECT_EQ(output.data()[4 * 7], source.data()[4 * 7]);
}

TEST(Render, MismatchedSizesFailWithThePluginsStatusAndMessage) {
    TestPlugin gain(kGainPlugin);
    auto instance = gain.instance();
    ASSERT_TRUE(instance);
    const Image source = ramp(8, 8);
    Image output(4, 6);
    const Error error = instance->render(0.0, source, output);
    EXPECT_EQ(error.code(), kOfxStatErrImageFormat);
    // The message must carry the name of the status as well as the plug-in's own text with both
    // sizes, so that the user can see what went wrong.
    EXPECT_NE(error.message().find("kOfxStatErrImageFormat"), std::string::npos) << error.message();
    EXPECT_NE(error.message().find("the source is 8 x 8 and the output 4 x 6"), std::string::npos) << error.message();
    ASSERT_EQ(instance->messages().size(), 1u);
    EXPECT_EQ(instance->messages()[0].type, kOfxMessageError);
    for (int i = 0; i < 4 * 6 * 4; ++i) {
        // A new picture starts at zero, so a plug-in that wrote some pixels before refusing would
        // be noticed.
        ASSERT_EQ(output.data()[i], 0.0f) << "a refused render leaves the output as it was";
    }
}

TEST(Render, WithoutASourcePictureThePluginFails) {
    TestPlugin gain(kGainPlugin);
    auto instance = gain.instance();
    ASSERT_TRUE(instance);
    Image output(4, 4);
    // An empty source and an empty output are told apart by their status: the first gives
    // kOfxStatFailed, the second kOfxStatErrValue.
    EXPECT_EQ(instance->render(0.0, Image(), output).code(), kOfxStatFailed);
    Image empty;
    EXPECT_EQ(instance->render(0.0, ramp(4, 4), empty).code(), kOfxStatErrValue);
}

}  // namespace
}  // namespace velotone::testing
