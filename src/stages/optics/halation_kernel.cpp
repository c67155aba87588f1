/*
 * Builds the halation glow at a reduced working size and lays it over the full-size picture. The
 * resampled copy is softened, a highlight mask and a contrast pass are derived and blurred, and
 * the layer kernel combines them with the source. Three textures are shared by all these steps and
 * reused for different contents, so the order in process() is part of the result. Settings are
 * derived afresh from the State and the working height, both in process() and in the callbacks,
 * and agree because neither changes during a run.
 */
#include "stages/optics/halation_kernel.h"

#include <algorithm>
#include <cmath>

#include "gpu/kernels/morph_kernel.h"
#include "gpu/kernels/unary_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/optics/effect_textures.h"
#include "stages/optics/halation_kernel_arguments.h"
#include "states/ranged_value.h"

namespace velotone {

namespace {

namespace halation = args::halation_kernel;

constexpr uint32_t bilinear_mode = 0;
constexpr float default_basic_size = 1080.0f;
// Share of the global diffusion in the blur radius.
constexpr float global_radius_share = 0.7734f;
constexpr float blur_accuracy = float(1e-8);

// The two glow transforms differ in nothing but the three factors in `a`; the other fields are
// common to both.
ChannelsTransform red_green_transform(float red, float green, float blue) {
    ChannelsTransform t;
    t.type = 0;
    t.a = math::float4{red, green, blue, 0.0f};
    t.b = math::float4{1.0f, 1.0f, 1.0f, 0.0f};
    t.c = {1, 1, 0, 0};
    t.direction = 0;
    t.use_c_on_split = true;
    t.use_c_on_merge = true;
    return t;
}

// The transform the blur is built with; replaced before its first run.
ChannelsTransform construction_transform() {
    ChannelsTransform t;
    t.a = math::float4{0.0f, 0.0f, 0.0f, 0.0f};
    t.b = math::float4{1.0f, 1.0f, 1.0f, 1.0f};
    t.c = {0, 0, 0, 0};
    t.direction = 2;
    return t;
}

}  // namespace

HalationKernel::HalationKernel(const void* command_queue, const State& state,
                               const std::shared_ptr<TextureHolder>& source,
                               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                               const std::string& library_path)
    : MaskedWorkingCopyStage(command_queue, state, source, nullptr, destination, bilinear_mode, wait_until_completed,
                             library_path) {
    // These kernels are built without textures; process() supplies them for each pass.
    layer_kernel_ = std::make_shared<ArgumentKernel>(command_queue, halation::layer::kernel, nullptr, nullptr,
                                                     wait_until_completed, library_path);
    mask_kernel_ = std::make_shared<ArgumentKernel>(command_queue, halation::mask::kernel, nullptr, nullptr,
                                                    wait_until_completed, library_path);
    contrast_kernel_ = std::make_shared<ArgumentKernel>(command_queue, halation::contrast::kernel, nullptr, nullptr,
                                                        wait_until_completed, library_path);
    blend_kernel_ = std::make_shared<BlendKernel>(command_queue, nullptr, nullptr, nullptr, nullptr, 0.0f, 0, 1);
    Kernel::set_destination(working_);

    // The mask and the contrast pass take the same two limits.
    const auto limits = [this](const std::shared_ptr<ArgumentKernel>& kernel) {
        // Captures a plain pointer because the kernel stores this callback: a shared pointer to
        // itself would form a cycle and the kernel would never be freed. The member that owns the
        // kernel keeps the pointer valid.
        return [this, kernel = kernel.get()](CommandEncoder& encoder) {
            const Settings s = run_settings();
            encoder.set(s.low, halation::limits::low);
            encoder.set(s.high, halation::limits::high);
            return effects::extent_of(kernel->get_destination());
        };
    };
    mask_kernel_->set_arguments(limits(mask_kernel_));
    contrast_kernel_->set_arguments(limits(contrast_kernel_));
    layer_kernel_->set_arguments([this](CommandEncoder& encoder) {
        namespace layer = halation::layer;
        // Read while the layer pass is encoded, when the working texture still exists and its
        // height gives the same settings as the rest of the run.
        const Settings s = run_settings();
        encoder.set(working_, layer::working);
        encoder.set(diffusion_, layer::emission);
        encoder.set(halation_mask_, layer::highlight_mask);
        encoder.set(state_.halation_options.mask_view.mode, layer::mask_view);
        encoder.set(s.opacity, layer::opacity);
        encoder.set(s.threshold, layer::threshold);
        encoder.set(s.low, layer::low);
        encoder.set(s.high, layer::high);
        encoder.set(s.global_diffusion, layer::global_diffusion);
        encoder.set(s.power_share, layer::tail_share);
        encoder.set(s.blue_compensation, layer::blue_compensation);
        encoder.set(s.power, layer::power);
        encoder.set(picture_mask(), layer::picture_mask);
        return effects::extent_of(layer_kernel_->get_destination());
    });
}

HalationKernel::~HalationKernel() = default;

TextureDesc HalationKernel::get_working_desc() const {
    return working_desc(state_.halation_options.basic_size, default_basic_size);
}

HalationKernel::Settings HalationKernel::settings(const states::Halation& halation, std::size_t working_height,
                                                  float radius_scale) {
    Settings s;
    s.basic_size = effects::checked_basic_size(halation.basic_size, default_basic_size);
    s.threshold = map_param_range(halation.exposure.threshold);
    s.low = map_param_range(halation.exposure.low);
    s.high = map_param_range(halation.exposure.high);
    s.power = map_param_range(halation.power);
    // At the lowest power the share is 1 / (0 + 1) = 1; a power 1 above the low end gives 1 / 2.
    // The added 1 keeps the divisor from being zero at the low end.
    s.power_share = 1.0f / (s.power - halation.power.low + 1.0f);
    s.smoothness = map_param_range(halation.smoothness);
    s.opacity = map_param_range(halation.opacity);
    s.global_diffusion = map_param_range(halation.global_diffusion);
    s.blue_compensation = map_param_range(halation.blue_compensation);
    // A high limit of 1 gives 4, 0.3 gives floor(2.1) + 4 = 6, and 0 gives 7. Limits above 1 make
    // the product negative, so it is held at 0 before the conversion to an unsigned type, which is
    // undefined for such values.
    s.dilation = std::size_t(std::max(0.0f, std::floor((1.0f - s.high) * 3.0f))) + 4;
    // A height of 0 means no working texture yet and makes the ratio below 1.
    const float h = working_height > 0 ? float(working_height) : s.basic_size;
    // A working height of 540 with a basic size of 1080 gives 0.5 and so halves the local term.
    const float q = h / s.basic_size;
    // The local term follows the working height already; the global one
    // follows the render scale.
    s.radius = map_param_range(halation.local_diffusion) * (s.smoothness / 3.0f + 1.0f) * q +
               s.global_diffusion * global_radius_share * radius_scale;
    // Taken as a share of the finished radius, so it follows both terms and their scaling without
    // a factor of its own.
    s.hue_radius = s.radius * map_param_range(halation.hue);
    const float p1 = s.power + 1.0f;
    // The power raises red and green but leaves blue alone: a mapped power of 1 gives 12.7, 8.7
    // and 4, which shifts the glow further toward red and green.
    s.first_glow_transform = red_green_transform(6.35f * p1, 4.35f * p1, 4.0f);
    s.glow_transform = red_green_transform(3.35f, 2.35f, 1.0f);
    return s;
}

// With a source, call this after update_textures(), since the scale of the global radius is
// computed from the working texture's height.
HalationKernel::Settings HalationKernel::run_settings() const {
    const std::size_t working_height = working_ ? working_->get_height() : 0;
    const auto& source = get_source();
    const float scale =
        source
            ? effects::radius_scale(working_height, source->get_height(),
                                    effects::checked_basic_size(state_.halation_options.basic_size, default_basic_size),
                                    state_.render_scale)
            : 1.0f;
    return settings(state_.halation_options, working_height, scale);
}

void HalationKernel::update_textures() {
    if (!get_source()) {
        release_textures();
    } else {
        const TextureDesc desc = get_working_desc();
        TextureDesc mask_desc = desc;
        // The mask gets half floats, while the other two textures keep the source's format.
        mask_desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
        effects::keep_or_make(diffusion_, desc, get_command_queue());
        effects::keep_or_make(working_, desc, get_command_queue());
        effects::keep_or_make(halation_mask_, mask_desc, get_command_queue());
    }
    // The inherited resample pass writes to this destination; the finished picture goes to
    // `destination_` in the layer pass.
    Kernel::set_destination(working_);
}

void HalationKernel::release_textures() {
    working_.reset();
    halation_mask_.reset();
    diffusion_.reset();
}

void HalationKernel::process() {
    const void* queue = get_command_queue();
    const bool wait = get_wait_completed();
    const std::string& path = get_library_path();
    const auto& source = get_source();
    update_textures();
    ResampleKernel::process();

    const Settings s = run_settings();
    // Soften the working picture by the smoothness.
    ErodeKernel(queue, working_, diffusion_, 1, 1, wait, path).process();
    // The eroded copy sits in the diffusion texture for this blend alone; the contrast pass later
    // overwrites it.
    blend_kernel_->set_opacity(s.smoothness);
    blend_kernel_->set_overlay(diffusion_);
    blend_kernel_->process(working_, working_);

    // The highlights that send light into the base, widened.
    mask_kernel_->process(source, halation_mask_);
    // Widens the mask in place. Its pass read the full-size source but ran over the mask's own
    // grid, so the dilation counts in working pixels.
    DilateKernel(queue, halation_mask_, halation_mask_, s.dilation, 1, wait, path).process();

    const float p1 = s.power + 1.0f;
    // One blur object serves three passes and carries its transform and radii from one to the
    // next, so the setters below have to come before the passes they are meant for.
    GaussianBlur blur(queue, working_, diffusion_, {state_.halation_options.local_diffusion.get(), 0.0f, 0.0f, 0.0f},
                      construction_transform(), 0, blur_accuracy, wait, path);
    blur.set_transform(s.first_glow_transform);
    blur.set_radius({s.radius, s.hue_radius, 0.0f, 0.0f});
    blur.process(halation_mask_, halation_mask_);
    // Reads the softened working picture, so it must run before the erosion further down changes
    // that texture.
    contrast_kernel_->process(working_, diffusion_);
    // Still uses the first transform and radii, the same as for the mask.
    blur.process(diffusion_, diffusion_);
    blur.set_transform(s.glow_transform);
    // The second blur of the emission is wider by the power: with a power of 1 and a radius of 10
    // it uses 20. At power 0 it repeats the first radius.
    blur.set_radius({p1 * s.radius, p1 * s.hue_radius, 0.0f, 0.0f});
    blur.process(diffusion_, diffusion_);

    // The working picture has served the contrast pass by now and can be eroded in place.
    ErodeKernel(queue, working_, working_, 1, 1, wait, path).process();
    blend_kernel_->set_opacity(s.smoothness);
    // Replaces the overlay left from the first blend; that texture now holds the blurred emission,
    // which would otherwise be mixed into the picture.
    blend_kernel_->set_overlay(working_);
    // Starts from the full-size source again, so the working texture ends as the source mixed with
    // its eroded, reduced copy. The layer kernel reads it in this state.
    blend_kernel_->process(source, working_);

    layer_kernel_->process(source, destination_);
    // The layer callback binds all three textures, so they are dropped after its pass.
    release_textures();
}

}  // namespace velotone
