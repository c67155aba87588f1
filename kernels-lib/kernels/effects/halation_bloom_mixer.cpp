// The halation-bloom mixer: both effects from one source, added together.
#include "gpu/cpu/kernel_abi.h"
#include "tone.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

// The linear light the layers add, over n floats: the bloom layer decoded
// plus the halation layer decoded less the source rounded to half precision
// and decoded (either null when not added); alpha adds nothing.
VELOTONE_VECTOR_CLONES void light_added(const float* __restrict bloom, const float* __restrict halation,
                                        const float* __restrict source, float* __restrict added, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        if (bloom) sum += chain_to_linear(bloom[i]);
        if (halation) sum += chain_to_linear(halation[i]) - chain_to_linear(half_to_float(float_to_half(source[i])));
        added[i] = (i & 3) == 3 ? 0.0f : sum;
    }
}

// In linear light (the chain's encoded values decoded): with
// H = halation layer - src (the halo the halation stage added; src is
// rounded to the layer's half precision first, so nothing added gives
// exactly nothing) and B = the bloom layer (the bloom alone), each only
// when its tool was rendered:
//   out = encode(decode(src) + H + B)  (src itself where nothing is added),
// or, when either mask view is on, the viewed effects alone on black
// (B when the bloom view is on, plus H when the halation view is on).
// Alpha is the source's.
// 0 source, 1 destination, 2 bloom layer, 3 halation layer,
// 4 bool bloom enabled, 5 bool halation enabled, 6 bool bloom view,
// 7 bool halation view.
void halation_bloom_mixer_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.textures[0];
    const TextureView& dst = a.textures[1];
    const TextureView& bloom = a.textures[2];
    const TextureView& halation = a.textures[3];
    const bool with_bloom = value<uint32_t>(a, 4) != 0 && bloom.data;
    const bool with_halation = value<uint32_t>(a, 5) != 0 && halation.data;
    const bool bloom_view = value<uint32_t>(a, 6) != 0, halation_view = value<uint32_t>(a, 7) != 0;
    const bool view = bloom_view || halation_view;
    const bool add_bloom = with_bloom && (!view || bloom_view);
    const bool add_halation = with_halation && (!view || halation_view);
    const uint32_t width = columns(a, dst);
    float* out = thread_scratch(0, 4 * std::size_t(width));
    float* bloom_row = thread_scratch(1, 4 * std::size_t(width));
    float* halation_row = thread_scratch(2, 4 * std::size_t(width));
    float* added = thread_scratch(3, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, y, z, out, width);
        if (add_bloom) load_row(bloom, y, z, bloom_row, width);
        if (add_halation) load_row(halation, y, z, halation_row, width);
        light_added(add_bloom ? bloom_row : nullptr, add_halation ? halation_row : nullptr, out, added,
                    4 * std::size_t(width));
        if (view)
            show_linear_light(added, out, width);
        else
            add_linear_light(added, out, 4 * std::size_t(width));
        store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_halation_bloom_mixer", halation_bloom_mixer_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                texture_argument("bloom", 2, Access::read), texture_argument("halation", 3, Access::read),
                buffer_argument("bloom_enabled", 4), buffer_argument("halation_enabled", 5),
                buffer_argument("bloom_view", 6), buffer_argument("halation_view", 7));

}  // namespace velotone::kernels
