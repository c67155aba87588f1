/*
 * Shows a picture through a film gate and publishes the mask that belongs to the result. The
 * picture is first brought to the full frame and to the gate's direction, then placed in the
 * window, vignetted and covered with the gate frame. The turn and the viewport are undone
 * afterwards in reverse order, for picture and mask alike. When the gate is off or a piece is
 * missing, fall_back() draws from the original source instead, and process() returns without
 * publishing a mask.
 */
#include "stages/overscan/overscan_kernel.h"

#include <array>
#include <utility>

#include "gpu/function.h"
#include "gpu/kernel_arguments.h"
#include "gpu/texture_holder.h"
#include "gpu/texture_holder_arguments.h"
#include "stages/color/viewport_overlay.h"
#include "stages/optics/vignette_kernel.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/overscan_assembler.h"
#include "stages/overscan/overscan_overlay_kernel.h"
#include "states/ranged_value.h"

namespace velotone {
namespace {

// The viewport when it has an area; a width or height of 0 or less is none.
std::shared_ptr<ViewPortHolder> usable(const std::shared_ptr<ViewPortHolder>& viewport) {
    // The comparisons are written as negated "greater than", so a size that is not a number also
    // counts as no viewport.
    if (!viewport || !(viewport->size.x > 0.0f) || !(viewport->size.y > 0.0f)) {
        return nullptr;
    }
    return viewport;
}

// What the window shows where the placed picture does not reach.
constexpr std::array<float, 4> gate_black{0.0f, 0.0f, 0.0f, 1.0f};

TextureDesc sized(TextureDesc desc, std::size_t width, std::size_t height) {
    desc.width = width;
    desc.height = height;
    return desc;
}

// A quarter turn back (mode 2) of `source` into `destination`, over `grid`.
void turn_back(const Function& rotate, const std::shared_ptr<TextureHolder>& source,
               const std::shared_ptr<TextureHolder>& destination, const TextureDesc& grid) {
    // The grid has to be the destination's size, since a quarter turn exchanges the sides: a 1080
    // x 1920 source fills a 1920 x 1080 destination.
    rotate.execute([&](CommandEncoder& encoder) {
        encoder.set(source, args::source);
        encoder.set(destination, args::destination);
        encoder.set(int32_t(Rotate90Mode::counter_clockwise), args::texture_holder::rotate90::mode);
        return CommandEncoder::Size{grid.width, grid.height, grid.depth};
    });
}

}  // namespace

// The cache and the format repository are kept as plain addresses, so both must outlive this
// kernel.
OverscanKernel::OverscanKernel(const void* command_queue, const State& state,
                               const std::shared_ptr<TextureHolder>& source,
                               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                               const std::string& library_path, impl::gates_cache& scans, const GateRepository& formats)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      OverscanMask(),
      overscan_impl_(std::make_shared<impl::OverscanKernelImpl>(
          impl::OverscanKernelImpl{this, &scans, &formats, state, nullptr})) {}

OverscanKernel::~OverscanKernel() = default;

void OverscanKernel::set_state(const State& state) { overscan_impl_->state = state; }

const State& OverscanKernel::get_state() const { return overscan_impl_->state; }

void OverscanKernel::set_viewport(const std::shared_ptr<ViewPortHolder>& viewport) {
    overscan_impl_->viewport = viewport;
}

const std::shared_ptr<ViewPortHolder>& OverscanKernel::get_viewport() const { return overscan_impl_->viewport; }

void OverscanKernel::process(const std::shared_ptr<TextureHolder>& source,
                             const std::shared_ptr<TextureHolder>& destination) {
    Kernel::process(source, destination);
}

// Works out where the picture sits behind the gate's window, and how the vignette must follow it.
// It expects the description of the picture after any quarter turn, because the window is given in
// the gate's own direction.
OverscanKernel::Placement OverscanKernel::place(const OverscanBundleDefinition& definition,
                                                const states::OverscanSettings& overscan, const TextureDesc& picture) {
    const GateGeometry& geometry = definition.geometry;
    const math::float2 window = geometry.window_size();
    // The conversion drops fractions of a pixel, so a window 1440.7 wide counts as 1440.
    const TextureDesc in_window = sized(picture, std::size_t(float(window.x)), std::size_t(float(window.y)));
    const float fit = definition.fit_scale(picture, in_window);
    const float scale = definition.zoom_scale(overscan, picture, in_window);
    const float zoom = definition.lens_zoom_scale(overscan, in_window, picture);
    const bool turned = overscan.film_orientation == 1;
    float dx = map_param_range(overscan.offset_x);
    float dy = map_param_range(overscan.offset_y);
    // The picture already lies on its side here, so the user's horizontal offset acts along the
    // gate's vertical axis and the other way round.
    if (turned) {
        std::swap(dx, dy);
    }
    const math::float2 centre = geometry.window_center();
    // Measured from the middle of the frame: a window centred at 0.55 gives 0.05, and -0.05 once
    // the gate is mirrored. Mirroring exchanges left and right only, so the vertical value keeps
    // its sign.
    float cx = float(centre.x) - 0.5f;
    if (overscan.flip) {
        cx = -cx;
    }
    const float cy = float(centre.y) - 0.5f;
    // 1 with the scale at its minimum (the picture moves to the window's
    // centre), 0 at its maximum; a centred window has fit 1 and nothing to
    // move towards.
    const float k = fit > 1.0f ? (fit - scale) / (fit - 1.0f) : 1.0f;
    // With fit 1.5 and scale 1.25, k is 0.25 / 0.5 = 0.5, so a cx of 0.05 contributes 0.025. Only
    // the horizontal part fades with the scale; the vertical one applies in full.
    const float tx = cx * k + dx;
    const float ty = cy + dy;
    Placement placement;
    placement.transform.offset = {-tx, -ty};
    placement.transform.rotation = 0.0f;
    placement.transform.scale = {zoom, zoom};
    placement.transform.fill = gate_black;
    placement.vignette_gradient_scale = zoom;
    // Built from the window's centre without dx and dy, so the user's offsets move the picture but
    // not the vignette. With cx 0.05 and k 0.5 the shift is 0.05.
    placement.vignette_shift_x = 2.0f * cx * k;
    placement.vignette_shift_y = 2.0f * cy;
    return placement;
}

// Gives the share to cut from each of two opposite sides so that the layer's middle part, at the
// picture's size, remains. A layer 1200 wide over a picture 1000 wide loses 200 / 1200 / 2, about
// 0.083, on the left and again on the right. A side that is not larger than the picture's is not
// cut.
OverscanKernel::LayerCrop OverscanKernel::crop_layer(float layer_width, float layer_height, float picture_width,
                                                     float picture_height) {
    LayerCrop crop;
    if (layer_width > picture_width) {
        crop.horizontal = (layer_width - picture_width) / layer_width * 0.5f;
        crop.vertical = picture_height < layer_height ? (layer_height - picture_height) / layer_height * 0.5f : 0.0f;
    } else if (layer_height > picture_height) {
        crop.vertical = (layer_height - picture_height) / layer_height * 0.5f;
    }
    return crop;
}

// Changes a copy, so the kernel's own state stays as set for fall_back() and for the next run. The
// size is multiplied and the position added to, so applying this twice would count the placement
// twice.
State OverscanKernel::vignette_in_gate(const State& state, const Placement& placement, bool turned) {
    State inside = state;
    states::Vignette& vignette = inside.vignette_options;
    vignette.gradient.size.value *= placement.vignette_gradient_scale;
    vignette.position.coord[0] += placement.vignette_shift_x;
    vignette.position.coord[1] += placement.vignette_shift_y;
    if (turned) {
        vignette.ratio.value = -vignette.ratio.value;
    }
    return inside;
}

// Starts again from the kernel's own source and destination, so it can be called at any point of
// process(), whatever was made up to then.
void OverscanKernel::fall_back() {
    const State& state = overscan_impl_->state;
    if (state.vignette_options.enabled) {
        VignetteKernel(get_command_queue(), state, get_source(), get_destination(), get_wait_completed(),
                       get_library_path())
            .process();
    } else {
        PassKernel::process();
    }
}

void OverscanKernel::process() {
    const void* queue = get_command_queue();
    const State& state = overscan_impl_->state;
    std::shared_ptr<TextureHolder> picture = get_source();
    if (!picture || !get_destination()) {
        return;
    }
    const std::shared_ptr<ViewPortHolder> viewport = usable(overscan_impl_->viewport);
    TextureDesc frame_desc = picture->get_desc();

    // A viewport's picture goes back into a frame of the full size.
    if (viewport) {
        // The viewport's size and origin are fractions of the full frame. A picture 960 wide with
        // a viewport width of 0.5 belongs to a frame 1920 wide, and an origin of 0.25 puts it at
        // column 480.
        const float full_width = float(picture->get_width()) / viewport->size.x;
        const float full_height = float(picture->get_height()) / viewport->size.y;
        frame_desc = sized(frame_desc, std::size_t(full_width), std::size_t(full_height));
        const std::shared_ptr<TextureHolder> full = frame_desc.make(queue);
        ViewportOverlayKernel(queue, full, full, picture,
                              math::float2{full_width * viewport->origin.x, full_height * viewport->origin.y}, false,
                              "")
            .process();
        picture = full;
    }
    if (!state.overscan.enabled) {
        return fall_back();
    }
    const states::Overscan overscan = state.overscan;
    const std::shared_ptr<const OverscanBundleDefinition> definition =
        overscan_impl_->formats->find(gate_key(overscan.id));
    if (!definition) {
        return fall_back();
    }
    // Film running the other way (orientation 1): the gate is used turned a
    // quarter turn, so the picture is turned for it and back afterwards.
    const bool turned = overscan.film_orientation == 1;
    if (turned) {
        picture = TextureHolder::Rotate90(picture, Rotate90Mode::clockwise);
    }
    // Read after the turn, so the placement and the textures made from this description have the
    // turned size. frame_desc keeps the upright size for the way back.
    const TextureDesc picture_desc = picture->get_desc();
    const std::shared_ptr<TextureHolder> placed = picture_desc.make(queue);
    const Placement placement = place(*definition, overscan, picture_desc);
    TransformKernel(queue, placement.transform, picture, placed, false, "").process();

    // Runs on the placed picture before the gate is laid over it, so the vignette does not darken
    // the gate frame.
    if (state.vignette_options.present && state.vignette_options.enabled) {
        VignetteKernel(queue, vignette_in_gate(state, placement, turned), placed, placed, get_wait_completed(),
                       get_library_path())
            .process();
    }

    std::shared_ptr<OverscanAssembler::GateLayer> layer =
        std::make_shared<OverscanAssembler>(placed, definition, overscan, *overscan_impl_->scans)->assemble();
    if (!layer) {
        return fall_back();
    }
    const LayerCrop crop = crop_layer(float(layer->frame->get_width()), float(layer->frame->get_height()),
                                      float(placed->get_width()), float(placed->get_height()));
    if (crop.horizontal > 0.0f || crop.vertical > 0.0f) {
        // Frame and mask have the same size and must be cut by the same shares, or the mask would
        // no longer line up with the frame's edges.
        layer->frame =
            TextureHolder::Crop(layer->frame, crop.horizontal, crop.horizontal, crop.vertical, crop.vertical);
        layer->mask = TextureHolder::Crop(layer->mask, crop.horizontal, crop.horizontal, crop.vertical, crop.vertical);
    }

    // The destination is written directly only when no turn or viewport step follows; otherwise
    // those steps need a texture in between.
    std::shared_ptr<TextureHolder> output = turned || viewport ? picture_desc.make(queue) : get_destination();
    std::shared_ptr<TextureHolder> mask;
    {
        const auto overlay = std::make_shared<OverscanOverlayKernel>(queue, placed, output, layer->frame,
                                                                     OverscanOverlayKernel::Options{}, false, "");
        overlay->process();
        // The same overlay kernel runs a second time with the gate's mask as its layer, over a new
        // texture of the output's size. Source, destination and layer must all be exchanged before
        // that run, or it would draw on the finished picture again.
        mask = output->get_desc().make(queue);
        overlay->set_source(mask);
        overlay->set_destination(mask);
        overlay->set_texture(layer->mask);
        overlay->process();
    }
    layer.reset();

    if (turned) {
        const Function rotate(output->get_command_queue(), args::texture_holder::rotate90::kernel, false, "");
        // With a viewport the upright picture is still a full frame that has to be cut, so it goes
        // to a texture of its own and not to the destination.
        const std::shared_ptr<TextureHolder> upright = viewport ? frame_desc.make(queue) : get_destination();
        turn_back(rotate, output, upright, frame_desc);
        const std::shared_ptr<TextureHolder> upright_mask = frame_desc.make(queue);
        turn_back(rotate, mask, upright_mask, upright_mask->get_desc());
        output = upright;
        mask = upright_mask;
    }
    if (viewport) {
        // Turns origin and size into the share to cut from each side: origin 0.25 and size 0.5
        // leave 0.25 on the right. This has to follow the turn back, as the viewport is given for
        // the upright frame.
        const float left = viewport->origin.x, right = 1.0f - viewport->size.x - viewport->origin.x;
        const float top = viewport->origin.y, bottom = 1.0f - viewport->size.y - viewport->origin.y;
        output = TextureHolder::Crop(output, left, right, top, bottom);
        mask = TextureHolder::Crop(mask, left, right, top, bottom);
        if (!output || !mask) {
            return fall_back();  // a viewport too small to keep a pixel
        }
        ViewportOverlayKernel(queue, output, get_destination(), output, math::float2{0.0f, 0.0f}, false, "").process();
    }
    // By now the mask has been through the same turn and cut as the picture, so the two match.
    publish_mask(mask);
}

}  // namespace velotone
