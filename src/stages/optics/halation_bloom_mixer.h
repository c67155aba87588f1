#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "states/state.h"

namespace velotone {

// Halation and bloom together: every run renders the halation layer and the
// bloom layer from the same source (each only when its tool is enabled) and
// "kernel_halation_bloom_mixer" combines the source with both into the
// destination. The inner halation stage always renders with its mask view
// off and the bloom stage with it on (its layer is the bloom alone); the
// user's two mask-view choices reach only the mixer pass.
class HalationBloomMixer : public Kernel {
public:
    HalationBloomMixer(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                       const std::string& library_path);
    ~HalationBloomMixer() override;

    // Keeps the State's two mask-view bytes, copies the State and sets, in
    // the copy, the bloom mask view on and the halation mask view off.
    void set_state(const State& state);
    const State& get_state() const { return state_; }
    // The picture mask handed on to both inner stages.
    void set_mask(const std::shared_ptr<TextureHolder>& mask);

    void process() override;
    using Kernel::process;
    // Binds the two layers, the enabled bytes and the saved views
    // (stages/optics/halation_bloom_mixer_arguments.h).
    void setup(CommandEncoder& encoder) override;

private:
    State state_;
    uint8_t bloom_view_ = 0;
    uint8_t halation_view_ = 0;
    std::shared_ptr<TextureHolder> bloom_layer_;
    std::shared_ptr<TextureHolder> halation_layer_;
    std::shared_ptr<TextureHolder> mask_;
};

}  // namespace velotone
