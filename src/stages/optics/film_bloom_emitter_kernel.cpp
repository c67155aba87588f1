/*
 * Turns a working picture into the lights that will glow. The threshold pass fills the
 * destination, a mask of where the lights are not is derived from that result, and the remaining
 * passes rework the destination in place, so each depends on what the one before left there. The
 * emitter owns the mask texture and keeps it between runs. The gain and blend passes get their
 * values through callbacks that read the emitter's members when the pass is encoded, not when it
 * is built.
 */
#include "stages/optics/film_bloom_emitter_kernel.h"

#include "gpu/kernels/fast_blur.h"
#include "gpu/texture_holder.h"
#include "stages/optics/effect_textures.h"
#include "stages/optics/film_bloom_emitter_kernel_arguments.h"

namespace velotone {

namespace {

namespace reversed_edges = args::film_bloom_emitter_kernel::reversed_edges;
namespace upper_threshold = args::film_bloom_emitter_kernel::upper_threshold;
namespace brightness = args::film_bloom_emitter_kernel::brightness;
namespace blend_inverse_mask = args::film_bloom_emitter_kernel::blend_inverse_mask;
// A brightness of 0.4 in the Options thus gives a gain of 1, and the default of 0 a gain of 0.
constexpr float brightness_scale = 2.5f;

}  // namespace

FilmBloomInverseMask::FilmBloomInverseMask(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination, float radius)
    : Kernel(command_queue, reversed_edges::kernel, source, destination, false, ""), radius_(radius) {}

FilmBloomInverseMask::~FilmBloomInverseMask() = default;

void FilmBloomInverseMask::process() {
    const auto& source = get_source();
    const auto& destination = get_destination();
    execute([&](CommandEncoder& encoder) {
        encoder.set(source, reversed_edges::source);
        encoder.set(destination, reversed_edges::destination);
        encoder.set(true, reversed_edges::reversed);
        return effects::extent_of(destination);
    });
    // Blurs the mask onto itself, so the edge pass has to be issued first. The radius is read
    // here, which lets set_radius() take effect on the next run.
    FastBlur(get_command_queue(), destination, destination, FastBlur::Mode::gaussian, get_wait_completed(), radius_,
             get_library_path())
        .process();
}

FilmBloomEmitterKernel::FilmBloomEmitterKernel(const void* command_queue, const Options& options,
                                               const std::shared_ptr<TextureHolder>& source,
                                               const std::shared_ptr<TextureHolder>& destination,
                                               bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, upper_threshold::kernel, source, destination, wait_until_completed, library_path),
      options_(options) {
    // Null without a source; process() then makes the mask once there is one. It precedes the mask
    // kernel, which takes it as its destination.
    inverse_mask_ = make_inverse_mask_texture();
    inverse_mask_kernel_ =
        std::make_shared<FilmBloomInverseMask>(command_queue, destination, inverse_mask_, options.inverse_mask_radius);
    brightness_kernel_ = std::make_shared<ArgumentKernel>(command_queue, brightness::kernel, destination, destination,
                                                          wait_until_completed, library_path);
    inverse_blend_kernel_ = std::make_shared<ArgumentKernel>(command_queue, blend_inverse_mask::kernel, destination,
                                                             destination, wait_until_completed, library_path);
    // Both callbacks capture `this`: a copied emitter would share kernels that still read the
    // first object's options and mask.
    brightness_kernel_->set_arguments([this](CommandEncoder& encoder) {
        encoder.set(brightness_scale * options_.brightness, brightness::gain);
        return effects::extent_of(brightness_kernel_->get_destination());
    });
    inverse_blend_kernel_->set_arguments([this](CommandEncoder& encoder) {
        encoder.set(inverse_mask_, blend_inverse_mask::inverse_mask);
        return effects::extent_of(inverse_blend_kernel_->get_destination());
    });
}

FilmBloomEmitterKernel::~FilmBloomEmitterKernel() = default;

std::shared_ptr<TextureHolder> FilmBloomEmitterKernel::make_inverse_mask_texture() const {
    const auto& source = get_source();
    return source ? source->get_desc().make(get_command_queue()) : nullptr;
}

void FilmBloomEmitterKernel::process() {
    const auto& source = get_source();
    const auto& destination = get_destination();
    // The whole description is compared, so a source of the same size but another pixel format
    // also gets a new mask.
    if (!inverse_mask_ || (source && inverse_mask_->get_desc() != source->get_desc()))
        inverse_mask_ = make_inverse_mask_texture();
    execute([&](CommandEncoder& encoder) {
        encoder.set(source, upper_threshold::source);
        encoder.set(destination, upper_threshold::destination);
        encoder.set(options_.threshold, upper_threshold::threshold);
        encoder.set(options_.falloff, upper_threshold::falloff);
        return effects::extent_of(destination);
    });
    // Reads the lights while they are still sharp; after the blur below, the mask would be drawn
    // from light already spread. The textures are passed again because the mask may just have been
    // replaced.
    inverse_mask_kernel_->process(destination, inverse_mask_);
    FastBlur(get_command_queue(), destination, destination, FastBlur::Mode::gaussian, get_wait_completed(),
             options_.radius, get_library_path())
        .process();
    brightness_kernel_->process(destination, destination);
    // Comes last so that the mask acts on the light the blur has carried into the surroundings, at
    // its final gain.
    inverse_blend_kernel_->process(destination, destination);
}

}  // namespace velotone
