/*
 * Blurs a texture in two line passes whose tap pairs are computed on the host and kept in two
 * buffers. set_radius() turns a radius into a step and tap pairs; fast_process() then reduces the
 * source if the step is above 1, runs the row and column passes, and enlarges the result. Both
 * halves must agree on the step, since offsets count texels of the reduced texture. The work goes
 * through run_pass() and helper kernels, so the base's setup() takes no part in it.
 */
#include "gpu/kernels/fast_blur.h"

#include <cmath>
#include <stdexcept>

#include "base/error.h"
#include "gpu/kernels/fast_blur_arguments.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/kernels/unary_kernel.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

namespace fb = args::fast_blur;

constexpr float sqrt2 = 1.4142135f;
// Memory flags of the tap buffers: host-visible.
constexpr uint32_t tap_buffer_flags = 1;

void check_radius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f)
        throw std::runtime_error(string_format("FastBlur: the radius must be finite and not negative: %g", radius));
}

// The symmetric kernel of the mode for half-width x (in pass texels); its
// length is odd and it sums to 1.
std::vector<float> mode_kernel(float x, FastBlur::Mode mode) {
    // A zero width would ask for 4 * 0 - 1 = -1 taps. This identity kernel folds into one pair of
    // weight 0.5 at offset 0, which reads the same texel twice and leaves the picture unchanged.
    if (x == 0.0f) return {0.0f, 1.0f, 0.0f};
    std::vector<float> kernel;
    const auto gaussian = [&](float width, float sigma) {
        // The length 4 n - 1 makes h + 1 in fold_kernel() equal 2 n, an even number, so that no
        // tap is left without a partner. A width of 1.5 gives 7 taps and 2 pairs.
        make_gaussian_weights(kernel, 4 * int(std::ceil(width)) - 1, sigma);
    };
    switch (mode) {
        case FastBlur::Mode::gaussian:
            gaussian(x, 2.0f * x / 3.0f);
            break;
        case FastBlur::Mode::spline: {
            const int m = int(std::ceil(x));
            // Up to x = 2 a Gaussian three times as wide stands in for the spline: x = 2 gives 4 *
            // 6 - 1 = 23 taps with sigma 4. Above that, x = 2.5 asks for 11 spline taps.
            if (m > 2)
                make_bspline_weights(kernel, float(4 * m - 1));
            else
                gaussian(3.0f * x, 2.0f * x);
            break;
        }
        default:
            throw std::runtime_error(string_format("FastBlur: unknown mode %d", static_cast<int>(mode)));
    }
    return kernel;
}

// Folds a symmetric kernel k of odd length n into bilinear tap pairs: with
// h = n / 2, t = (k_h / 2, k_{h-1}, ..., k_0); pair j covers t_{2j} and
// t_{2j+1}: weight t_{2j} + t_{2j+1} at offset 2j + t_{2j+1} / weight.
void fold_kernel(const std::vector<float>& kernel, FastBlurTaps& taps) {
    const std::size_t h = kernel.size() / 2;
    std::vector<float> t;
    t.reserve(h + 1);
    // The centre is halved because the pass samples each pair on both sides and so meets it twice.
    // For {0.25, 0.5, 0.25}, t is {0.25, 0.25}: one pair of weight 0.5 at offset 0.5, whose two
    // samples give back 0.5 of the centre and 0.25 of each neighbour.
    t.push_back(kernel[h] * 0.5f);
    for (std::size_t i = h; i-- > 0;) t.push_back(kernel[i]);
    const std::size_t pairs = (h + 1) / 2;
    taps.weights.resize(pairs);
    taps.offsets.resize(pairs);
    for (std::size_t j = 0; j < pairs; ++j) {
        // Both taps of a pair can be zero, as far tails may be; the test below then avoids 0 / 0,
        // which would put a NaN into the offsets.
        const float weight = t[2 * j] + t[2 * j + 1];
        taps.weights[j] = weight;
        taps.offsets[j] = float(2 * j) + (weight > 0.0f ? t[2 * j + 1] / weight : 0.0f);
    }
}

FastBlurTaps taps_for(float x, FastBlur::Mode mode, float step) {
    FastBlurTaps taps;
    taps.step = step;
    fold_kernel(mode_kernel(x, mode), taps);
    return taps;
}

std::shared_ptr<MemoryHolder> make_tap_buffer(const void* queue, const std::vector<float>& values) {
    return MemoryHolder::Make(queue, values.data(), values.size() * sizeof(float), tap_buffer_flags);
}

void put_taps(const void* queue, const FastBlurTaps& taps, FastBlur::Options& options) {
    options.weights = make_tap_buffer(queue, taps.weights);
    options.offsets = make_tap_buffer(queue, taps.offsets);
    options.taps = int32_t(taps.weights.size());
    options.step = taps.step;
}

// The largest step, at most `step`, at which both sides of the texture keep
// at least one pass texel.
float fitting_step(const TextureHolder& texture, float step) {
    // The shorter side decides. With a side of 3 and a step of 8, 3 / 8 and 3 / 4 are below one
    // texel, and 3 / 2 rounds down to 1, so the step becomes 2.
    const float side = float(std::min(texture.get_width(), texture.get_height()));
    while (step > 1.0f && std::floor(side / step) < 1.0f) step *= 0.5f;
    return step;
}

}  // namespace

