#pragma once

// The tonal-weighting check both grain stages pass: three flat bands
// (shadows, midtones, highlights) rendered with a table of tonal amounts,
// the band the amounts favour showing the most grain.

#include <gtest/gtest.h>

#include <functional>

#include "stages/optics/effect_pictures.h"
#include "states/state.h"

namespace velotone::testing {

inline void expect_grain_follows_tone(const std::function<Image(const State&, const Image&)>& render, State state) {
    struct Case {
        float shadows, midtones, highlights;
        int strongest;  // 0 shadows, 1 midtones, 2 highlights
    };
    const Case cases[] = {{50, 75, 50, 1}, {100, 0, 0, 0}, {0, 0, 100, 2}, {0, 100, 0, 1}};
    const std::size_t w = 240, h = 160;
    const Image picture = bands(w, h, 0.15f, 0.5f, 0.85f);
    for (const Case& c : cases) {
        state.grain_options.shadows.value = c.shadows;
        state.grain_options.midtones.value = c.midtones;
        state.grain_options.highlights.value = c.highlights;
        const Image out = render(state, picture);
        double deviation[3];
        for (int k = 0; k < 3; ++k) deviation[k] = moments(out, 1, in_band(w, k, 6)).deviation;
        for (int k = 0; k < 3; ++k) {
            if (k == c.strongest) continue;
            EXPECT_GT(deviation[c.strongest], 1.2 * deviation[k]) << c.strongest << " vs " << k;
        }
    }
}

}  // namespace velotone::testing
