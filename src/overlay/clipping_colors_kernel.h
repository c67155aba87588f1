#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "overlay/monitor_levels.h"

namespace velotone {

// Clipping indication (arguments: overlay/clipping_colors_arguments.h):
// marks the channels of each pixel that lie below the low threshold
// (crushed) or above the high one (clipped) over a dimmed picture. The thresholds are levels on the
// monitors' scale (overlay/monitor_levels.h), which the false colours read
// too; by default black and white.
class ClippingColorsKernel : public Kernel {
public:
    struct Options {
        float low_threshold = float(monitor::black_level);
        float high_threshold = float(monitor::white_level);
    };

    ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                         const std::string& library_path = "");
    ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, const Options& options,
                         bool wait_until_completed = false, const std::string& library_path = "");
    ~ClippingColorsKernel() override;

    // Takes effect at the next run.
    void set_options(const Options& options) { options_ = options; }
    const Options& get_options() const { return options_; }
    // Binds the thresholds.
    void setup(CommandEncoder& encoder) override;

private:
    Options options_;
};

}  // namespace velotone
