#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "overlay/overlay_images.h"

namespace velotone {

// Fits a picture of which only a part is drawn, transparent elsewhere, with
// "kernel_part_fit": what ResampleKernel gives for the whole picture, for
// the window of the fitted picture outside which that fit is transparent
// (every channel 0). The part is an 8-bit texture of the picture's bytes,
// read with their Levels; the window is an rgba32float texture.
class PartFitKernel : public Kernel {
public:
    // A window of the fitted picture: its first column and row (texture
    // order) and its size.
    struct Window {
        std::size_t left = 0, bottom = 0, width = 0, height = 0;
    };
    // The window of a width x height fit, by any of the resample modes, that
    // holds every pixel the part reaches; empty when the fit has no pixels.
    static Window window_for(const overlay::Placement& placement, std::size_t part_width, std::size_t part_height,
                             std::size_t width, std::size_t height);

    // Fits `part` (placed by `placement`, its bytes read by `levels`) to
    // width x height by
    // `resample_mode` (0 bilinear, 1 bicubic, 2 smooth bicubic, 3 box
    // average) into `destination`, the fit's window `window`.
    PartFitKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& part,
                  const overlay::Placement& placement, const overlay::Levels& levels,
                  const std::shared_ptr<TextureHolder>& destination, const Window& window, std::size_t width,
                  std::size_t height, int32_t resample_mode, bool wait_until_completed = false,
                  const std::string& library_path = "");
    ~PartFitKernel() override;

    void setup(CommandEncoder& encoder) override;

private:
    overlay::Placement placement_;
    overlay::Levels levels_;
    Window window_;
    std::size_t width_, height_;
    int32_t resample_mode_;
};

}  // namespace velotone
