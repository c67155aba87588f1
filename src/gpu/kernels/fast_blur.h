#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "states/math.h"

namespace velotone {

// The shared separable blur of the effect stages: a pass along the rows and
// a pass along the columns of "kernel_convolve2_line". Each pass reads a
// short list of bilinear tap pairs (a weight and an offset that stand for
// two linearly filtered samples at +offset and -offset texels), so a kernel
// of 4 n - 1 taps costs n pairs. Radii whose kernel would be wider than
// `max_radius` pass texels are served by blurring a copy reduced by a power
// of two (the step) and enlarging the result again.
class FastBlur : public Kernel {
public:
    enum class Mode : int32_t {
        gaussian = 0,  // sigma = 2 x / 3 over 4 ceil(x) - 1 taps
        spline = 1,    // a wider piecewise-quadratic kernel
    };

    struct Options {
        std::shared_ptr<MemoryHolder> weights;  // `taps` floats
        std::shared_ptr<MemoryHolder> offsets;  // `taps` floats, in pass texels
        int32_t taps = 0;
        float step = 1.0f;  // pass textures are the destination's size / step
        Mode mode = Mode::gaussian;
        int32_t max_radius = 17;
    };

    // Throws std::runtime_error for a radius that is negative or not finite.
    FastBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
             const std::shared_ptr<TextureHolder>& destination, Mode mode, bool wait_until_completed, float radius,
             const std::string& library_path = "");
    FastBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
             const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed, float radius,
             const std::string& library_path = "");
    ~FastBlur() override;

    // Recomputes the step and the tap pairs and replaces both buffers. A
    // negative or non-finite radius throws std::runtime_error and changes
    // nothing.
    void set_radius(float radius);
    // The radius last set, in all four components.
    const math::float4& get_radius() const { return radius_; }
    const Options& get_options() const { return options_; }

    // fast_process with the kernel's own textures and options.
    void process() override;
    using Kernel::process;

    // Blurs `source` into `destination` (which may be the same texture). When
    // the destination is too small for the options' step (a pass texture
    // would have no pixels on one side), the step is lowered until every
    // pass keeps at least one pixel a side, with tap pairs for that step.
    void fast_process(const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                      const Options& options) const;

private:
    void run_pass(const std::shared_ptr<TextureHolder>& input, const std::shared_ptr<TextureHolder>& output,
                  const Options& options, const math::float2& direction) const;

    math::float4 radius_;
    Options options_;
};

// The tap pairs of one blur, as computed on the host.
struct FastBlurTaps {
    std::vector<float> weights;
    std::vector<float> offsets;
    float step = 1.0f;
};

// x = radius / sqrt(2), halved (and the step doubled) while x > max_radius;
// then the mode's kernel for x folded into pairs. The radius must be finite
// and not negative.
FastBlurTaps fast_blur_taps(float radius, FastBlur::Mode mode, int32_t max_radius = 17);

// The tap pairs of a blur of `radius` destination pixels run at a fixed
// `step`.
FastBlurTaps fast_blur_taps_at_step(float radius, FastBlur::Mode mode, float step);

}  // namespace velotone
