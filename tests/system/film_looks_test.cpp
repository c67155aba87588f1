// The bundle's film looks as a colourist judges them: HD pictures rendered
// through the all-tools bundle with one tool's preset on, measured by their
// statistics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "system/glow_measures.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

constexpr int hd_width = 1920, hd_height = 1080;

double channel_mean(const host::Image& image, int c) {
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += image.pixel(x, y)[c];
    return sum / (double(image.width()) * image.height());
}

// The covariance of channels a and b, shifted against each other by (dx, dy)
// pixels (0, 0 and a = b: the variance).
double covariance(const host::Image& image, int a, int b, int dx = 0, int dy = 0) {
    const double ma = channel_mean(image, a), mb = channel_mean(image, b);
    double sum = 0.0;
    for (int y = 0; y + dy < image.height(); ++y)
        for (int x = 0; x + dx < image.width(); ++x)
            sum += (image.pixel(x, y)[a] - ma) * (image.pixel(x + dx, y + dy)[b] - mb);
    return sum / (double(image.width() - dx) * (image.height() - dy));
}

// Green's correlation with its neighbour one pixel away, across and down.
double neighbour_correlation(const host::Image& image) {
    return 0.5 * (covariance(image, 1, 1, 1, 0) + covariance(image, 1, 1, 0, 1)) / covariance(image, 1, 1);
}

double channel_correlation(const host::Image& image, int a, int b) {
    return covariance(image, a, b) / std::sqrt(covariance(image, a, a) * covariance(image, b, b));
}

// The stocks in the order of their names, finest first, with their Chroma.
struct Stock {
    const char* id;
    double chroma;
};
const Stock stocks[] = {{"fine_35mm", 35},   {"medium_35mm", 50},   {"fast_35mm", 60},
                        {"pushed_35mm", 70}, {"standard_16mm", 60}, {"super_8mm", 70}};

// Over mid grey at HD each stock's grain is larger than the one before it
// (its neighbour correlation higher), 16 mm and Super 8 well beyond any
// 35 mm stock; each stock's channels correlate by 1 - Chroma / 100.
TEST(FilmLooks, GrainStocksCoarsenInTheOrderOfTheirNames) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    const host::Image grey = flat_picture(hd_width, hd_height, 0.45f);
    double previous = -1.0, finest = 0.0;
    for (const Stock& stock : stocks) {
        SCOPED_TRACE(stock.id);
        apply(*instance, {{"grainProfileSelector", std::string(stock.id)}, {"grainEnabled", true}});
        const host::Image grain = rendered(*instance, grey);
        const double correlation = neighbour_correlation(grain);
        EXPECT_GT(correlation, previous + 0.03);
        previous = correlation;
        if (stock.id == std::string("fine_35mm")) finest = correlation;
        if (stock.id == std::string("standard_16mm") || stock.id == std::string("super_8mm")) {
            EXPECT_GT(correlation, finest + 0.25);
        }
        const double expected = 1.0 - stock.chroma / 100.0;
        EXPECT_NEAR(channel_correlation(grain, 0, 1), expected, 0.03);
        EXPECT_NEAR(channel_correlation(grain, 1, 2), expected, 0.03);
    }
}

// A dark frame with a round light of the given value, radius 8 pixels, at
// the centre.
constexpr float dark = 0.02f;
constexpr int light_radius = 8;
host::Image small_light(float value) {
    host::Image image = flat_picture(hd_width, hd_height, dark);
    for (int y = -light_radius; y <= light_radius; ++y)
        for (int x = -light_radius; x <= light_radius; ++x)
            if (x * x + y * y <= light_radius * light_radius) {
                float* p = image.pixel(hd_width / 2 + x, hd_height / 2 + y);
                p[0] = p[1] = p[2] = value;
            }
    return image;
}

// The red that halation adds along the row through the light's centre, at
// 1 to 40 pixels from its edge.
std::vector<float> red_added_beside(const host::Image& image) {
    std::vector<float> added;
    for (int d = 1; d <= 40; ++d)
        added.push_back(image.pixel(hd_width / 2 + light_radius + d, hd_height / 2)[0] - dark);
    return added;
}

// How far from the edge the added red stays at least one 8-bit code value.
int reach(const std::vector<float>& added) {
    int last = 0;
    for (std::size_t d = 0; d < added.size(); ++d)
        if (added[d] >= 1.0f / 255) last = int(d) + 1;
    return last;
}

