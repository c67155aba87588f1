/*
 * Runs the picture through the selected camera profile's table, or copies it across when there is
 * no table. set_state keeps the State and fetches the profile from the cache; process then chooses
 * between the table kernel and a plain pass, and setup binds the table for the former.
 */
#include "stages/color/camera_profile.h"

#include "clut/profile_luts.h"
#include "gpu/kernels/pass_kernel.h"
#include "platform/profile_payload_key.h"
#include "stages/color/camera_profile_arguments.h"

namespace velotone {

CameraProfileKernel::CameraProfileKernel(const void* command_queue, const State& state,
                                         const std::shared_ptr<TextureHolder>& source,
                                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                         const std::string& library_path, impl::camera_profile_cache& profiles)
    : StateKernel(command_queue, args::camera_profile::kernel, State{}, source, destination, wait_until_completed,
                  library_path),
      profiles_(profiles) {
    // The base starts with an empty State because the real one goes in here, once profiles_ is
    // bound and the profile lookup can use it.
    set_state(state);
}

CameraProfileKernel::~CameraProfileKernel() = default;

void CameraProfileKernel::set_state(const State& state) {
    StateKernel::set_state(state);
    const states::CLutFile& file = state_.input.camera.profile;
    profile_ = profiles_.get_or_load(get_command_queue(), file.get_path(), file.get_cache_dir_path(),
                                     platform::profile_payload_key(), state_.input.space, table_option);
}

void CameraProfileKernel::process() {
    // Both a missing profile and a profile without a table fall through to the pass, which takes
    // the same textures and wait flag.
    if (profile_ && profile_->get_clut()) return Kernel::process();
    PassKernel(get_command_queue(), get_source(), get_destination(), get_wait_completed(), "").process();
}

void CameraProfileKernel::setup(CommandEncoder& encoder) {
    if (profile_ && profile_->get_clut())
        encoder.set(profile_->get_clut()->get_texture(), args::camera_profile::profile);
}

}  // namespace velotone
