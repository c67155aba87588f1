#include "stages/overscan/gate_definition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/error.h"
#include "states/ranged_value.h"

namespace velotone {
namespace {

// Sizes enter the arithmetic as single-precision floats.
float to_float(std::size_t size) { return static_cast<float>(size); }

// Rounds down to a size. Not-a-number, negative and infinite values, which a
// zero-sized description produces, give 0 rather than an undefined conversion.
std::size_t to_size(float value) {
    if (!std::isfinite(value) || value < 0.0f || value >= static_cast<float>(std::numeric_limits<std::size_t>::max())) {
        return 0;
    }
    return static_cast<std::size_t>(std::floor(value));
}

}  // namespace

math::float2 GateGeometry::window_size() const { return {top_right(0) - top_left(0), bottom_left(1) - top_left(1)}; }

math::float2 GateGeometry::window_center() const {
    return {(top_right(0) + top_left(0)) * 0.5f / size(0), (bottom_left(1) + top_left(1)) * 0.5f / size(1)};
}

const OverscanLayerDefinition& OverscanBundleDefinition::find_shape(const std::string& shape_id) const {
    const auto found = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const OverscanLayerDefinition& shape) { return shape.state.id == shape_id; });
    if (found == shapes.end()) {
        throw std::runtime_error(Error(602, error_message_format("Gate %s not found: ", shape_id.c_str())).message());
    }
    return *found;
}

float OverscanBundleDefinition::fit_scale(const TextureDesc& p, const TextureDesc& q) const {
    const float k = to_float(p.width) / to_float(q.width);
    const math::float2 window = geometry.window_size();
    const float fit = std::max(to_float(p.width) / (window(0) * k), to_float(p.height) / (window(1) * k));
    const math::float2 centre = geometry.window_center();
    const float off =
        std::max(std::sqrt(std::abs(centre(0) - 0.5f)) + 1.0f, std::sqrt(std::abs(centre(1) - 0.5f)) + 1.0f);
    return off * fit;
}

float OverscanBundleDefinition::zoom_scale(const states::OverscanSettings& overscan, const TextureDesc& p,
                                           const TextureDesc& q) const {
    const states::RangedValue& scale = overscan.scale;
    const states::RangedValue range{scale.value, scale.min, scale.max, 1.0f, fit_scale(p, q)};
    return map_param_range(range);
}

float OverscanBundleDefinition::lens_zoom_scale(const states::OverscanSettings& overscan, const TextureDesc& p,
                                                const TextureDesc& q) const {
    const states::RangedValue& lens_zoom = overscan.lens_zoom;
    const float r = fit_scale(p, q);
    const float x = r > 0.0f ? std::min(r, 1.0f / r) : 1.0f;
    const states::RangedValue range{lens_zoom.value, lens_zoom.min, lens_zoom.max, 1.0f, x};
    return map_param_range(range, true);
}

TextureDesc OverscanBundleDefinition::tile_desc(const states::OverscanSettings& overscan, const TextureDesc& target,
                                                const TextureDesc& image, bool perforation) const {
    TextureDesc desc = image;
    if (perforation) {
        desc.width = to_size(to_float(target.height) / to_float(image.height) * to_float(image.width));
        desc.height = target.height;
    } else {
        const float zoom = zoom_scale(overscan, target, image);
        desc.height = to_size(to_float(target.width) / to_float(image.width) * to_float(image.height) * zoom);
        desc.width = to_size(to_float(target.width) * zoom);
    }
    return desc;
}

}  // namespace velotone
