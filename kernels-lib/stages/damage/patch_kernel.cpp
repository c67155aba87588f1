// The patch kernels of film damage: up to four dust, hair or scratch
// pictures drawn over the frame in one pass.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "stages/damage/patch_arguments.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/pixel_lanes.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/sampling.h"
#include "support/scratch.h"

namespace velotone::kernels::damage {
namespace {

using namespace velotone::cpu::abi;
using impl::PatchPlacement;
namespace pa = args::patch;

constexpr float pi = 3.14159265358979f;

// One patch as a pass draws it: the frame-to-texture mapping and the
// rectangle of frame pixels it can touch.
struct Patch {
    const TextureView* texture = nullptr;
    PatchPlacement placement;
    float centre_x = 0, centre_y = 0;             // frame pixels
    float cos_a = 1, sin_a = 0;                   // turn of the patch
    float inverse_width = 0, inverse_height = 0;  // 1 / size in frame pixels
    float inverse[9] = {};                        // displaced square -> texture, column by column
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;       // touched pixels [x0, x1) x [y0, y1)
};

bool finite_positive(float v) { return std::isfinite(v) && v > 0.0f; }

// The inverse of a 3 x 3 matrix stored column by column; false when it is
// singular or not finite.
bool invert(const float m[9], float out[9]) {
    auto at = [m](int r, int c) { return m[3 * c + r]; };
    const float c00 = at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
    const float c01 = at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2);
    const float c02 = at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0);
    const float det = at(0, 0) * c00 + at(0, 1) * c01 + at(0, 2) * c02;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const float k = 1.0f / det;
    // out(r, c) = cofactor(c, r) / det.
    out[0] = c00 * k;
    out[1] = c01 * k;
    out[2] = c02 * k;
    out[3] = (at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2)) * k;
    out[4] = (at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0)) * k;
    out[5] = (at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1)) * k;
    out[6] = (at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1)) * k;
    out[7] = (at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2)) * k;
    out[8] = (at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0)) * k;
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(out[i])) return false;
    return true;
}

// Sets up patch i of the pass over a destination of `width` x `height`;
// false when it draws nothing (no texture, no placement, empty size, a
// degenerate perspective).
bool make_patch(const Arguments& a, int i, uint32_t width, uint32_t height, Patch& p) {
    p.texture = &texture(a, pa::patch(i));
    const Span<PatchPlacement> placements = buffer(a, pa::placement(i));
    if (!p.texture->data || placements.size == 0) return false;
    std::memcpy(&p.placement, placements.data, sizeof(PatchPlacement));
    const PatchPlacement& q = p.placement;
    const float w = float(p.texture->width) * q.scale[0], h = float(p.texture->height) * q.scale[1];
    if (!finite_positive(w) || !finite_positive(h) || !std::isfinite(q.position[0]) || !std::isfinite(q.position[1]))
        return false;
    if (!(q.opacity > 0.0f)) return false;
    if (!invert(q.matrix, p.inverse)) return false;
    const float angle = std::isfinite(q.rotation) ? pi * q.rotation : 0.0f;
    p.cos_a = std::cos(angle);
    p.sin_a = std::sin(angle);
    p.centre_x = q.position[0] * float(width);
    p.centre_y = q.position[1] * float(height);
    p.inverse_width = 1.0f / w;
    p.inverse_height = 1.0f / h;
    // The displaced corners of the unit square, turned and placed.
    float lx = INFINITY, hx = -INFINITY, ly = INFINITY, hy = -INFINITY;
    for (int corner = 0; corner < 4; ++corner) {
        const float u = float(corner & 1), v = float(corner >> 1);
        const float* m = q.matrix;
        const float z = m[2] * u + m[5] * v + m[8];
        if (!(std::fabs(z) > 1e-6f)) return false;
        const float sx = ((m[0] * u + m[3] * v + m[6]) / z - 0.5f) * w;
        const float sy = ((m[1] * u + m[4] * v + m[7]) / z - 0.5f) * h;
        const float fx = p.centre_x + p.cos_a * sx - p.sin_a * sy;
        const float fy = p.centre_y + p.sin_a * sx + p.cos_a * sy;
        lx = std::min(lx, fx), hx = std::max(hx, fx), ly = std::min(ly, fy), hy = std::max(hy, fy);
    }
    if (!(std::isfinite(lx) && std::isfinite(hx) && std::isfinite(ly) && std::isfinite(hy))) return false;
    p.x0 = std::clamp<int64_t>(int64_t(std::floor(lx)) - 1, 0, width);
    p.x1 = std::clamp<int64_t>(int64_t(std::ceil(hx)) + 2, 0, width);
    p.y0 = std::clamp<int64_t>(int64_t(std::floor(ly)) - 1, 0, height);
    p.y1 = std::clamp<int64_t>(int64_t(std::ceil(hy)) + 2, 0, height);
    return p.x0 < p.x1 && p.y0 < p.y1;
}

