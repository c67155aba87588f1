/*
 * Runs the film grain stage as three passes: the picture is softened or copied from source into
 * destination, a grain field is drawn into a new texture, and that texture is laid over the
 * destination in place. FilmGrainKernel::process() drives them, building the generator and the
 * resampler afresh for each run from the settings in its record. The order matters, because the
 * resampler takes its picture from the destination, which the first pass must have filled.
 */
#include "stages/grain/film_grain_kernel.h"

#include <array>
#include <cstdint>

#include "gpu/kernels/pass_kernel_arguments.h"
#include "gpu/texture_holder.h"
#include "stages/grain/film_grain_arguments.h"
#include "stages/grain/grain_engines.h"
#include "stages/grain/resolution_pass.h"

namespace velotone {

namespace {

namespace generator = args::film_grain::generator;
namespace resampler = args::film_grain::resampler;

const char* generator_name(bool is_8bit) { return is_8bit ? generator::kernel_8bit : generator::kernel; }
const char* resampler_name(bool is_8bit) { return is_8bit ? resampler::kernel_8bit : resampler::kernel; }

// A 1 x 1 texture of ones with the source's description: the mask under
// which the whole frame is picture.
std::shared_ptr<TextureHolder> whole_frame_mask(TextureDesc desc, const void* command_queue) {
    // The description is a copy, so shrinking it to one texel leaves the source's own untouched.
    desc.width = 1;
    desc.height = 1;
    desc.depth = 1;
    desc.type = TextureDesc::Type::i2D;
    desc.mem_flags = 1;
    const std::array<float, 4> floats{1.0f, 1.0f, 1.0f, 1.0f};
    // 0x3c00 is 1.0 as a half float.
    const std::array<uint16_t, 4> halves{0x3c00, 0x3c00, 0x3c00, 0x3c00};
    const std::array<uint8_t, 4> bytes{255, 255, 255, 255};
    switch (desc.pixel_format) {
        case TextureDesc::PixelFormat::rgba16float:
            return desc.make(command_queue, halves.data());
        case TextureDesc::PixelFormat::rgba8uint:
            return desc.make(command_queue, bytes.data());
        default:
            // Other formats are switched to 32-bit float so that the texel layout matches the four
            // floats uploaded.
            desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
            return desc.make(command_queue, floats.data());
    }
}

}  // namespace

FilmGrainGenerator::FilmGrainGenerator(const void* command_queue, const Options& options,
                                       const std::shared_ptr<TextureHolder>& source,
                                       const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                       const std::string& library_path)
    : Kernel(command_queue, generator_name(options.is_8bit), source, destination, wait_until_completed, library_path),
      options_(options) {}

void FilmGrainGenerator::setup(CommandEncoder& encoder) {
    encoder.set(options_.int_a, generator::clustered);
    encoder.set(options_.cluster_size, generator::cluster_size);
    encoder.set(options_.scale, generator::scale);
    encoder.set(options_.int_b, generator::coloured);
    encoder.set(options_.color, generator::color);
    encoder.set(options_.rotation, generator::rotation);
    encoder.set(grain::draw_film_grain_value(), generator::random);
}

namespace impl {

FilmGrainKernelImpl::FilmGrainKernelImpl(const void* command_queue, const State& state, bool is_8bit,
                                         const std::shared_ptr<TextureHolder>& source,
                                         const std::shared_ptr<TextureHolder>& destination,
                                         const std::shared_ptr<TextureHolder>& grain,
                                         const std::shared_ptr<TextureHolder>& mask, bool wait_until_completed,
                                         const std::string& library_path)
    : velotone::Kernel(command_queue, resampler_name(is_8bit), source, destination, wait_until_completed, library_path),
      state_(state),
      grain_(grain),
      mask_(mask) {}

FilmGrainKernelImpl::~FilmGrainKernelImpl() = default;

void FilmGrainKernelImpl::setup(CommandEncoder& encoder) {
    const states::Grain& grain = state_.grain_options;
    // The default mask is kept in this object, so another setup reuses it, but the stage's own
    // mask stays empty. Without a source no mask is made and the resampler takes a weight of 1.
    if (!mask_ && get_source()) mask_ = whole_frame_mask(get_source()->get_desc(), get_command_queue());
    // The destination stands in for the source because it already holds the softened picture;
    // binding the real source would lose the softening.
    encoder.set(get_destination(), resampler::source);
    encoder.set(get_destination(), resampler::destination);
    encoder.set(grain_, resampler::grain);
    encoder.set(map_param_range(grain.scale), resampler::scale);
    encoder.set(map_param_quadratic(grain::ranged(grain.amount)), resampler::amount);
    encoder.set(map_param_quadratic(grain::ranged(grain.shadows)), resampler::shadows);
    encoder.set(map_param_quadratic(grain::ranged(grain.midtones)), resampler::midtones);
    encoder.set(map_param_quadratic(grain::ranged(grain.highlights)), resampler::highlights);
    encoder.set(mask_, resampler::mask);
}

}  // namespace impl

FilmGrainKernel::FilmGrainKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, args::pass_kernel::kernel, source, destination, wait_until_completed, library_path),
      record_(state) {}

FilmGrainKernel::~FilmGrainKernel() = default;

void FilmGrainKernel::set_state(const State& state) { record_.set_state(state); }

void FilmGrainKernel::set_mask(const std::shared_ptr<TextureHolder>& mask) { mask_ = mask; }

void FilmGrainKernel::setup(CommandEncoder&) {}

float FilmGrainKernel::get_canvas_ratio() const { return record_.canvas_ratio(get_destination()); }

float FilmGrainKernel::get_resolution_radius() const {
    return grain::film_grain_resolution_radius(record_.state.grain_options, get_canvas_ratio());
}

TextureDesc FilmGrainKernel::get_grain_texture_desc() const {
    const auto& destination = get_destination();
    if (!destination) return {};
    // The device's limit for 2D textures caps the grain texture's sides, however large the canvas.
    return grain::grain_texture_desc(destination->get_desc(), record_.canvas,
                                     get_texture_size_limit(TextureDesc::Type::i2D));
}

void FilmGrainKernel::process() {
    const std::shared_ptr<TextureHolder> source = get_source(), destination = get_destination();
    if (!source || !destination) return;
    const float radius = get_resolution_radius();
    // A NaN radius fails this test as well and takes the copy. Either branch leaves the picture in
    // the destination for the resampler.
    if (radius > 0.0f) {
        grain::run_resolution_pass(*this, record_.state.grain_options.resolution_type, radius, source, destination);
    } else {
        Kernel::process();
    }
    std::shared_ptr<TextureHolder> grain_texture = get_grain_texture_desc().make(get_command_queue());
    // Worked on as a copy: derive_options leaves is_8bit false, and the real value is known only
    // once the texture exists. The record's options, and so get_options(), do not change.
    FilmGrainOptions options = record_.options;
    options.is_8bit = grain_texture->get_pixel_format() == TextureDesc::PixelFormat::rgba8uint;
    // The source only fills the base class's slot, as the generator kernel does not read it. This
    // pass must be issued before the resampler, which samples the grain texture.
    FilmGrainGenerator(get_command_queue(), options, source, grain_texture, get_wait_completed(), get_library_path())
        .process();
    // The 8-bit variant follows the grain texture's format, not the destination's.
    impl::FilmGrainKernelImpl(get_command_queue(), record_.state, options.is_8bit, source, destination, grain_texture,
                              mask_, get_wait_completed(), get_library_path())
        .process();
}

}  // namespace velotone
