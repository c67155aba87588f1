#pragma once

// One film gate format: its picture window, its gate shapes and perforation
// variants with their scans, and the operations that fit the picture and the
// scans to a frame.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/texture_desc.h"
#include "states/math.h"
#include "states/overscan.h"
#include "states/patch_state.h"

namespace velotone {

// One image set: each element holds one complete PNG file.
using GateImageSet = std::vector<std::vector<uint8_t>>;

// One layer of a gate format: a gate shape or a perforation variant.
struct OverscanLayerDefinition {
    states::PatchState state;              // enabled, name (the label), id and the value block
    const GateImageSet* images = nullptr;  // never null in the table; not owned
    uint8_t left_perforations = 1;
    uint8_t right_perforations = 1;
    float parameter = 0.0f;  // carried with the layer
};

// Where the picture sits in the gate images: their size and the corners of
// the axis-aligned picture window, in pixels from the top-left corner.
struct GateGeometry {
    math::float2 size;
    math::float2 top_left;
    math::float2 bottom_left;
    math::float2 bottom_right;
    math::float2 top_right;

    // (R - L, B - T): the window in gate-image pixels.
    math::float2 window_size() const;
    // ((R + L) / 2 / W, (B + T) / 2 / H): the window centre as fractions of the image.
    math::float2 window_center() const;
};

struct OverscanBundleDefinition {
    std::string id;
    std::string name;
    std::vector<int> tags;
    float aspect = 1.0f;
    GateGeometry geometry;
    std::vector<OverscanLayerDefinition> shapes;          // Neat Normal, Neat Sharp, Neat Rounded, OFF
    std::array<OverscanLayerDefinition, 2> perforations;  // for perforation modes 0 and 1
    float exposure_offset = 0.0f;

    // The first gate shape whose id is `id`, byte for byte. Throws
    // std::runtime_error "Velotone error: Gate <id> not found: " otherwise.
    const OverscanLayerDefinition& find_shape(const std::string& id) const;

    // The scale at which picture P covers the window when the gate images
    // are fitted to P's width, Q being P with the window's size; grows with
    // the window's distance from the image centre:
    //   k = P.w / Q.w, fit = max(P.w / (wx k), P.h / (wy k)),
    //   off = max(sqrt|cx - 0.5| + 1, sqrt|cy - 0.5| + 1), result off * fit.
    float fit_scale(const TextureDesc& p, const TextureDesc& q) const;
    // The overscan scale setting mapped onto [1, fit_scale(p, q)].
    float zoom_scale(const states::OverscanSettings& overscan, const TextureDesc& p, const TextureDesc& q) const;
    // The lens zoom setting mapped inverted onto [1, x], x = min(r, 1 / r)
    // for r = fit_scale(p, q) > 0, else 1: 1 at the setting's maximum.
    float lens_zoom_scale(const states::OverscanSettings& overscan, const TextureDesc& p, const TextureDesc& q) const;
    // The size to which a decoded scan `image` is resampled for `target`: a
    // copy of `image` with a new width and height. A perforation strip takes
    // the target's height and keeps its aspect; a gate image spans the
    // target's width times zoom_scale(overscan, target, image).
    TextureDesc tile_desc(const states::OverscanSettings& overscan, const TextureDesc& target, const TextureDesc& image,
                          bool perforation) const;
};

}  // namespace velotone
