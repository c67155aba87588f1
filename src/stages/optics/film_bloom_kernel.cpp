/*
 * Runs the bloom on a reduced copy of the picture and composes the result at full size. The source
 * is resampled into the working texture; edges and lights are both taken from that copy, the
 * lights are then written back over it, held back along the edges, and its blur becomes the glow.
 * The textures live for one run: they are made at the start of process() and dropped at its end.
 * Callbacks fetch textures and settings while their pass is encoded, so they depend on process()
 * having filled the members.
 */
#include "stages/optics/film_bloom_kernel.h"

#include "gpu/kernels/fast_blur.h"
#include "gpu/texture_holder.h"
#include "stages/optics/effect_textures.h"
#include "stages/optics/film_bloom_kernel_arguments.h"
#include "states/ranged_value.h"

namespace velotone {

namespace {

namespace mask_blender = args::film_bloom_kernel::mask_blender;
namespace blender = args::film_bloom_kernel::blender;
constexpr uint32_t box_average_mode = 3;
constexpr float default_basic_size = 1080.0f;

}  // namespace

FilmBloomKernel::FilmBloomKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : MaskedWorkingCopyStage(command_queue, state, source, destination, nullptr, box_average_mode, false, "") {
    // The working textures are still null here; process() passes the real ones with each call.
    mask_blender_kernel_ = std::make_shared<ArgumentKernel>(command_queue, mask_blender::kernel, lights_, working_,
                                                            wait_until_completed, library_path);
    blender_kernel_ = std::make_shared<ArgumentKernel>(command_queue, blender::kernel, glow_, destination,
                                                       wait_until_completed, library_path);
    mask_blender_kernel_->set_arguments([this](CommandEncoder& encoder) {
        encoder.set(edges_, mask_blender::edges);
        return effects::extent_of(mask_blender_kernel_->get_destination());
    });
    blender_kernel_->set_arguments([this](CommandEncoder& encoder) {
        const states::Bloom& bloom = state_.bloom_options;
        const Settings s = run_settings();
        // The blender's own source is the glow, so the full-size picture has to be bound
        // separately from the stage's source.
        encoder.set(get_source(), blender::picture);
        encoder.set(lights_, blender::lights);
        encoder.set(bloom.mask_view.mode, blender::mask_view);
        encoder.set(s.lights_mask_level, blender::lights_mask_level);
        encoder.set(s.impact, blender::impact);
        encoder.set(s.saturation, blender::saturation);
        encoder.set(picture_mask(), blender::picture_mask);
        return effects::extent_of(blender_kernel_->get_destination());
    });
}

FilmBloomKernel::~FilmBloomKernel() = default;

TextureDesc FilmBloomKernel::get_working_desc() const {
    return working_desc(state_.bloom_options.basic_size, default_basic_size);
}

std::shared_ptr<TextureHolder> FilmBloomKernel::make_working_texture() const {
    return get_source() ? get_working_desc().make(get_command_queue()) : nullptr;
}

// Depends on its arguments alone. The radii measured in working pixels are multiplied by
// `radius_scale`, so a smaller render keeps the same look.
FilmBloomKernel::Settings FilmBloomKernel::settings(const states::Bloom& bloom, float radius_scale) {
    Settings s;
    s.basic_size = effects::checked_basic_size(bloom.basic_size, default_basic_size);
    s.diffusion = map_param_range(bloom.bloom.diffusion_amount);
    // A mapped diffusion of 0.5 gives a radius of 18 at scale 1 and of 9 at scale 0.5.
    s.blur_radius = map_param_range_x36(bloom) * radius_scale;
    s.emitter.threshold = normalize_param_inverted_half(bloom.bloom.thresholds);
    s.emitter.radius = map_param_range_x12(bloom.bloom) * radius_scale;
    s.emitter.brightness = map_param_range(bloom.bloom.brightness_amplify);
    // A share of the emitter's radius, which already includes the scale, so it must not be scaled
    // again: an edge radius of 0.5 with an emitter radius of 6 gives 3.
    s.emitter.inverse_mask_radius = bloom.bloom.inverse_mask.edge_radius * s.emitter.radius;
    s.emitter.falloff = map_param_range(bloom.falloff);
    s.edges.details_radius = map_param_range(bloom.edges_mask.details_radius);
    s.edges.edge_radius = bloom.edges_mask.edge_radius;
    s.edges.edge_width = bloom.edges_mask.edge_width;
    s.edges.edge_strength = bloom.edges_mask.edge_strength;
    // The edge values above are passed unscaled, and the detector receives the factor separately.
    s.edges.scale = radius_scale;
    s.lights_mask_level = map_param_range(bloom.lights_mask_level);
    s.impact = map_param_range(bloom.impact);
    s.saturation = map_param_range(bloom.saturation);
    return s;
}

// Needs the working texture's real height, else the scale falls back to 1. With a basic size of
// 1080 and render scale 0.5, a source 540 high has a working height of 540 against 1080 at full
// scale, so the factor is 0.5; a source 1080 high gives 1080 against 1080, so 1.
FilmBloomKernel::Settings FilmBloomKernel::run_settings() const {
    const auto& source = get_source();
    const float scale =
        source && working_
            ? effects::radius_scale(working_->get_height(), source->get_height(),
                                    effects::checked_basic_size(state_.bloom_options.basic_size, default_basic_size),
                                    state_.render_scale)
            : 1.0f;
    return settings(state_.bloom_options, scale);
}

void FilmBloomKernel::update_textures() {
    if (get_source()) {
        const TextureDesc desc = get_working_desc();
        TextureDesc light_desc = desc;
        // Half floats can hold light amplified above 1, whatever the source's format.
        light_desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
        // The size alone decides whether a texture is kept. The release at the end of process() is
        // what lets a source of the same size with another format get matching textures.
        effects::keep_or_make(working_, desc, get_command_queue());
        effects::keep_or_make(glow_, light_desc, get_command_queue());
        effects::keep_or_make(edges_, desc, get_command_queue());
        effects::keep_or_make(lights_, light_desc, get_command_queue());
    }
    // Directs the inherited resample pass into the working copy; the finished picture goes to
    // `destination_` through the blender.
    Kernel::set_destination(working_);
}

void FilmBloomKernel::release_textures() {
    working_.reset();
    glow_.reset();
    edges_.reset();
    lights_.reset();
}

void FilmBloomKernel::process() {
    const void* queue = get_command_queue();
    const bool wait = get_wait_completed();
    const std::string& path = get_library_path();
    // Must precede run_settings(), which reads the working height, and the resample pass, which
    // writes the working copy.
    update_textures();
    ResampleKernel::process();
    const Settings s = run_settings();
    // Edges and lights both need the untouched working picture, so they come before the mask
    // blender overwrites it.
    EdgesDetector(queue, s.edges, nullptr, nullptr, wait, path).process(working_, edges_);
    FilmBloomEmitterKernel(queue, s.emitter, nullptr, nullptr, wait, path).process(working_, lights_);
    mask_blender_kernel_->process(lights_, working_);
    // From here the working texture holds the held-back lights, no longer the picture, and their
    // blur is the glow.
    FastBlur(queue, working_, glow_, FastBlur::Mode::gaussian, wait, s.blur_radius, path).process();
    blender_kernel_->process(glow_, destination_);
    // The blender's callback still binds the lights, so the release has to follow the last pass.
    release_textures();
}

}  // namespace velotone
