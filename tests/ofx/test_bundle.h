#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "ofx/api/ofx_image_effect.h"
#include "prepared_instance.h"

namespace velotone::testing {

// The test bundle built beside the tests: plug-in 0 is the gain, plug-in 1
// the controls effect.
inline const std::string kTestBundle = VELOTONE_TEST_BUNDLE;
inline constexpr int kGainPlugin = 0;
inline constexpr int kControlsPlugin = 1;

// One plug-in of the test bundle under a host of the given options.
struct TestPlugin {
    explicit TestPlugin(int index, host::HostOptions options = {}) : host(std::move(options)) {
        auto opened = host::Bundle::open(kTestBundle);
        if (!opened) {
            ADD_FAILURE() << opened.error().message();
            return;
        }
        bundle = *opened;
        plugin = std::make_unique<host::Plugin>(host, *bundle->plugin(index), bundle);
    }

    // An instance in the filter context, every earlier step run.
    std::unique_ptr<host::Instance> instance() { return prepared_instance(*plugin, kOfxImageEffectContextFilter); }

    host::Host host;
    std::shared_ptr<host::Bundle> bundle;
    std::unique_ptr<host::Plugin> plugin;
};

}  // namespace velotone::testing
