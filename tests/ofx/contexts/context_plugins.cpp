/*
 * Prepares the process for the context tests and gives them their way into a plug-in instance. A
 * global environment points the user data folder at a temporary one and names the kernel library
 * before the first test runs. The helpers turn an instance's effect handle into its interaction:
 * assembled_state runs the update for a time before it copies the render State, while
 * changed_state copies it as it stands.
 */
#include "ofx/contexts/context_plugins.h"

#include <cstdlib>

#include "gpu/device/pipeline.h"
#include "ofx/prepared_instance.h"
#include "support/temp_dir.h"

namespace velotone::testing {

namespace {

// User containers under a temporary folder; kernels from the built library.
class ContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
        device::set_default_library_path(VELOTONE_KERNEL_LIBRARY);
    }

private:
    TempDir home_;
};
// googletest takes ownership of the environment and deletes it, so nothing here may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);

}  // namespace

ContextPlugin::ContextPlugin() : host(host::HostOptions{}), plugin(host, *OfxGetPlugin(0)) {}

std::unique_ptr<host::Instance> ContextPlugin::instance() {
    return prepared_instance(plugin, kOfxImageEffectContextFilter);
}

ofx::Interaction& interaction_of(host::Instance& instance) {
    return dynamic_cast<ofx::Interaction&>(*OFX::ImageEffect::fromHandle(instance.effect().handle()));
}

OFX::RenderArguments render_at(double time) {
    OFX::RenderArguments args{};
    args.time = time;
    return args;
}

OFX::InstanceChangedArgs user_edit(double time) { return OFX::InstanceChangedArgs{OFX::eChangeUserEdit, time, {1, 1}}; }

State assembled_state(host::Instance& instance, double time) {
    interaction_of(instance).update_state(render_at(time));
    return interaction_of(instance).render_state();
}

State changed_state(host::Instance& instance) { return interaction_of(instance).render_state(); }

}  // namespace velotone::testing
