/*
 * Chains four passes through two temporary textures: the source is blurred into a soft copy, its
 * derivative goes into a half-float mask, that mask is blurred in place, and a resample writes it
 * to the destination. The final resample is what lets the destination differ in size from the
 * source. Options are read during the run, so changed options take effect at the next process().
 */
#include "stages/optics/edges_detector.h"

#include <stdexcept>

#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/optics/edges_detector_arguments.h"

namespace velotone {

EdgesDetector::EdgesDetector(const void* command_queue, const Options& options,
                             const std::shared_ptr<TextureHolder>& source,
                             const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                             const std::string& library_path)
    : Kernel(command_queue, args::edges_detector::kernel, source, destination, wait_until_completed, library_path),
      options_(options) {}

EdgesDetector::~EdgesDetector() = default;

float EdgesDetector::get_blur_radius() const {
    // A details_radius of 0.8 with scale 0.5 gives (0.2 * 15 + 1) * 0.5 = 2 pixels.
    return ((1.0f - options_.details_radius) * 15.0f + 1.0f) * options_.scale;
}

void EdgesDetector::process() {
    const std::shared_ptr<TextureHolder>& source = get_source();
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!source || !destination) throw std::runtime_error("EdgesDetector: a source and a destination are needed");
    const void* queue = get_command_queue();
    const bool wait = get_wait_completed();
    const std::string& library = get_library_path();

    TextureDesc edges_desc = source->get_desc();
    // The mask keeps half-float precision even when the source has a coarser format.
    edges_desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
    const std::shared_ptr<TextureHolder> edges = edges_desc.make(queue);

    FastBlur blur(queue, nullptr, nullptr, FastBlur::Mode::gaussian, wait, get_blur_radius(), library);
    {
        // The soft copy is needed only by the derivative, so its handle is confined to this block.
        const std::shared_ptr<TextureHolder> soft = make_texture(source->get_width(), source->get_height(), 1);
        blur.process(source, soft);
        execute([&](CommandEncoder& encoder) {
            namespace slots = args::edges_detector;
            encoder.set(soft, slots::soft);
            encoder.set(edges, slots::edges);
            // The distance is a length and follows the scale; the strength below is a gain and
            // does not.
            encoder.set(options_.edge_width * options_.scale, slots::edge_width);
            encoder.set(options_.edge_strength, slots::edge_strength);
            return CommandEncoder::Size{edges->get_width(), edges->get_height(), edges->get_depth()};
        });
    }
    // The same blur object is reused, so its radius must be changed before the mask is filtered.
    blur.set_radius(options_.edge_radius * options_.scale);
    blur.process(edges, edges);
    ResampleKernel(queue, edges, destination, 0, wait, library).process();
}

}  // namespace velotone
