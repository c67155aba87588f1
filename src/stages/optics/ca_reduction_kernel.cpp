/*
 * Finds colour fringes on a reduced copy of the picture and corrects them in the full-size source.
 * A run makes the working textures, fills the copy, and derives from it a blurred picture and an
 * edge mask, which the overlay pass turns into the correction mask in place. The copy itself is
 * averaged in place only after those passes have read it. The textures are members because the
 * argument callbacks look them up when a pass is encoded; the stage lets go of them at the end of
 * a run.
 */
#include "stages/optics/ca_reduction_kernel.h"

#include <cmath>
#include <stdexcept>

#include "gpu/kernels/morph_kernel.h"
#include "gpu/kernels/unary_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/optics/ca_reduction_kernel_arguments.h"
#include "stages/optics/edges_detector.h"
#include "stages/optics/effect_textures.h"
#include "stages/optics/saturation_average.h"
#include "states/ranged_value.h"

namespace velotone {

namespace {

namespace overlay = args::ca_reduction_kernel::overlay;
namespace reduction = args::ca_reduction_kernel::reduction;
constexpr uint32_t bilinear_mode = 0;
constexpr float default_basic_size = 720.0f;
constexpr float blur_accuracy = 0.001f;

// The blurred copy's planes hold the colour as fractions of 12.75.
ChannelsTransform blur_transform() {
    ChannelsTransform t;
    t.type = 0;
    t.a = math::float4{12.75f, 12.75f, 12.75f, 0.0f};
    t.b = math::float4{1.0f, 1.0f, 1.0f, 0.0f};
    t.c = {1, 1, 1, 0};
    t.direction = 0;
    t.use_c_on_split = true;
    t.use_c_on_merge = true;
    return t;
}

}  // namespace

CAReductionKernel::CAReductionKernel(const void* command_queue, const State& state,
                                     const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : WorkingCopyStage(command_queue, state, source, destination, destination, bilinear_mode, wait_until_completed,
                       library_path) {
    working_ = make_working_texture();
    blurred_ = make_working_texture();
    ca_mask_ = make_working_texture();
    overlay_kernel_ = std::make_shared<ArgumentKernel>(command_queue, overlay::kernel, source, ca_mask_,
                                                       wait_until_completed, library_path);
    reduction_kernel_ = std::make_shared<ArgumentKernel>(command_queue, reduction::kernel, source, destination,
                                                         wait_until_completed, library_path);
    // Both callbacks capture this stage and read its members when the pass is encoded, so they
    // bind the textures of the current run and not those present at construction. The stage must
    // therefore stay at the same address while its two kernels are in use.
    overlay_kernel_->set_arguments([this](CommandEncoder& encoder) {
        const Settings s = run_settings();
        encoder.set(ca_mask_, overlay::edges);
        encoder.set(blurred_, overlay::blurred);
        encoder.set(s.amount, overlay::amount);
        encoder.set(s.overlay_scale, overlay::spread);
        return effects::extent_of(overlay_kernel_->get_destination());
    });
    reduction_kernel_->set_arguments([this](CommandEncoder& encoder) {
        encoder.set(ca_mask_, reduction::mask);
        encoder.set(working_, reduction::averaged);
        return effects::extent_of(reduction_kernel_->get_destination());
    });
}

CAReductionKernel::~CAReductionKernel() = default;

TextureDesc CAReductionKernel::get_working_desc() const {
    TextureDesc desc = working_desc(state_.input.ca_reduction.basic_size, default_basic_size);
    // Puts the source's memory flags back, whatever working_desc chose.
    if (get_source()) desc.mem_flags = get_source()->get_desc().mem_flags;
    return desc;
}

CAReductionKernel::Settings CAReductionKernel::settings(const states::CAReduction& reduction, float radius_scale) {
    Settings s;
    s.amount = map_param_range(reduction.amount);
    s.details = map_param_range(reduction.details);
    s.overlay_scale = s.details * 0.25f;
    s.radius_scale = radius_scale;
    s.blur_radius = s.details * radius_scale;
    // With details 3 and a radius scale of 0.5 the blur radius is 1.5, its half 0.75 rounds up to
    // 1, and the size is 2. Having 0 as the first argument of max turns NaN as well as negative
    // values into 0, so the conversion to an unsigned size stays defined and the result is at
    // least 1.
    s.average_size = std::size_t(std::max(0.0f, std::ceil(s.blur_radius * 0.5f))) + 1;
    return s;
}

CAReductionKernel::Settings CAReductionKernel::run_settings() const {
    const auto& source = get_source();
    // The scale is measured from the height of the working texture, so update_textures() has to
    // run first in a pass sequence. Without a source or a working texture the lengths stay
    // unscaled.
    const float scale = source && working_
                            ? effects::radius_scale(
                                  working_->get_height(), source->get_height(),
                                  effects::checked_basic_size(state_.input.ca_reduction.basic_size, default_basic_size),
                                  state_.render_scale)
                            : 1.0f;
    return settings(state_.input.ca_reduction, scale);
}

std::shared_ptr<TextureHolder> CAReductionKernel::make_working_texture() const {
    return get_source() ? get_working_desc().make(get_command_queue()) : nullptr;
}

void CAReductionKernel::update_textures() {
    if (!get_source()) return;
    const TextureDesc desc = get_working_desc();
    effects::keep_or_make(working_, desc, get_command_queue());
    effects::keep_or_make(ca_mask_, desc, get_command_queue());
    effects::keep_or_make(blurred_, desc, get_command_queue());
    // Aims this kernel's own bilinear pass at the working copy. The stage's final target stays in
    // destination_, which the last pass of process() writes.
    Kernel::set_destination(working_);
}

void CAReductionKernel::release_textures() {
    working_.reset();
    ca_mask_.reset();
    blurred_.reset();
}

void CAReductionKernel::process() {
    const void* queue = get_command_queue();
    const bool wait = get_wait_completed();
    const std::string& path = get_library_path();
    if (!get_source()) throw std::runtime_error("CAReductionKernel: the stage has no source texture");
    update_textures();
    // Fills working_ from the source; every later pass depends on this copy.
    ResampleKernel::process();
    const Settings s = run_settings();
    GaussianBlur(queue, {s.blur_radius, s.blur_radius, s.blur_radius, 0.0f}, blur_transform(), 0, blur_accuracy, wait,
                 path)
        .process(working_, blurred_);
    // With a radius scale of 0.5 these options give a first blur of 0.5, a mask blur of 1 and a
    // sample distance of 1.5 pixels; the strength stays 4, since it is a gain and not a length.
    EdgesDetector(queue, EdgesDetector::Options{1.0f, 2.0f, 3.0f, 4.0f, s.radius_scale}, nullptr, nullptr, wait, path)
        .process(working_, ca_mask_);
    // Passes the current textures explicitly, since the kernel was built with the full-size
    // source. The edge mask is read and replaced by the correction mask here, so the edges have to
    // be complete beforehand.
    overlay_kernel_->process(working_, ca_mask_);
    DilateKernel(queue, ca_mask_, ca_mask_, 1, 1, false, "").process();
    // Overwrites the working copy, so it must follow the blur, the edge detection and the overlay,
    // which need the colours before averaging.
    SaturationAverage(queue, s.average_size, 1, wait, path).process(working_, working_);
    reduction_kernel_->process(get_source(), destination_);
    release_textures();
}

}  // namespace velotone
