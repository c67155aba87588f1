// Channel planes: one channel of a texture into a float plane and back.
#include <vector>

#include "gpu/channels_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

namespace ch = args::channels;

// The plane value p of a texture value v, and back (ChannelsTransform). A
// plane holds b v as a fraction of the range a (a = 0: no range, p = b v),
// so a non-zero c, which clamps the plane value to [0, 1], cuts values
// beyond the range and a blur between split and merge stays linear:
// direction 0: p = b v / a, then the clamp; direction 1: the clamp, then
// v = a p / b; direction 2: unchanged, clamped when c is non-zero.
struct Encoding {
    float a, b;
    bool clamp_unit;
    int32_t direction;

    float operator()(float v) const {
        const float range = a != 0.0f ? a : 1.0f;
        const auto clamped = [&](float x) { return clamp_unit ? std::clamp(x, 0.0f, 1.0f) : x; };
        if (direction == 0) return clamped(b * v / range);
        if (direction == 1) return b != 0.0f ? range * clamped(v) / b : clamped(v);
        return clamped(v);
    }
};

// The plane arguments at a kernel's plane slots: plane, width, height,
// channel, then the encoding (a, b, c, direction; type 0 is the only one).
struct PlaneArguments {
    Span<float> plane;
    int32_t width, height, channel;
    Encoding encode;

    PlaneArguments(const Arguments& a, const ch::PlaneSlots& s)
        : plane(buffer(a, s.plane)), width(value(a, s.width)), height(value(a, s.height)),
          channel(value(a, s.channel)),
          encode{value(a, s.a), value(a, s.b, 1.0f), value(a, s.c) != 0, value(a, s.direction, 2)} {}

    bool valid() const {
        return width > 0 && height > 0 && channel >= 0 && channel <= 3 && plane.size >= std::size_t(width) * height;
    }
};

// plane(x, y) = encode(channel i of the texture resampled to the plane size).
// Arguments: gpu/channels_arguments.h.
void image_to_one_channel_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, ch::split::source);
    const PlaneArguments p(a, ch::split::plane);
    if (!src.data || !p.valid()) return;
    const Span<float>& plane = p.plane;
    const int32_t pw = p.width, ph = p.height, channel = p.channel;
    const Encoding& encode = p.encode;
    const bool same_size = src.width == uint32_t(pw) && src.height == uint32_t(ph);
    const AxisTable& across = cached_axis(pw <= int32_t(src.width) ? Filter::box : Filter::bilinear, src.width, uint32_t(pw));
    const AxisTable& down = cached_axis(ph <= int32_t(src.height) ? Filter::box : Filter::bilinear, src.height, uint32_t(ph));
    RowScratch scratch(src.width);
    float* rgba = thread_scratch(5, 4 * std::size_t(pw));
    const uint32_t width = std::min<uint32_t>(a.grid.width, uint32_t(pw));
    for (uint32_t r = begin; r < end; ++r) {
        const uint32_t y = r % std::max(a.grid.height, 1u);
        if (r >= a.grid.height || y >= uint32_t(ph)) continue;
        const float* row = same_size ? float_row(src, y, 0, rgba, width) : rgba;
        if (!same_size) resample_row(src, across, down, y, 0, scratch, rgba, width);
        float* out = plane.data + std::size_t(y) * pw;
        for (uint32_t x = 0; x < width; ++x) out[x] = encode(row[4 * std::size_t(x) + channel]);
    }
}

// Channel i of dst(x, y) = encode(plane bilinear at the pixel's normalised
// coordinates); the other channels keep their values.
// Arguments: gpu/channels_arguments.h.
void one_channel_to_image_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = texture(a, ch::merge::destination);
    const PlaneArguments p(a, ch::merge::plane);
    if (!dst.data || !p.valid()) return;
    const Span<float>& plane = p.plane;
    const int32_t pw = p.width, ph = p.height, channel = p.channel;
    const Encoding& encode = p.encode;
    const bool same_size = dst.width == uint32_t(pw) && dst.height == uint32_t(ph);
    const AxisTable& across = cached_axis(Filter::bilinear, uint32_t(pw), dst.width);
    const AxisTable& down = cached_axis(Filter::bilinear, uint32_t(ph), dst.height);
    const uint32_t width = columns(a, dst);
    const bool direct = dst.format == PixelFormat::rgba32float;
    float* scratch_row = thread_scratch(4, 4 * std::size_t(width));
    float* vertical = thread_scratch(5, std::size_t(pw));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* values = plane.data + std::size_t(y) * pw;
        if (!same_size) {
            std::fill(vertical, vertical + pw, 0.0f);
            for (int k = 0; k < down.taps; ++k) {
                const float w = down.weight[std::size_t(y) * down.taps + k];
                if (w != 0.0f)
                    multiply_add(vertical, plane.data + std::size_t(down.index[std::size_t(y) * down.taps + k]) * pw, w,
                                 std::size_t(pw));
            }
            values = vertical;
        }
        // A float destination is changed in place; other formats go through a row.
        float* row = direct ? row_pointer<float>(dst, y, z) : scratch_row;
        if (!direct) load_row(dst, y, z, row, width);
        for (uint32_t x = 0; x < width; ++x) {
            float v;
            if (same_size) {
                v = values[x];
            } else {
                const int* index = &across.index[std::size_t(x) * across.taps];
                const float* weight = &across.weight[std::size_t(x) * across.taps];
                v = weight[0] * values[index[0]] + weight[1] * values[index[1]];
            }
            row[4 * std::size_t(x) + channel] = encode(v);
        }
        if (!direct) store_row(dst, y, z, row, width);
    });
}

}  // namespace

// The plane arguments of a kernel's list; the split writes its plane, the
// merge reads it.
#define VELOTONE_PLANE_ARGUMENTS(SLOTS, ACCESS)                                                                  \
    buffer_argument("plane", SLOTS.plane, ACCESS), value_argument("width", SLOTS.width),                 \
        value_argument("height", SLOTS.height), value_argument("channel", SLOTS.channel),                       \
        value_argument("a", SLOTS.a), value_argument("b", SLOTS.b), value_argument("c", SLOTS.c),              \
        value_argument("direction", SLOTS.direction), value_argument("type", SLOTS.type)

VELOTONE_KERNEL(ch::split::kernel, image_to_one_channel_rows, no_flags,
                texture_argument("source", ch::split::source, Access::read),
                VELOTONE_PLANE_ARGUMENTS(ch::split::plane, Access::write));
VELOTONE_KERNEL(ch::merge::kernel, one_channel_to_image_rows, reads_own_pixel_only,
                texture_argument("source", ch::merge::source, Access::read),
                texture_argument("destination", ch::merge::destination, Access::write),
                VELOTONE_PLANE_ARGUMENTS(ch::merge::plane, Access::read));

}  // namespace velotone::kernels
