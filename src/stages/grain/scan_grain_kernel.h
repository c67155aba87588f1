#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "stages/grain/grain_settings.h"
#include "states/state.h"

namespace velotone {

// The scan grain stage: softens the picture to the stock's optical
// resolution, then draws the fine noise of a film scan over it in place with
// "kernel_scan_grain", its size following the frame against 1920 x 1080.
class ScanGrainKernel : public Kernel {
public:
    ScanGrainKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~ScanGrainKernel() override;

    // Takes the record and derives the options again; the canvas stays as
    // taken at construction.
    void set_state(const State& state);

    // The resolution pass from source into destination (whatever its
    // radius), then one grain pass on the destination. Does nothing without
    // a source or a destination.
    void process() override;
    using Kernel::process;
    // The grain pass's arguments (stages/grain/scan_grain_arguments.h): the
    // destination as source and destination, the size, half the quadratic
    // amount, the quadratic shadows, midtones and highlights, cluster size,
    // int_b, colour, rotation and a new random value in [0, 1); returns the
    // destination's extent.
    CommandEncoder::Size bind_grain_pass(CommandEncoder& encoder);

    const FilmGrainOptions& get_options() const { return record_.options; }
    const states::CanvasSize& get_canvas_size() const { return record_.canvas; }
    // Against the destination; 1 without one.
    float get_canvas_ratio() const;
    float get_resolution_radius() const;

private:
    grain::StageRecord record_;
};

}  // namespace velotone