// Halation of the default preset grows with the light: three lights, each
// brighter than the one before (the last ten times the first), give halos
// stronger at every distance and reaching further; the orange rim (red
// and green near the light) fades to red further out.
TEST(FilmLooks, HalationGrowsWithTheLight) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    apply(*instance, {{"halationProfileSelector", std::string("classic_negative")}, {"halationEnabled", true}});
    std::vector<float> previous(40, 0.0f);
    int previous_reach = 0, first_reach = 0;
    for (float value : {1.5f, 4.0f, 15.0f}) {
        SCOPED_TRACE(value);
        const host::Image out = rendered(*instance, small_light(value));
        const std::vector<float> added = red_added_beside(out);
        for (int d : {1, 3, 5}) EXPECT_GT(added[d - 1], previous[d - 1] + 0.01f) << d << " pixels out";
        const int reached = reach(added);
        EXPECT_GT(reached, previous_reach);
        if (value == 1.5f) first_reach = reached;
        previous = added;
        previous_reach = reached;
        const float* rim = out.pixel(hd_width / 2 + light_radius + 2, hd_height / 2);
        EXPECT_GT(rim[1] - dark, 0.3f * (rim[0] - dark)) << "orange at the rim";
    }
    EXPECT_GE(previous_reach, first_reach + 2) << "ten times the light spreads visibly further";
}

// The presets meant for highlights leave a 0.65 patch's edges alone and
// still glow beside a 0.9 one; "No Anti-Halation Backing" fringes both.
TEST(FilmLooks, HalationPresetsSpareMidTones) {
    host::Image picture = flat_picture(hd_width, hd_height, 0.05f);
    const int top = 440, bottom = 640, lefts[] = {500, 1200};
    const float greys[] = {0.65f, 0.9f};
    for (int k = 0; k < 2; ++k)
        for (int y = top; y < bottom; ++y)
            for (int x = lefts[k]; x < lefts[k] + 200; ++x) {
                float* p = picture.pixel(x, y);
                p[0] = p[1] = p[2] = greys[k];
            }
    // The largest red added within 20 pixels left of patch k.
    const auto fringe = [&](const host::Image& out, int k) {
        float largest = 0.0f;
        for (int y = top; y < bottom; ++y)
            for (int x = lefts[k] - 20; x < lefts[k]; ++x) largest = std::max(largest, out.pixel(x, y)[0] - 0.05f);
        return largest;
    };
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    for (const char* preset :
         {"subtle", "classic_negative", "night_lights", "deep_red", "warm_orange", "no_antihalation"}) {
        SCOPED_TRACE(preset);
        apply(*instance, {{"halationProfileSelector", std::string(preset)}, {"halationEnabled", true}});
        const host::Image out = rendered(*instance, picture);
        if (preset == std::string("no_antihalation")) {
            EXPECT_GT(fringe(out, 0), 0.02f);
        } else {
            EXPECT_LT(fringe(out, 0), 1.0f / 1024);
        }
        EXPECT_GT(fringe(out, 1), 0.02f);
    }
}

// A grey ramp from 0 to `top` along x, 8 rows high.
host::Image grey_ramp(int width, float top) {
    host::Image image(width, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = top * float(x) / float(width - 1);
            p[3] = 1.0f;
        }
    return image;
}

// Film compression at its default level (60, tone range 30: the roll-off
// starts at 1 - 0.6 x 0.27 of the white point) over a ramp from 0 to 16, in
// half precision (the default) and in float: unchanged below the start,
// increasing, every value above white brought under it, the brightest
// close under it; in float the slope is 1 on both sides of the start (no
// kink) and falls steadily, never jumping between neighbouring steps.
TEST(FilmLooks, FilmCompressionRollsARampOffUnderWhite) {
    SystemPlugin plugin;
    const host::Image ramp = grey_ramp(16001, 16.0f);  // steps of 0.001
    const float start = 1.0f - 0.6f * 0.27f, step = 16.0f / 16000.0f;
    for (const auto& [precision, tolerance] : {std::pair{"half", 1e-3f}, {"normal", 1e-6f}}) {
        SCOPED_TRACE(precision);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        apply(*instance, {{"filmCompressionGroupEnabled", true}, {"precisionComputation", std::string(precision)}});
        const host::Image out = rendered(*instance, ramp);
        const auto v = [&](int x) { return out.pixel(x, 4)[1]; };
        for (int x = 0; x < ramp.width(); ++x) {
            const float in = ramp.pixel(x, 4)[1];
            if (in < start - 1e-3f) {
                EXPECT_NEAR(v(x), in, tolerance) << in;
            }
            EXPECT_LE(v(x), 1.0f) << in;
            if (x > 0) {
                EXPECT_GE(v(x), v(x - 1) - 1e-6f) << in;
            }
        }
        EXPECT_GT(v(ramp.width() - 1), 0.99f);
        EXPECT_LT(v(1000), 0.99f) << "1.0 itself rolled off";
        if (precision == std::string("half")) continue;
        const int first = int(std::ceil(start / step));
        const auto slope = [&](int x) { return (v(x + 1) - v(x)) / step; };
        EXPECT_NEAR(slope(first - 3), 1.0f, 1e-2f) << "below the start";
        EXPECT_NEAR(slope(first + 1), 1.0f, 1e-2f) << "just above the start";
        for (int x = first; x < 2000; ++x) EXPECT_LT(std::fabs(slope(x + 1) - slope(x)), 0.02f) << x * step;
    }
}

