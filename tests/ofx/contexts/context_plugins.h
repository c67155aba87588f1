#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "ofx/interaction.h"
#include "states/state.h"

// The plug-in linked into the test program with the contexts it ships, in
// one identity per program (the Support library gives one factory class one
// plug-in): all_tools_plugin.cpp, shipped_plugin.cpp or
// camera_selection_plugin.cpp. The contexts of an instance are reached
// through its interaction, so that tests can read the State they assemble.
namespace velotone::testing {

struct ContextPlugin {
    ContextPlugin();

    // An instance in the filter context, every earlier step run.
    std::unique_ptr<host::Instance> instance();

    host::Host host;
    host::Plugin plugin;
};

ofx::Interaction& interaction_of(host::Instance& instance);

// The State a render at `time` is given: every context's update at that
// time, then the render State.
State assembled_state(host::Instance& instance, double time = 0.0);

// A copy of the instance's render State as a parameter change left it.
State changed_state(host::Instance& instance);

// The instance's context of that class (a test failure and an exception
// when it has none).
template <class Context>
Context& context_of(host::Instance& instance) {
    for (const auto& context : interaction_of(instance).contexts()) {
        if (auto* found = dynamic_cast<Context*>(context.get())) return *found;
    }
    ADD_FAILURE() << "the instance has no such context";
    throw std::logic_error("no such context");
}

// Render arguments at `time`, all else zero.
OFX::RenderArguments render_at(double time);

// The instance-changed arguments of a user edit at `time`.
OFX::InstanceChangedArgs user_edit(double time = 0.0);

}  // namespace velotone::testing
