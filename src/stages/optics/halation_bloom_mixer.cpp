/*
 * Renders a halation layer and a bloom layer from one source and mixes them with it in a final
 * pass. Both inner stages work from a private copy of the State whose mask views are forced, while
 * the views the user chose are saved beside it for the mixer. The layers exist for the length of
 * one run, and setup() binds them, so it relies on process() having made them.
 */
#include "stages/optics/halation_bloom_mixer.h"

#include "gpu/texture_holder.h"
#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/halation_bloom_mixer_arguments.h"
#include "stages/optics/halation_kernel.h"

namespace velotone {

HalationBloomMixer::HalationBloomMixer(const void* command_queue, const State& state,
                                       const std::shared_ptr<TextureHolder>& source,
                                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                       const std::string& library_path)
    : Kernel(command_queue, args::halation_bloom_mixer::kernel, source, destination, wait_until_completed,
             library_path) {
    // Goes through set_state() so that the views are saved and the copy adjusted from the first
    // run on.
    set_state(state);
}

HalationBloomMixer::~HalationBloomMixer() = default;

void HalationBloomMixer::set_state(const State& state) {
    // Expects the caller's own State. Handing get_state() back in would save the forced views,
    // bloom on and halation off, as if the user had chosen them.
    bloom_view_ = state.bloom_options.mask_view.mode;
    halation_view_ = state.halation_options.mask_view.mode;
    state_ = state;
    state_.bloom_options.mask_view.mode = true;
    state_.halation_options.mask_view.mode = false;
}

void HalationBloomMixer::set_mask(const std::shared_ptr<TextureHolder>& mask) { mask_ = mask; }

void HalationBloomMixer::process() {
    const auto& source = get_source();
    if (source) {
        TextureDesc desc = source->get_desc();
        // Half floats keep layer values above 1 that an 8-bit source format would clip.
        desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
        bloom_layer_ = desc.make(get_command_queue());
        halation_layer_ = desc.make(get_command_queue());
    }
    const auto render = [&](auto&& stage, const std::shared_ptr<TextureHolder>& layer) {
        stage.set_aux_texture(get_aux_texture());
        stage.set_mask(mask_);
        stage.process(source, layer);
    };
    // A disabled tool leaves its layer unwritten; the texture is still bound, and the enabled byte
    // tells the mixer which case it has.
    if (state_.halation_options.enabled)
        render(HalationKernel(get_command_queue(), state_, nullptr, nullptr, get_wait_completed(), get_library_path()),
               halation_layer_);
    if (state_.bloom_options.enabled)
        render(FilmBloomKernel(get_command_queue(), state_, nullptr, nullptr, get_wait_completed(), get_library_path()),
               bloom_layer_);
    Kernel::process();
    // Released after the mixer pass, whose setup() binds both layers.
    bloom_layer_.reset();
    halation_layer_.reset();
}

void HalationBloomMixer::setup(CommandEncoder& encoder) {
    namespace mixer = args::halation_bloom_mixer;
    encoder.set(bloom_layer_, mixer::bloom_layer);
    encoder.set(halation_layer_, mixer::halation_layer);
    encoder.set(state_.bloom_options.enabled, mixer::bloom_enabled);
    encoder.set(state_.halation_options.enabled, mixer::halation_enabled);
    // The cast turns any nonzero stored byte into 1.
    encoder.set(bool(bloom_view_), mixer::bloom_view);
    encoder.set(bool(halation_view_), mixer::halation_view);
}

}  // namespace velotone