// "Kodak Endura Glossy Paper" is a built-in entry without a profile file:
// the print profile stage stays off, and with neutral corrections the print
// strength is 0, so the paper leaves the picture as it is; the range
// limiter or a correction prints it through the print curve, which keeps
// the paper's white at or under the display's.
TEST(FilmLooks, BuiltInGlossyPaperPrintsOnlyWhenCorrected) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    const host::Image ramp = grey_ramp(601, 1.5f);
    const host::Image untouched = rendered(*instance, ramp);
    apply(*instance,
          {{"printProfileList", std::string("kodak:endura-glossy:paper")}, {"printCorrectionEnabled", true}});
    const host::Image neutral = rendered(*instance, ramp);
    for (int x = 0; x < ramp.width(); ++x) EXPECT_EQ(neutral.pixel(x, 4)[1], untouched.pixel(x, 4)[1]);
    apply(*instance, {{"printCorrectionFilmEmulation", true}});
    const host::Image printed = rendered(*instance, ramp);
    for (int x = 1; x < ramp.width(); ++x) {
        EXPECT_GE(printed.pixel(x, 4)[1], printed.pixel(x - 1, 4)[1] - 1e-6f);
        EXPECT_LE(printed.pixel(x, 4)[1], 1.0f);
    }
    EXPECT_LT(printed.pixel(400, 4)[1], 0.99f) << "white printed under the display's";
}

// The marks of a damage render over a flat grey: pixels off the grey by more
// than `step` in their mean, gathered into marks (pixels at most two apart
// belong to one mark; marks of fewer than four pixels are left out), each
// light or dark by the sign of its summed difference.
struct Marks {
    int light = 0;
    int dark = 0;
};

void count_marks(const host::Image& image, float grey, Marks& marks, float step = 0.02f) {
    const int w = image.width(), h = image.height();
    std::vector<float> off(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* p = image.pixel(x, y);
            off[std::size_t(y) * w + x] = (p[0] + p[1] + p[2]) / 3.0f - grey;
        }
    std::vector<char> seen(off.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || std::fabs(off[start]) <= step) continue;
        seen[start] = 1;
        stack.assign(1, start);
        int pixels = 0;
        double sum = 0.0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++pixels;
            sum += off[at];
            const int x = at % w, y = at / w;
            for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, h - 1); ++ny)
                for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, w - 1); ++nx) {
                    const int next = ny * w + nx;
                    if (seen[next] || std::fabs(off[next]) <= step) continue;
                    seen[next] = 1;
                    stack.push_back(next);
                }
        }
        if (pixels < 4) continue;
        (sum > 0.0 ? marks.light : marks.dark) += 1;
    }
}

// Dirt on a scanned negative prints light, dirt on a print shows dark: over
// many frames, at least 90 % of each preset's marks have its polarity, with
// the amount jitter off (every frame draws the preset's full amounts) and,
// for the negative, on.
TEST(FilmLooks, DamagePresetsMarkTheWayTheirFilmShowsDirt) {
    struct Preset {
        const char* id;
        bool light;
    };
    const Preset presets[] = {
        {"scanned_negative", true}, {"clean_print", false}, {"projection_print", false}, {"worn_release_print", false}};
    SystemPlugin plugin;
    const float grey = 0.45f;
    const host::Image picture = flat_picture(hd_width, hd_height, grey);
    for (const Preset& preset : presets) {
        // A print's marks are all dark whatever their number.
        const std::vector<bool> jitters = preset.light ? std::vector<bool>{false, true} : std::vector<bool>{false};
        for (bool jitter : jitters) {
            SCOPED_TRACE(std::string(preset.id) + (jitter ? ", amount jitter" : ""));
            auto instance = plugin.all_off_instance();
            ASSERT_TRUE(instance);
            apply(*instance, {{"filmDamageGlobalPresetSelector", std::string(preset.id)},
                              {"filmDamageAmountJitter", jitter},
                              {"filmDamageEnabled", true}});
            Marks marks;
            for (int frame = 0; frame < 24; ++frame) count_marks(rendered(*instance, picture, frame), grey, marks);
            const int total = marks.light + marks.dark;
            ASSERT_GE(total, 10);
            EXPECT_GE(double(preset.light ? marks.light : marks.dark) / total, 0.9)
                << marks.light << " light, " << marks.dark << " dark";
        }
    }
}

}  // namespace
}  // namespace velotone::testing
