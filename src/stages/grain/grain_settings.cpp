/*
 * Turns the grain settings into the options, softening radii and texture size that the grain
 * stages use. A StageRecord holds a state with its checked canvas and derived options. Its canvas
 * ratio, measured against the destination, feeds the radius functions, where a larger ratio gives
 * a smaller radius.
 */
#include "stages/grain/grain_settings.h"

#include <algorithm>
#include <cmath>

#include "gpu/texture_holder.h"

namespace velotone::grain {

namespace {

bool positive_finite(float v) { return std::isfinite(v) && v > 0.0f; }

float normalized_scale(const states::Grain& grain) {
    return normalize_param_range({grain.scale.value, grain.scale.min, grain.scale.max, 0.0f, 0.0f});
}

// R S / q, not below 0: the radius before the stock's factors.
float base_radius(const states::Grain& grain, float canvas_ratio) {
    // With 0 as the first argument, std::max also turns a NaN radius into 0.
    return std::max(0.0f, map_param_range(grain.resolution_factor) * normalized_scale(grain) / canvas_ratio);
}

// floor(side * numerator / denominator) in [1, limit]: a frame side scaled
// by a ratio of two numbers, divided last so that a side scaled by its own
// ratio comes out exact.
std::size_t scaled_side(std::size_t side, double numerator, double denominator, std::size_t limit) {
    const double v = std::floor(double(side) * numerator / denominator);
    // The upper bound is at least 1, since std::clamp needs its bounds in order even for a limit
    // of 0.
    return std::size_t(std::clamp(v, 1.0, double(std::max<std::size_t>(limit, 1))));
}

}  // namespace

states::RangedValue ranged(const states::RangedTriple& triple) {
    return {triple.value, triple.min, triple.max, 0.0f, 0.0f};
}

FilmGrainOptions derive_options(const states::Grain& grain) {
    FilmGrainOptions options;
    options.int_a = 1;
    options.cluster_size = grain.cluster_size;
    float scale = grain.scale.value;
    // Limits the raw setting, not a mapped one: 3 becomes 1.4 and 0.2 becomes 0.5. The resampler
    // maps the same setting by its range instead.
    if (scale > 1.4f) scale = 1.4f;
    if (scale < 0.5f) scale = 0.5f;
    options.scale = scale;
    options.int_b = 1;
    options.color = grain.is_colored ? normalize_param_range(ranged(grain.color)) : 1.0f;
    options.rotation = grain.rotation;
    options.is_8bit = false;
    return options;
}

states::CanvasSize checked_canvas(const states::CanvasSize& canvas) {
    const states::CanvasSize defaults;
    // Each side is judged alone, so a bad width does not discard a good height.
    return {positive_finite(canvas.width) ? canvas.width : defaults.width,
            positive_finite(canvas.height) ? canvas.height : defaults.height};
}

float canvas_ratio(const states::CanvasSize& canvas, std::size_t width, std::size_t height) {
    const float a = canvas.width / float(width), b = canvas.height / float(height);
    // std::max would return a NaN first argument, so it is caught here; a NaN in b already yields
    // a. A 2048 x 1080 canvas on a 1024 x 1080 frame gives 2.
    if (std::isnan(a)) return b;
    return std::max(a, b);
}

float film_grain_resolution_radius(const states::Grain& grain, float canvas_ratio) {
    const float n = normalize_param_range(ranged(grain.amount));
    const float stock = grain.resolution_type == 1 ? 1.2f : 1.6f;
    // The constant keeps some softening at n = 0. For n = 0.5 the bracket is 0.075 + 0.35 + 0.05 =
    // 0.475.
    return base_radius(grain, canvas_ratio) * stock * (0.3f * n * n + 0.7f * n + 0.05f);
}

float scan_grain_resolution_radius(const states::Grain& grain, float canvas_ratio) {
    return base_radius(grain, canvas_ratio) * 1.87f * map_param_quadratic(ranged(grain.amount));
}

TextureDesc grain_texture_desc(const TextureDesc& destination, const states::CanvasSize& canvas,
                               const CommandEncoder::Size& limit) {
    const double w = double(std::max<std::size_t>(destination.width, 1));
    const double h = double(std::max<std::size_t>(destination.height, 1));
    const double cw = canvas.width, ch = canvas.height;
    // The ratio that decides, as numerator and denominator.
    const bool by_width = !(cw / w < ch / h);
    const double numerator = by_width ? cw : ch, denominator = by_width ? w : h;
    TextureDesc desc = destination;
    desc.width = scaled_side(destination.width, numerator, denominator, limit.width);
    desc.height = scaled_side(destination.height, numerator, denominator, limit.height);
    desc.pixel_format = working_pixel_format;
    desc.mem_flags = 8;
    return desc;
}

float scan_grain_size(const states::Grain& grain, std::size_t width, std::size_t height) {
    // The larger ratio to a 1920 x 1080 frame: 3840 x 2160 gives 2, and a normalized scale of 0.5
    // then gives a size of 2.4.
    const float m = std::max(float(width) / 1920.0f, float(height) / 1080.0f);
    return m * normalized_scale(grain) * 2.4f;
}

StageRecord::StageRecord(const State& state)
    : state(state),
      canvas(checked_canvas(state.grain_options.canvas_size)),
      options(derive_options(state.grain_options)) {}

void StageRecord::set_state(const State& new_state) {
    state = new_state;
    options = derive_options(state.grain_options);
}

float StageRecord::canvas_ratio(const std::shared_ptr<TextureHolder>& destination) const {
    if (!destination) return 1.0f;
    // Qualified because this member hides the free function of the same name.
    return grain::canvas_ratio(canvas, destination->get_width(), destination->get_height());
}

}  // namespace velotone::grain
