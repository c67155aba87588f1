#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/memory_holder.h"
#include "overlay/overlay_kernel.h"
#include "states/math.h"

namespace velotone {

// The sixteen zone colours of the false-colour map, darkest zone first.
const std::vector<math::float3>& false_color_palette();

// Every component of every vector, in order.
std::vector<float> flatten_float3_list(const std::vector<math::float3>& list);

// The palette flattened, as its buffer holds it.
const std::vector<float>& flat_false_color_palette();

// False colours: every pixel becomes the colour of its exposure zone
// ("kernel_falseColor"). With the scale on, the legend's grey strip is drawn
// into the picture first (so that it is coloured with the picture and shows
// every zone in order) and the scale with its labels is drawn over the
// result. The stage is its own overlay kernel for the strip.
class FalseColorsKernel : public OverlayKernel {
public:
    struct Options {
        bool scale_enabled = true;
    };

    // Reads the host's overlay variant once. Throws when the palette buffer
    // cannot be made.
    FalseColorsKernel(const void* command_queue, const Options& options, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                      const std::string& library_path = "");
    FalseColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                      const std::string& library_path = "");
    ~FalseColorsKernel() override;

    // The colours to paint the zones with, darkest zone first, as packed
    // red, green and blue triples (by default the palette); takes effect at
    // the next run. Throws when the palette buffer cannot be made.
    void set_palette(const std::vector<float>& rgb);

    using OverlayKernel::set_options;
    // Takes effect at the next run.
    void set_options(const Options& options) { options_ = options; }
    bool scale_enabled() const { return options_.scale_enabled; }

    // Sets the destination and, while the scale is on, fetches the legend
    // pictures of its size class from the process-wide caches, fitted to it.
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override;
    // Strip pass (scale on), false-colour pass, scale pass (scale on).
    void process() override;
    using Kernel::process;

    const std::shared_ptr<MemoryHolder>& get_palette() const { return palette_; }
    int32_t get_palette_size() const { return palette_size_; }
    const OverlayKernel& get_scale_overlay() const { return *scale_overlay_; }

private:
    void attach_legend();

    std::shared_ptr<MemoryHolder> palette_;
    int32_t palette_size_;
    std::shared_ptr<Kernel> false_color_kernel_;
    std::shared_ptr<OverlayKernel> scale_overlay_;
    Options options_;
    // The destination the legend was last fetched and fitted for.
    std::shared_ptr<TextureHolder> legend_destination_;
};

}  // namespace velotone
