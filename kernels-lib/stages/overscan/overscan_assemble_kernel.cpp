// The gate frame of the overscan stage: the strips of a fitted gate scan put
// back together, the perforation strips laid over its sides, and the picture
// mask that goes with it.
#include <cmath>

#include "stages/overscan/overscan_assemble_arguments.h"
#include "stages/overscan/pixel_spans.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels::overscan {
namespace {

namespace oa = args::overscan_assemble;
using Options = oa::Options;

struct Strip {
    const TextureView* texture;
    uint32_t width;
    uint32_t height;
};

Strip strip(const TextureView& t) { return {&t, t.data ? t.width : 0u, t.data ? t.height : 0u}; }

// Perforation pixels p (with their alpha times `weight`) laid over gate
// pixels g, straight alpha: a = ap + ag (1 - ap),
// c = (cp ap + cg ag (1 - ap)) / a (cg where a = 0).
void lay_perforations(float* g, const float* p, float weight, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        float* gp = g + 4 * i;
        const float* pp = p + 4 * i;
        const float ap = pp[3] * weight;
        if (!(ap > 0.0f)) continue;  // a clear pixel of the strip changes nothing
        const float under = gp[3] * (1.0f - ap);
        const float a = ap + under;
        if (a > 0.0f) {
            for (int c = 0; c < 3; ++c) gp[c] = (pp[c] * ap + gp[c] * under) / a;
        }
        gp[3] = a;
    }
}

// c *= gain, a *= opacity; mask = (1 - a, 1 - a, 1 - a, 1).
VELOTONE_VECTOR_CLONES void finish(float* g, float* mask, float gain, float opacity, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        float* gp = g + 4 * i;
        float* mp = mask + 4 * i;
        gp[0] *= gain;
        gp[1] *= gain;
        gp[2] *= gain;
        gp[3] *= opacity;
        const float coverage = 1.0f - gp[3];
        mp[0] = coverage;
        mp[1] = coverage;
        mp[2] = coverage;
        mp[3] = 1.0f;
    }
}

