// Draws the two pictures of the false-colour legend that the program embeds.
// Both are 3840 x 2160 RGBA and transparent outside a box
// (overlay/legend_layout.h); only the box is written, and the program
// places it back in its picture:
//   gradient: the grey strip that the false-colour pass colours, level 255
//             at its top row falling linearly to 0 at its bottom row;
//   scale:    a translucent panel with rounded corners, the labels "109",
//             "50" and "0" in a small bitmap font, and beside each a tick
//             mark at the strip's rows that hold the level it names on the
//             zone scale (overlay/false_color_zones.h).
//
//   velotone-legend-generator gradient|scale <output.png>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "overlay/false_color_zones.h"
#include "overlay/legend_layout.h"

namespace {

using velotone::overlay::legend::Box;
using velotone::overlay::legend::panel;
using velotone::overlay::legend::strip;

constexpr int panel_corner_radius = 25;
constexpr uint8_t panel_grey = 127;
constexpr uint8_t panel_alpha = 129;
constexpr int tick_left = 145, tick_right = 162, tick_rows = 10;
constexpr int label_right = 119, label_rows = 38;
// How far the labels at the strip's ends may reach beyond it.
constexpr int label_overhang = 3;

struct Label {
    std::string_view text;
    double ire;
};
constexpr std::array<Label, 3> labels{{{"109", 109.0}, {"50", 50.0}, {"0", 0.0}}};

// The 8-bit level of strip row y.
int strip_level(int y) { return int(std::lround(255.0 * (strip.bottom - y) / (strip.height() - 1))); }

// The row edge where the strip crosses `level`: the top of the first row
// (from the top) whose level is below it. The program reads the strip's
// bytes as the zone scale's strip levels and its alpha as opaque, so the
// crossing is the same over any picture.
int crossing_edge(float level) {
    using namespace velotone::false_color;
    int y = strip.top;
    while (y <= strip.bottom && float(strip_level(y)) * strip_level_gain + strip_level_offset >= level) ++y;
    return y;
}

// The first of the tick's rows: centred on the crossing of the level it
// names, and kept on the strip.
int tick_top(const Label& label) {
    const int edge = crossing_edge(float(velotone::false_color::level_of_ire(label.ire)));
    return std::clamp(edge - tick_rows / 2, strip.top, strip.bottom + 1 - tick_rows);
}

// The first of the label's rows: centred on its tick, reaching no further
// beyond the strip than label_overhang.
int label_top(int tick) {
    const int centred = tick + tick_rows / 2 - label_rows / 2;
    return std::clamp(centred, strip.top - label_overhang, strip.bottom + label_overhang + 1 - label_rows);
}

// 5 x 7 glyphs of the digits the labels use, one string per row.
struct Glyph {
    char digit;
    std::array<std::string_view, 7> rows;
};
constexpr std::array<Glyph, 4> glyphs{{
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
}};
constexpr int glyph_columns = 5, glyph_rows = 7;
constexpr int cell_width = 5;  // pixels per glyph column
constexpr int glyph_gap = 6;   // pixels between glyphs

const Glyph& glyph_of(char digit) {
    for (const Glyph& glyph : glyphs)
        if (glyph.digit == digit) return glyph;
    throw std::invalid_argument(std::string("no glyph for '") + digit + "'");
}

// The picture of `box`: its pixel (x, y) holds the legend's (box.left + x,
// box.top + y).
cv::Mat transparent_part(const Box& box) { return cv::Mat(box.height(), box.width(), CV_8UC4, cv::Scalar(0, 0, 0, 0)); }

// Fills the legend's rectangle `area` in the picture of `box`.
void fill(cv::Mat& part, const Box& box, const Box& area, const cv::Vec4b& colour) {
    part(cv::Rect(area.left - box.left, area.top - box.top, area.width(), area.height())).setTo(colour);
}

cv::Mat paint_gradient() {
    cv::Mat part = transparent_part(strip);
    for (int y = strip.top; y <= strip.bottom; ++y) {
        const auto level = static_cast<uint8_t>(strip_level(y));
        fill(part, strip, {strip.left, y, strip.right, y}, {level, level, level, 255});
    }
    return part;
}

// Share of pixel (x, y) inside the panel, its corners rounded: 4 x 4
// samples per pixel.
double panel_coverage(int x, int y) {
    constexpr int samples = 4;
    const double r = panel_corner_radius;
    int inside = 0;
    for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
            const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
            const double cx = std::clamp(px, panel.left + r, panel.right + 1 - r);
            const double cy = std::clamp(py, panel.top + r, panel.bottom + 1 - r);
            inside += (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        }
    return double(inside) / (samples * samples);
}

void paint_panel(cv::Mat& part) {
    fill(part, panel, panel, {panel_grey, panel_grey, panel_grey, panel_alpha});
    // Only the corner squares are partly covered.
    for (int y = panel.top; y <= panel.bottom; ++y)
        for (int x = panel.left; x <= panel.right; ++x) {
            const bool corner_row = y < panel.top + panel_corner_radius || y > panel.bottom - panel_corner_radius;
            const bool corner_column = x < panel.left + panel_corner_radius || x > panel.right - panel_corner_radius;
            if (!corner_row || !corner_column) continue;
            part.at<cv::Vec4b>(y - panel.top, x - panel.left)[3] =
                static_cast<uint8_t>(std::lround(panel_alpha * panel_coverage(x, y)));
        }
}

// The text right-aligned at label_right, label_rows high from `top`: glyph
// row r covers the pixel rows whose index * 7 / 38 is r.
void paint_label(cv::Mat& part, std::string_view text, int top) {
    const cv::Vec4b white{255, 255, 255, 255};
    const int glyph_width = glyph_columns * cell_width;
    int left = label_right + 1 - int(text.size()) * glyph_width - (int(text.size()) - 1) * glyph_gap;
    for (const char digit : text) {
        const Glyph& glyph = glyph_of(digit);
        for (int row = 0; row < label_rows; ++row) {
            const std::string_view bits = glyph.rows[std::size_t(row * glyph_rows / label_rows)];
            for (int column = 0; column < glyph_columns; ++column)
                if (bits[std::size_t(column)] == '#')
                    fill(part, panel,
                         {left + column * cell_width, top + row, left + (column + 1) * cell_width - 1, top + row},
                         white);
        }
        left += glyph_width + glyph_gap;
    }
}

cv::Mat paint_scale() {
    cv::Mat part = transparent_part(panel);
    paint_panel(part);
    for (const Label& label : labels) {
        const int top = tick_top(label);
        fill(part, panel, {tick_left, top, tick_right, top + tick_rows - 1}, {255, 255, 255, 255});
        paint_label(part, label.text, label_top(top));
    }
    return part;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s gradient|scale <output.png>\n", argv[0]);
        return 2;
    }
    try {
        const std::string_view kind = argv[1];
        if (kind != "gradient" && kind != "scale") {
            std::fprintf(stderr, "unknown legend picture: %s\n", argv[1]);
            return 2;
        }
        // Every colour drawn is a grey, so the channel order of the encoder
        // does not matter.
        const cv::Mat part = kind == "gradient" ? paint_gradient() : paint_scale();
        if (!cv::imwrite(argv[2], part, {cv::IMWRITE_PNG_COMPRESSION, 9})) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
