// The halation-bloom mixer: both effects from one source, added together.
#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "stages/optics/halation_bloom_mixer_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/tone.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace mixer = args::halation_bloom_mixer;

// A layer's values decoded to linear light: float values through the
// decoding itself, half values (the layers' own format) through a table of
// every half's decoded value.
struct FloatLayer {
    const float* __restrict values;
    VELOTONE_ALWAYS_INLINE float operator[](std::size_t i) const { return chain_to_linear(values[i]); }
};
struct HalfLayer {
    const uint16_t* __restrict values;
    const float* __restrict decoded;
    VELOTONE_ALWAYS_INLINE float operator[](std::size_t i) const { return decoded[values[i]]; }
};

// decoded[h] = chain_to_linear(the half h) for every half h (in the same
// vector code as the decoding of float values, so each half decodes to the
// same bits either way).
VELOTONE_VECTOR_CLONES void decode_all(const float* __restrict halves, float* __restrict decoded, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) decoded[i] = chain_to_linear(halves[i]);
}

const float* decoded_halves() {
    static const std::vector<float> table = [] {
        std::vector<uint16_t> bits(65536);
        std::vector<float> halves(bits.size()), decoded(bits.size());
        for (std::size_t h = 0; h < bits.size(); ++h) bits[h] = uint16_t(h);
        half_to_float_row(bits.data(), halves.data(), bits.size());
        decode_all(halves.data(), decoded.data(), bits.size());
        return decoded;
    }();
    return table.data();
}

// The linear light the layers add to value i: the bloom layer decoded plus
// the halation layer decoded less the source rounded to half precision and
// decoded (each only when added); alpha adds nothing.
template <bool with_bloom, bool with_halation, typename Layer>
VELOTONE_ALWAYS_INLINE float light_added(const Layer& bloom, const Layer& halation, const Layer& rounded_source,
                                         std::size_t i) {
    float sum = 0.0f;
    if constexpr (with_bloom) sum += bloom[i];
    if constexpr (with_halation) sum += halation[i] - rounded_source[i];
    return (i & 3) == 3 ? 0.0f : sum;
}

// The light the layers add, over n floats.
template <bool with_bloom, bool with_halation, typename Layer>
VELOTONE_VECTOR_CLONES void layers_light(Layer bloom, Layer halation, Layer rounded_source, float* __restrict added,
                                         std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        added[i] = light_added<with_bloom, with_halation>(bloom, halation, rounded_source, i);
}

// The light both layers add, over n floats. Each stage rolled its light
// into the picture's headroom h = max(1 - max(decode(src)), 0) on its own,
// so the two are screened within the headroom rather than summed past it:
//   added = B + H - B H / m,  m = max(h, B, H)
// per channel (B + H where either is 0, nearly so where both are faint;
// never past white where both are within the headroom); alpha adds
// nothing.
template <typename Layer>
VELOTONE_VECTOR_CLONES void screened_layers_light(Layer bloom, Layer halation, Layer rounded_source,
                                                  float* __restrict added, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 4) {
        const float source[3] = {rounded_source[i], rounded_source[i + 1], rounded_source[i + 2]};
        const float headroom = std::max(1.0f - std::max({source[0], source[1], source[2]}), 0.0f);
        for (std::size_t c = 0; c < 3; ++c) {
            const float b = bloom[i + c], h = halation[i + c] - source[c];
            const float m = std::max({headroom, b, h, 1e-30f});
            added[i + c] = b + h - b * h / m;
        }
        added[i + 3] = 0.0f;
    }
}

// The layers' light by [bloom added][halation added].
template <typename Layer>
struct Light {
    static constexpr decltype(&layers_light<true, true, Layer>) rows[2][2] = {
        {layers_light<false, false, Layer>, layers_light<false, true, Layer>},
        {layers_light<true, false, Layer>, screened_layers_light<Layer>}};
};