// Texel readers of the patch textures, coordinates clamped to the edge, with
// read_pixel's values as four lanes: 8-bit normalised texels as byte / 255,
// float texels as they are, any other format through read_pixel.
struct Unorm8Texels {
    const TextureView& t;
    PixelLanes operator()(int64_t x, int64_t y) const {
        const uint8_t* b =
            row_pointer<uint8_t>(t, clamp_coordinate(y, t.height)) + 4 * std::size_t(clamp_coordinate(x, t.width));
        return PixelLanes{float(b[0]), float(b[1]), float(b[2]), float(b[3])} / 255.0f;
    }
};
struct FloatTexels {
    const TextureView& t;
    PixelLanes operator()(int64_t x, int64_t y) const {
        return load_lanes4(row_pointer<float>(t, clamp_coordinate(y, t.height)) +
                           4 * std::size_t(clamp_coordinate(x, t.width)));
    }
};
struct AnyTexels {
    const TextureView& t;
    PixelLanes operator()(int64_t x, int64_t y) const {
        const float4 v = read_pixel(t, x, y);
        return PixelLanes{v.x, v.y, v.z, v.w};
    }
};

// sample_bilinear(t, u, v) through a texel reader.
template <class Texels>
PixelLanes bilinear(const TextureView& t, const Texels& texel, float u, float v) {
    const float fx = u * float(t.width) - 0.5f;
    const float fy = v * float(t.height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float ax = fx - x0f, ay = fy - y0f;
    const int64_t x0 = int64_t(x0f), y0 = int64_t(y0f);
    const PixelLanes p00 = texel(x0, y0), p10 = texel(x0 + 1, y0);
    const PixelLanes p01 = texel(x0, y0 + 1), p11 = texel(x0 + 1, y0 + 1);
    const PixelLanes top = p00 + (p10 - p00) * ax;
    const PixelLanes bottom = p01 + (p11 - p01) * ax;
    return top + (bottom - top) * ay;
}

// The patch's coverage at the centre of frame pixel (x, y): the mean of its
// texture's colour times alpha, sampled bilinearly where the pixel falls in
// the patch's texture; 0 outside it.
template <class Texels>
float coverage(const Patch& p, const Texels& texel, uint32_t x, uint32_t y) {
    const float dx = float(x) + 0.5f - p.centre_x, dy = float(y) + 0.5f - p.centre_y;
    // Into the patch's frame: turned back, then in patch sizes about the centre.
    const float qx = (p.cos_a * dx + p.sin_a * dy) * p.inverse_width + 0.5f;
    const float qy = (-p.sin_a * dx + p.cos_a * dy) * p.inverse_height + 0.5f;
    const float* m = p.inverse;
    const float z = m[2] * qx + m[5] * qy + m[8];
    if (!(z > 1e-6f) && !(z < -1e-6f)) return 0.0f;
    float u = (m[0] * qx + m[3] * qy + m[6]) / z, v = (m[1] * qx + m[4] * qy + m[7]) / z;
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return 0.0f;
    if (p.placement.mirror_1) u = 1.0f - u;
    if (p.placement.mirror_2) v = 1.0f - v;
    const PixelLanes t = bilinear(*p.texture, texel, u, v);
    return (t[0] + t[1] + t[2]) * (1.0f / 3.0f) * t[3];
}

// Draws one patch over a pixel: k = clamp(opacity * coverage, 0, 1); a
// negative patch lightens, c + k (1 - c), as dirt on a negative prints; a
// positive one darkens, c (1 - k). Then the chroma under the mark is kept in
// proportion to the chromaticity: the result's distance from its own luma
// is scaled by 1 - k (1 - chromaticity). Alpha is kept.
void mark(float* pixel, float k, bool negative, float chromaticity) {
    float c[3];
    for (int i = 0; i < 3; ++i) c[i] = negative ? pixel[i] + k * (1.0f - pixel[i]) : pixel[i] * (1.0f - k);
    const float luma = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    const float keep = 1.0f - k * (1.0f - std::clamp(chromaticity, 0.0f, 1.0f));
    for (int i = 0; i < 3; ++i) pixel[i] = luma + (c[i] - luma) * keep;
}

// The picture mask of a frame of width x height (red channel, 1 inside the
// picture, 0 over the gate): the mask's own pixel when it has the frame's
// size, else sampled bilinearly at the pixel centre; a 1 x 1 mask is its one
// value and a missing one is 1 (the whole frame is picture).
struct PictureMask {
    PictureMask(const TextureView& mask, uint32_t width, uint32_t height)
        : t(mask), width(width), height(height), same_size(mask.width == width && mask.height == height) {
        constant = !mask.data || (mask.width == 1 && mask.height == 1);
        if (constant) value = mask.data ? read_pixel(mask, 0, 0).x : 1.0f;
    }
    float operator()(uint32_t x, uint32_t y, uint32_t z) const {
        if (constant) return value;
        if (same_size) return read_pixel(t, x, y, z).x;
        return sample_bilinear(t, pixel_centre(x, width), pixel_centre(y, height), z).x;
    }

    const TextureView& t;
    uint32_t width, height;
    bool same_size;
    bool constant = true;
    float value = 1.0f;
};

// Draws patch p over its pixels of row y (RGBA floats, `width` pixels),
// its coverage weighted by the picture mask m:
// k = clamp(opacity * coverage * m, 0, 1).
template <class Texels>
void draw(const Patch& p, const Texels& texel, const PictureMask& mask, float* row, uint32_t y, uint32_t z,
          uint32_t width) {
    for (int64_t x = p.x0; x < std::min<int64_t>(p.x1, width); ++x) {
        const float c = coverage(p, texel, uint32_t(x), y);
        if (!(c > 0.0f)) continue;
        const float k = std::clamp(p.placement.opacity * c * mask(uint32_t(x), y, z), 0.0f, 1.0f);
        if (k > 0.0f) mark(row + 4 * x, k, p.placement.negative != 0, p.placement.chromaticity);
    }
}

// dst = src with patches 0 to n - 1 drawn over it in turn (mark above, k
// from the placement's opacity, the patch's coverage and the picture mask,
// so that no patch lands on the gate). Patch i: its
// texture and its placement: centre at position * frame size, texel size
// scale frame pixels, turned by pi * rotation, the unit square of the
// texture taken through the perspective matrix, mirrored by the flags.
// Rows and columns no patch touches are copied, and skipped entirely when
// the destination is the source.
// Arguments: stages/damage/patch_arguments.h.
template <int n>
void patch_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, pa::source);
    const TextureView& dst = texture(a, pa::destination);
    if (!src.data || !dst.data) return;
    const bool in_place = src.data == dst.data;
    const uint32_t width = columns(a, dst);
    const PictureMask mask(texture(a, pa::overlay(n)), dst.width, dst.height);
    Patch patches[n];
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (make_patch(a, i, dst.width, dst.height, patches[count])) ++count;
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        bool touched = false;
        for (int i = 0; i < count; ++i) touched |= y >= patches[i].y0 && y < patches[i].y1;
        if (!touched && in_place) return;
        if (!touched) {
            if (src.format == dst.format && src.width >= width) {
                std::memcpy(row_pointer<std::byte>(dst, y, z), row_pointer<std::byte>(src, y, z),
                            std::size_t(width) * bytes_per_pixel(dst.format));
            } else {
                store_row(dst, y, z, float_row(src, y, z, row, width), width);
            }
            return;
        }
        // Float rows are drawn on in the destination's own memory.
        float* d = dst.format == PixelFormat::rgba32float ? row_pointer<float>(dst, y, z) : row;
        if (d == row || !in_place) load_row(src, y, z, d, width);
        for (int i = 0; i < count; ++i) {
            const Patch& p = patches[i];
            if (y < p.y0 || y >= p.y1) continue;
            switch (p.texture->format) {
                case PixelFormat::rgba8unorm:
                    draw(p, Unorm8Texels{*p.texture}, mask, d, y, z, width);
                    break;
                case PixelFormat::rgba32float:
                    draw(p, FloatTexels{*p.texture}, mask, d, y, z, width);
                    break;
                default:
                    draw(p, AnyTexels{*p.texture}, mask, d, y, z, width);
                    break;
            }
        }
        if (d == row) store_row(dst, y, z, row, width);
    });
}

