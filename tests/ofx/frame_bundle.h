#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "ofx/api/ofx_image_effect.h"
#include "prepared_instance.h"
#include "support/temp_dir.h"

namespace velotone::testing {

// The bundles built in this tree: the shipped one and the all-tools test
// build.
inline const std::string kShippedBundle = VELOTONE_SHIPPED_BUNDLE;
inline const std::string kAllToolsBundle = VELOTONE_ALL_TOOLS_BUNDLE;

// The plug-ins make their user containers under XDG_DATA_HOME when their
// factory is made: a temporary folder for the whole test program, set
// before the first bundle is opened.
inline const TempDir& container_home() {
    static const TempDir home;
    static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
    EXPECT_TRUE(set);
    return home;
}

// The plug-in of one of the frame's bundles under a host of the given
// options.
struct FramePlugin {
    explicit FramePlugin(const std::string& bundle_path = kShippedBundle, host::HostOptions options = {})
        : host(std::move(options)) {
        container_home();
        auto opened = host::Bundle::open(bundle_path);
        if (!opened) {
            ADD_FAILURE() << opened.error().message();
            return;
        }
        bundle = *opened;
        plugin = std::make_unique<host::Plugin>(host, *bundle->plugin(0), bundle);
    }

    // An instance in `context`, every earlier step run.
    std::unique_ptr<host::Instance> instance(const std::string& context = kOfxImageEffectContextFilter) {
        return plugin ? prepared_instance(*plugin, context) : nullptr;
    }

    host::Host host;
    std::shared_ptr<host::Bundle> bundle;
    std::unique_ptr<host::Plugin> plugin;
};

}  // namespace velotone::testing
