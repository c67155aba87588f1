#pragma once

#include "stages/color/profile_cache.h"
#include "stages/color/state_kernel.h"

namespace velotone {

class CameraProfile;

// Maps the camera's picture through the 3D table of the selected camera
// profile (arguments: stages/color/camera_profile_arguments.h). The profile
// comes from the camera profile cache at construction and at every
// set_state; without one the picture passes unchanged.
class CameraProfileKernel : public StateKernel {
public:
    // The table option the chain asks the cache for.
    static constexpr int32_t table_option = 2;

    // The profile comes from `profiles`.
    CameraProfileKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                        const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                        const std::string& library_path = "",
                        impl::camera_profile_cache& profiles = impl::camera_profile_cache::instance());
    ~CameraProfileKernel() override;

    // Takes the State and looks its camera profile up in the cache.
    void set_state(const State& state);
    const std::shared_ptr<CameraProfile>& get_profile() const { return profile_; }

    void process() override;
    using Kernel::process;
    void setup(CommandEncoder& encoder) override;

private:
    impl::camera_profile_cache& profiles_;
    std::shared_ptr<CameraProfile> profile_;
};

}  // namespace velotone