#define VELOTONE_PATCH_ARGUMENTS(i) \
    texture_argument("patch", pa::patch(i), Access::read), buffer_argument("placement", pa::placement(i))
#define VELOTONE_PASS_ARGUMENTS                           \
    texture_argument("source", pa::source, Access::read), \
        texture_argument("destination", pa::destination, Access::write)

}  // namespace

VELOTONE_KERNEL(pa::kernels[0], patch_rows<1>, reads_own_pixel_only, VELOTONE_PASS_ARGUMENTS,
                VELOTONE_PATCH_ARGUMENTS(0), optional_texture_argument("overlay", pa::overlay(1)));
VELOTONE_KERNEL(pa::kernels[1], patch_rows<2>, reads_own_pixel_only, VELOTONE_PASS_ARGUMENTS,
                VELOTONE_PATCH_ARGUMENTS(0), VELOTONE_PATCH_ARGUMENTS(1),
                optional_texture_argument("overlay", pa::overlay(2)));
VELOTONE_KERNEL(pa::kernels[2], patch_rows<3>, reads_own_pixel_only, VELOTONE_PASS_ARGUMENTS,
                VELOTONE_PATCH_ARGUMENTS(0), VELOTONE_PATCH_ARGUMENTS(1), VELOTONE_PATCH_ARGUMENTS(2),
                optional_texture_argument("overlay", pa::overlay(3)));
VELOTONE_KERNEL(pa::kernels[3], patch_rows<4>, reads_own_pixel_only, VELOTONE_PASS_ARGUMENTS,
                VELOTONE_PATCH_ARGUMENTS(0), VELOTONE_PATCH_ARGUMENTS(1), VELOTONE_PATCH_ARGUMENTS(2),
                VELOTONE_PATCH_ARGUMENTS(3), optional_texture_argument("overlay", pa::overlay(4)));

}  // namespace velotone::kernels::damage