// In linear light (the chain's encoded values decoded): with
// H = halation layer - src (the halo the halation stage added; src is
// rounded to the layer's half precision first, so nothing added gives
// exactly nothing) and B = the bloom layer (the bloom alone), each only
// when its tool was rendered:
//   out = encode(decode(src) + A)  (src itself where nothing is added),
// A = H or B, or with both B + H - B H / max(h, B, H) within the
// headroom h (screened_layers_light),
// or, when either mask view is on, the viewed effects alone on black
// (B when the bloom view is on, plus H when the halation view is on).
// Alpha is the source's.
// Arguments: stages/optics/halation_bloom_mixer_arguments.h.
void halation_bloom_mixer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, mixer::source);
    const TextureView& dst = texture(a, mixer::destination);
    const TextureView& bloom = texture(a, mixer::bloom_layer);
    const TextureView& halation = texture(a, mixer::halation_layer);
    const bool with_bloom = value(a, mixer::bloom_enabled) != 0 && bloom.data;
    const bool with_halation = value(a, mixer::halation_enabled) != 0 && halation.data;
    const bool bloom_view = value(a, mixer::bloom_view) != 0, halation_view = value(a, mixer::halation_view) != 0;
    const bool view = bloom_view || halation_view;
    const bool add_bloom = with_bloom && (!view || bloom_view);
    const bool add_halation = with_halation && (!view || halation_view);
    const uint32_t width = columns(a, dst);
    const std::size_t n = 4 * std::size_t(width);
    // Half layers (as the host makes them) decode through the table.
    const auto half_layer = [&](const TextureView& t) {
        return t.format == PixelFormat::rgba16float && t.width >= width && t.height >= dst.height &&
               std::max(t.depth, 1u) >= std::max(dst.depth, 1u);
    };
    const bool halves = (!add_bloom || half_layer(bloom)) && (!add_halation || half_layer(halation));
    const float* decoded = halves ? decoded_halves() : nullptr;
    float* source_row = thread_scratch(0, n);
    float* out = thread_scratch(6, n);
    float* bloom_row = thread_scratch(1, n);
    float* halation_row = thread_scratch(2, n);
    float* added = thread_scratch(3, n);
    float* rounded = thread_scratch(4, n);
    uint16_t* rounded_halves = reinterpret_cast<uint16_t*>(thread_scratch(5, n / 2));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* in = float_row(src, y, z, source_row, width);
        if (add_halation) float_to_half_row(in, rounded_halves, n);
        if (halves) {
            const auto layer = [&](bool added_layer, const TextureView& t) {
                return HalfLayer{added_layer ? row_pointer<uint16_t>(t, y, z) : nullptr, decoded};
            };
            Light<HalfLayer>::rows[add_bloom][add_halation](layer(add_bloom, bloom), layer(add_halation, halation),
                                                            HalfLayer{rounded_halves, decoded}, added, n);
        } else {
            if (add_halation) half_to_float_row(rounded_halves, rounded, n);
            const FloatLayer b{add_bloom ? float_row(bloom, y, z, bloom_row, width) : nullptr};
            const FloatLayer h{add_halation ? float_row(halation, y, z, halation_row, width) : nullptr};
            Light<FloatLayer>::rows[add_bloom][add_halation](b, h, FloatLayer{rounded}, added, n);
        }
        if (view)
            show_linear_light(added, in, out, width);
        else
            add_linear_light(added, in, out, width);
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(mixer::kernel, halation_bloom_mixer_rows, reads_own_pixel_only,
                texture_argument("source", mixer::source, Access::read),
                texture_argument("destination", mixer::destination, Access::write),
                texture_argument("bloom", mixer::bloom_layer, Access::read),
                optional_texture_argument("halation", mixer::halation_layer),
                value_argument("bloom_enabled", mixer::bloom_enabled),
                value_argument("halation_enabled", mixer::halation_enabled),
                value_argument("bloom_view", mixer::bloom_view), value_argument("halation_view", mixer::halation_view));

}  // namespace velotone::kernels