FastBlurTaps fast_blur_taps(float radius, FastBlur::Mode mode, int32_t max_radius) {
    check_radius(radius);
    float x = radius / sqrt2;
    float step = 1.0f;
    // A radius of 60 gives x = 42.4, then 21.2 at step 2 and 10.6 at step 4, where 11 Gaussian
    // pairs suffice. max_radius must not be negative: x only shrinks towards 0, so the loop would
    // not end.
    while (x > float(max_radius)) {
        step *= 2.0f;
        x *= 0.5f;
    }
    return taps_for(x, mode, step);
}

FastBlurTaps fast_blur_taps_at_step(float radius, FastBlur::Mode mode, float step) {
    check_radius(radius);
    // No max_radius applies here, so a lower step costs more pairs: a Gaussian radius of 60 at
    // step 2 has x = 21.2 and needs 22.
    return taps_for(radius / sqrt2 / step, mode, step);
}

FastBlur::FastBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, Mode mode, bool wait_until_completed,
                   float radius, const std::string& library_path)
    : Kernel(command_queue, fb::kernel, source, destination, wait_until_completed, library_path),
      radius_{0.0f, 0.0f, 0.0f, 0.0f} {
    // The mode must be stored first, because set_radius() reads it to choose the kernel.
    options_.mode = mode;
    set_radius(radius);
}

FastBlur::FastBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed, float radius,
                   const std::string& library_path)
    : FastBlur(command_queue, source, destination, Mode::gaussian, wait_until_completed, radius, library_path) {}

FastBlur::~FastBlur() {
    options_.offsets.reset();
    options_.weights.reset();
}

void FastBlur::set_radius(float radius) {
    const FastBlurTaps taps = fast_blur_taps(radius, options_.mode, options_.max_radius);
    put_taps(get_command_queue(), taps, options_);
    radius_ = {radius, radius, radius, radius};
}

void FastBlur::process() { fast_process(get_source(), get_destination(), options_); }

void FastBlur::run_pass(const std::shared_ptr<TextureHolder>& input, const std::shared_ptr<TextureHolder>& output,
                        const Options& options, const math::float2& direction) const {
    if (!output) return;
    execute([&](CommandEncoder& encoder) {
        encoder.set(input, fb::input);
        encoder.set(output, fb::output);
        encoder.set(options.weights, fb::weights);
        encoder.set(options.offsets, fb::offsets);
        encoder.set(options.taps, fb::taps);
        encoder.set(direction, fb::direction);
        return CommandEncoder::Size{output->get_width(), output->get_height(), output->get_depth()};
    });
}

void FastBlur::fast_process(const std::shared_ptr<TextureHolder>& source,
                            const std::shared_ptr<TextureHolder>& destination, const Options& options) const {
    if (!source || !destination) throw std::runtime_error("FastBlur: a source and a destination are needed");
    const void* queue = get_command_queue();
    const bool wait = get_wait_completed();
    const std::string& library = get_library_path();
    // The test reads the radius last set, not the options, as does the refit below. Options passed
    // in should therefore belong to that same radius.
    if (radius_.x == 0.0f && radius_.y == 0.0f && radius_.z == 0.0f && radius_.w == 0.0f) {
        // A copy; in place there is nothing to copy.
        if (source != destination) PassKernel(queue, source, destination, wait, library).process();
        return;
    }

    Options fitted;
    const Options* used = &options;
    const float step = fitting_step(*destination, options.step);
    if (step != options.step) {
        // The copy gets its own buffers, so the caller's options keep theirs. A Gaussian radius of
        // 100 has step 8 and 9 pairs; on a 100 x 3 destination the step drops to 2 and the pairs
        // rise to 36.
        fitted = options;
        put_taps(queue, fast_blur_taps_at_step(radius_.x, options.mode, step), fitted);
        used = &fitted;
    }

    TextureDesc desc = destination->get_desc();
    // Sizes are cut to whole texels, 1001 / 4 to 250; fitting_step() has already made sure that a
    // non-empty side does not become 0.
    desc.width = std::size_t(float(desc.width) / step);
    desc.height = std::size_t(float(desc.height) / step);
    desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
    desc.mem_flags = 8;
    const std::shared_ptr<TextureHolder> line = desc.make(queue);
    std::shared_ptr<TextureHolder> reduced;
    if (step > 1.0f) {
        reduced = desc.make(queue);
        if (step > 2.0f)
            ResampleKernel(queue, source, reduced, 0, wait, library).process();
        else
            PassKernel(queue, source, reduced, wait, library).process();
    }
    // No pass reads the texture it writes, which is what lets source and destination be the same.
    // With a step above 1 the second pass overwrites the reduced copy, no longer needed once the
    // rows are in line.
    run_pass(reduced ? reduced : source, line, *used, {1.0f, 0.0f});
    run_pass(line, reduced ? reduced : destination, *used, {0.0f, 1.0f});
    if (reduced) ResampleKernel(queue, reduced, destination, 0, wait, library).process();
}

}  // namespace velotone