// The destination G (W x H) is the gate scan put back together from its
// strips: the left strip (width wl) at columns [0, wl) and the right strip
// (wr) at [W - wr, W), each over the full height; between them the top
// strip (wt x ht) centred at rows [0, ht) and the bottom strip (wb x hb)
// centred at rows [H - hb, H); the source pixel where no strip lies (the
// middle of the picture window). Over its sides lie the perforation strips,
// their alpha times the weights: the left one from column 0, the right one
// from column round(w10 W), straight-alpha "over" (lay_perforations). Then
// rgb *= 2^(w14 / 2.2), an exposure of w14 stops of linear light in the
// working encoding, and a *= w16. The mask is the picture's coverage:
// (1 - a, 1 - a, 1 - a, 1). Reads outside a strip are clamped to its edge;
// writes are clipped to the destination and the mask. Source and
// destination may be one texture. The words w10 (right perforation start),
// w12 and w13 (perforation weights), w14 (exposure) and w16 (opacity) are
// the option block's. Arguments: stages/overscan/overscan_assemble_arguments.h.
void assemble_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, oa::source);
    const TextureView& dst = texture(a, oa::destination);
    const TextureView& mask = texture(a, oa::mask);
    if (!dst.data) return;
    // The words bound, over the host's template where fewer are bound.
    Options w;
    const Span<float> options = buffer(a, oa::options);
    for (std::size_t i = 0; i < std::min(options.size, Options::word_count); ++i) w.words[i] = options[i];

    const uint32_t width = columns(a, dst);
    const int64_t height = dst.height;
    const Strip left = strip(texture(a, oa::left)), right = strip(texture(a, oa::right));
    const Strip top = strip(texture(a, oa::top)), bottom = strip(texture(a, oa::bottom));
    const Strip left_perforation = strip(texture(a, oa::left_perforation));
    const Strip right_perforation = strip(texture(a, oa::right_perforation));
    const uint32_t left_end = std::min(left.width, width);
    const uint32_t right_begin = std::max<int64_t>(int64_t(width) - right.width, left_end);
    const int64_t top_x = (int64_t(width) - top.width) / 2;
    const int64_t bottom_x = (int64_t(width) - bottom.width) / 2;
    const int64_t right_perforation_x =
        std::clamp<int64_t>(std::lround(w[Options::right_perforation_start] * float(dst.width)), 0, width);
    const uint32_t left_perforation_end = std::min(left_perforation.width, width);
    const uint32_t right_perforation_end =
        uint32_t(std::min<int64_t>(right_perforation_x + right_perforation.width, width));
    const float gain = std::exp2(w[Options::exposure] / 2.2f);

    float* gate = thread_scratch(0, 4 * std::size_t(width));
    float* perforation = thread_scratch(1, 4 * std::size_t(width));
    float* coverage = thread_scratch(2, 4 * std::size_t(width));

    // Pixels [x0, x1) of gate row y from strip s, whose column 0 lies at
    // column `origin` of G and whose row 0 at row `row0`.
    const auto place = [&](const Strip& s, int64_t x0, int64_t x1, int64_t origin, int64_t y, int64_t row0,
                           uint32_t z) {
        if (x1 > x0) load_clamped_span(*s.texture, x0 - origin, y - row0, z, gate + 4 * x0, uint32_t(x1 - x0));
    };
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        place(left, 0, left_end, 0, y, 0, z);
        place(right, right_begin, width, int64_t(width) - right.width, y, 0, z);
        // The middle: the top or bottom strip where one lies, else the source.
        const Strip* edge = nullptr;
        int64_t edge_x = 0, edge_y = 0;
        if (int64_t(y) < int64_t(top.height)) {
            edge = &top, edge_x = top_x;
        } else if (int64_t(y) >= height - int64_t(bottom.height)) {
            edge = &bottom, edge_x = bottom_x, edge_y = height - bottom.height;
        }
        int64_t inside_begin = left_end, inside_end = left_end;
        if (edge) {
            inside_begin = std::clamp<int64_t>(edge_x, left_end, right_begin);
            inside_end = std::clamp<int64_t>(edge_x + edge->width, inside_begin, right_begin);
            place(*edge, inside_begin, inside_end, edge_x, y, edge_y, z);
        }
        const auto show_source = [&](int64_t x0, int64_t x1) {
            if (x1 > x0) load_clamped_span(src, x0, y, z, gate + 4 * x0, uint32_t(x1 - x0));
        };
        show_source(left_end, inside_begin);
        show_source(inside_end, right_begin);
        if (left_perforation_end > 0) {
            load_clamped_span(*left_perforation.texture, 0, y, z, perforation, left_perforation_end);
            lay_perforations(gate, perforation, w[Options::left_perforation_weight], left_perforation_end);
        }
        if (right_perforation_end > right_perforation_x) {
            const uint32_t n = uint32_t(right_perforation_end - right_perforation_x);
            load_clamped_span(*right_perforation.texture, 0, y, z, perforation, n);
            lay_perforations(gate + 4 * right_perforation_x, perforation, w[Options::right_perforation_weight], n);
        }
        finish(gate, coverage, gain, w[Options::opacity], width);
        store_clipped_row(dst, y, z, gate, width);
        store_clipped_row(mask, y, z, coverage, width);
    });
}

}  // namespace

VELOTONE_KERNEL(oa::kernel, assemble_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", oa::source, Access::read),
                texture_argument("destination", oa::destination, Access::write),
                optional_texture_argument("left", oa::left), optional_texture_argument("right", oa::right),
                optional_texture_argument("top", oa::top), optional_texture_argument("bottom", oa::bottom),
                optional_texture_argument("left_perforation", oa::left_perforation),
                optional_texture_argument("right_perforation", oa::right_perforation),
                texture_argument("mask", oa::mask, Access::write), buffer_argument("options", oa::options));

}  // namespace velotone::kernels::overscan
