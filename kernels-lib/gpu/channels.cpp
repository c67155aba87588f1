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

    // out[x] = the plane (or texture) value of in[stride x], for n values;
    // in and out may be one row (stride 1).
    void operator()(const float* in, std::size_t stride, float* out, uint32_t n) const {
        if (clamp_unit) return values<true>(in, stride, out, n);
        values<false>(in, stride, out, n);
    }

private:
    // The choices made once for the row, so that the loops are vector code.
    template <bool clamp>
    void values(const float* in, std::size_t stride, float* out, uint32_t n) const {
        const auto clamped = [](float x) { return clamp ? std::clamp(x, 0.0f, 1.0f) : x; };
        const float range = a != 0.0f ? a : 1.0f;
        if (direction == 0) {
            for (uint32_t x = 0; x < n; ++x) out[x] = clamped(b * in[stride * x] / range);
        } else if (direction == 1 && b != 0.0f) {
            for (uint32_t x = 0; x < n; ++x) out[x] = range * clamped(in[stride * x]) / b;
        } else {
            for (uint32_t x = 0; x < n; ++x) out[x] = clamped(in[stride * x]);
        }
    }
};

// The plane arguments at a kernel's plane slots: plane, width, height,
// channel, then the encoding (a, b, c, direction; type 0 is the only one).
struct PlaneArguments {
    Span<float> plane;
    int32_t width, height, channel;
    Encoding encode;

    PlaneArguments(const Arguments& a, const ch::PlaneSlots& s)
        : plane(buffer(a, s.plane)),
          width(value(a, s.width)),
          height(value(a, s.height)),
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
    const AxisTable& across =
        cached_axis(pw <= int32_t(src.width) ? Filter::box : Filter::bilinear, src.width, uint32_t(pw));
    const AxisTable& down =
        cached_axis(ph <= int32_t(src.height) ? Filter::box : Filter::bilinear, src.height, uint32_t(ph));
    RowScratch scratch(src.width);
    float* rgba = thread_scratch(5, 4 * std::size_t(pw));
    const uint32_t width = std::min<uint32_t>(a.grid.width, uint32_t(pw));
    const bool half_source = same_size && src.format == PixelFormat::rgba16float;
    uint16_t* halves = reinterpret_cast<uint16_t*>(thread_scratch(4, std::size_t(pw)));
    for (uint32_t r = begin; r < end; ++r) {
        const uint32_t y = r % std::max(a.grid.height, 1u);
        if (r >= a.grid.height || y >= uint32_t(ph)) continue;
        float* out = plane.data + std::size_t(y) * pw;
        if (half_source) {
            // The channel alone becomes floats, in the plane row itself.
            const uint16_t* row = row_pointer<uint16_t>(src, y, 0);
            for (uint32_t x = 0; x < width; ++x) halves[x] = row[4 * std::size_t(x) + channel];
            half_to_float_row(halves, out, width);
            encode(out, 1, out, width);
            continue;
        }
        const float* row = same_size ? float_row(src, y, 0, rgba, width) : rgba;
        if (!same_size) resample_row(src, across, down, y, 0, scratch, rgba, width);
        encode(row + channel, 4, out, width);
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
    float* encoded = thread_scratch(6, std::size_t(width));
    uint16_t* halves = reinterpret_cast<uint16_t*>(thread_scratch(7, std::size_t(width)));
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
        if (same_size) {
            encode(values, 1, encoded, width);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const int* index = &across.index[std::size_t(x) * across.taps];
                const float* weight = &across.weight[std::size_t(x) * across.taps];
                encoded[x] = weight[0] * values[index[0]] + weight[1] * values[index[1]];
            }
            encode(encoded, 1, encoded, width);
        }
        // The channel alone is written: in place in a float or half-float
        // destination, through a whole row for the other formats.
        if (direct) {
            float* row = row_pointer<float>(dst, y, z);
            for (uint32_t x = 0; x < width; ++x) row[4 * std::size_t(x) + channel] = encoded[x];
        } else if (dst.format == PixelFormat::rgba16float) {
            float_to_half_row(encoded, halves, width);
            uint16_t* row = row_pointer<uint16_t>(dst, y, z);
            for (uint32_t x = 0; x < width; ++x) row[4 * std::size_t(x) + channel] = halves[x];
        } else {
            load_row(dst, y, z, scratch_row, width);
            for (uint32_t x = 0; x < width; ++x) scratch_row[4 * std::size_t(x) + channel] = encoded[x];
            store_row(dst, y, z, scratch_row, width);
        }
    });
}

}  // namespace

// The plane arguments of a kernel's list; the split writes its plane, the
// merge reads it.
#define VELOTONE_PLANE_ARGUMENTS(SLOTS, ACCESS)                                                   \
    buffer_argument("plane", SLOTS.plane, ACCESS), value_argument("width", SLOTS.width),          \
        value_argument("height", SLOTS.height), value_argument("channel", SLOTS.channel),         \
        value_argument("a", SLOTS.a), value_argument("b", SLOTS.b), value_argument("c", SLOTS.c), \
        value_argument("direction", SLOTS.direction), value_argument("type", SLOTS.type)

VELOTONE_KERNEL(ch::split::kernel, image_to_one_channel_rows, no_flags,
                texture_argument("source", ch::split::source, Access::read),
                VELOTONE_PLANE_ARGUMENTS(ch::split::plane, Access::write));
VELOTONE_KERNEL(ch::merge::kernel, one_channel_to_image_rows, reads_own_pixel_only,
                texture_argument("source", ch::merge::source, Access::read),
                texture_argument("destination", ch::merge::destination, Access::write),
                VELOTONE_PLANE_ARGUMENTS(ch::merge::plane, Access::read));

}  // namespace velotone::kernels
