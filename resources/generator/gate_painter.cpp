#include "gate_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "random.h"

namespace velotone::imagegen {
namespace {

using gate_formats::Format;
using gate_formats::Layer;

// Coverage of a shape edge blurred by a Gaussian of `sigma`, at signed
// distance `d` from it (positive outside the shape).
double edge_coverage(double d, double sigma) { return 0.5 * std::erfc(d / (sigma * 1.4142135623730951)); }

// Signed distance from (x, y) to a rectangle with rounded corners given by
// its centre, half extents and corner radius; negative inside.
double rounded_box_distance(double x, double y, double cx, double cy, double hx, double hy, double radius) {
    const double qx = std::abs(x - cx) - (hx - radius);
    const double qy = std::abs(y - cy) - (hy - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// How a gate shape's edge is cut, in pixels of a 2154-pixel-high window.
struct EdgeStyle {
    double radius;     // corner radius
    double softness;   // blur of the out-of-focus edge
    double waviness;   // slow unevenness of the filed edge
    double roughness;  // fine grain of the edge
    int nicks;         // small burrs and dents along the edge
};

EdgeStyle edge_style(Layer shape) {
    switch (shape) {
        case gate_formats::neat_sharp:
            return {5.0, 0.6, 0.5, 0.25, 3};
        case gate_formats::neat_rounded:
            return {170.0, 1.6, 0.7, 0.0, 3};
        default:
            return {40.0, 1.2, 0.7, 0.0, 5};
    }
}

// A small burr (positive depth: the gate reaches into the window) or dent.
struct Nick {
    double x, y, depth, reach;
};

// A point on the window's outline, at fraction t of its perimeter.
cv::Point2d outline_point(const Format& f, double t) {
    const double w = f.right - f.left, h = f.bottom - f.top;
    double s = t * 2.0 * (w + h);
    if (s < w) return {f.left + s, double(f.top)};
    s -= w;
    if (s < h) return {double(f.right), f.top + s};
    s -= h;
    if (s < w) return {f.right - s, double(f.bottom)};
    return {double(f.left), f.bottom - (s - w)};
}

cv::Vec4b bgra(double grey, double alpha) {
    const auto g = static_cast<uchar>(std::lround(std::clamp(grey, 0.0, 255.0)));
    return {g, g, g, static_cast<uchar>(std::lround(std::clamp(alpha, 0.0, 255.0)))};
}

}  // namespace

cv::Mat paint_gate(std::size_t format, Layer shape, int variant) {
    const Format& f = gate_formats::formats[format];
    const double scale = (f.bottom - f.top) / 2154.0;
    const EdgeStyle style = edge_style(shape);

    // What the ten variants share: the gate's own edge.
    Random gate(seed_of("gate", format * gate_formats::shape_count + shape));
    const double radius = style.radius * scale * gate.uniform(0.85, 1.15);
    const Noise wave(gate.next());
    const double wave_period = gate.uniform(250.0, 500.0) * scale;
    std::vector<Nick> nicks;
    for (int i = 0; i < style.nicks; ++i) {
        const cv::Point2d at = outline_point(f, gate.uniform());
        nicks.push_back({at.x, at.y, gate.uniform(0.5, 1.2) * (gate.chance(0.7) ? 1 : -1), gate.uniform(4.0, 18.0)});
    }

    // What each variant adds: the frame sits a pixel or so apart and the fine
    // grain of the edge differs, as in successive scans of one gate.
    Random scan(seed_of("gate variant", (format * gate_formats::shape_count + shape) * 16 + variant));
    const double shift_x = scan.uniform(-0.75, 0.75), shift_y = scan.uniform(-0.75, 0.75);
    const double softness = style.softness * scan.uniform(0.9, 1.15);
    const Noise grain(scan.next());
    const Noise drift(scan.next());

    // The window reads a little inside its nominal edges.
    const double inset = 0.75;
    const double cx = (f.left + f.right) * 0.5 + shift_x, cy = (f.top + f.bottom) * 0.5 + shift_y;
    const double hx = (f.right - f.left) * 0.5 - inset, hy = (f.bottom - f.top) * 0.5 - inset;

    cv::Mat picture(static_cast<int>(f.height), static_cast<int>(f.width), CV_8UC4, cv::Scalar(0, 0, 0, 255));
    // Beyond `band` pixels from the nominal edge every pixel is fully clear or
    // fully opaque: it covers the blur, the unevenness, the nicks and the shift.
    const int band = static_cast<int>(std::ceil(softness * 4.0 + 1.5 * style.waviness + style.roughness + 1.2 + 3.0));
    const int inner = static_cast<int>(std::ceil(radius)) + band;

    auto shade = [&](int x, int y) {
        const double px = x + 0.5, py = y + 0.5;
        double d = rounded_box_distance(px, py, cx, cy, hx, hy, radius);
        if (d < -band) {
            picture.at<cv::Vec4b>(y, x) = bgra(0.0, 0.0);
            return;
        }
        if (d > band) {
            return;
        }
        d += style.waviness * wave(px / wave_period, py / wave_period) +
             0.5 * style.waviness * drift(px / (wave_period * 0.25), py / (wave_period * 0.25)) +
             style.roughness * grain(px / 7.0, py / 7.0);
        for (const Nick& n : nicks) {
            const double rx = (px - n.x) / n.reach, ry = (py - n.y) / n.reach;
            d += n.depth * std::exp(-0.5 * (rx * rx + ry * ry));
        }
        // Transparent inside the window, opaque black gate outside.
        picture.at<cv::Vec4b>(y, x) = bgra(0.0, 255.0 * (1.0 - edge_coverage(d, softness)));
    };

    const int x0 = std::max(0, static_cast<int>(f.left) - band), x1 = std::min<int>(f.width, f.right + band);
    const int y0 = std::max(0, static_cast<int>(f.top) - band), y1 = std::min<int>(f.height, f.bottom + band);
    for (int y = y0; y < y1; ++y) {
        const bool edge_row = y < static_cast<int>(f.top) + inner || y >= static_cast<int>(f.bottom) - inner;
        if (edge_row) {
            for (int x = x0; x < x1; ++x) {
                shade(x, y);
            }
            continue;
        }
        const int clear0 = static_cast<int>(f.left) + band, clear1 = static_cast<int>(f.right) - band;
        for (int x = x0; x < clear0; ++x) {
            shade(x, y);
        }
        picture(cv::Rect(clear0, y, clear1 - clear0, 1)).setTo(cv::Scalar(0, 0, 0, 0));
        for (int x = clear1; x < x1; ++x) {
            shade(x, y);
        }
    }
    return picture;
}

cv::Mat paint_empty_gate(std::size_t format) {
    const Format& f = gate_formats::formats[format];
    return cv::Mat(static_cast<int>(f.height), static_cast<int>(f.width), CV_8UC4, cv::Scalar(255, 255, 255, 0));
}

namespace {

// The holes of one format's perforation strip, in strip pixels.
struct PerforationLayout {
    int strip_width;
    int holes;
    bool split;    // one hole cut in half by the two ends of the strip
    double pitch;  // hole spacing
    double hole_width;
    double hole_height;
    double corner;      // corner radius of the hole
    bool curved_sides;  // negative film's holes have arched sides
};

PerforationLayout perforation_layout(std::size_t format, Layer layer) {
    const bool negative = layer == gate_formats::perforation_negative;
    switch (format) {
        case 0:
            return {1077, 1, false, 0.0, 460.0, 575.0, 70.0, false};
        case 1:
        case 2:
        case 3:
            return {663, 1, true, 0.0, 505.0, 350.0, 55.0, false};
        case 4:
            return {791, 4, false, 547.0, 322.0, 228.0, negative ? 30.0 : 50.0, negative};
        case 5:
            return {790, 3, false, 547.0, 322.0, 228.0, negative ? 30.0 : 50.0, negative};
        default:
            return {790, 5, false, 557.0, 330.0, 234.0, negative ? 30.0 : 52.0, negative};
    }
}

}  // namespace

cv::Mat paint_perforations(std::size_t format, Layer layer, int variant) {
    const Format& f = gate_formats::formats[format];
    const PerforationLayout layout = perforation_layout(format, layer);
    const int height = static_cast<int>(f.height);
    cv::Mat picture(height, layout.strip_width, CV_8UC4, cv::Scalar(0, 0, 0, 0));

    Random scan(seed_of("perforations", (format * gate_formats::layer_count + layer) * 16 + variant));
    const Noise grain(scan.next());
    const double softness = scan.uniform(0.8, 1.2);
    const double brightness = scan.uniform(244.0, 255.0);

    std::vector<double> centres;
    if (layout.split) {
        centres = {0.0, double(height)};
    } else {
        for (int i = 0; i < layout.holes; ++i) {
            centres.push_back(height * 0.5 + (i - (layout.holes - 1) * 0.5) * layout.pitch);
        }
    }
    // Arched sides: the hole narrows towards its top and bottom along an arc.
    const double arch = layout.hole_height * 1.3;
    for (double centre_y : centres) {
        const double cx = layout.strip_width * 0.5 + scan.uniform(-1.5, 1.5);
        const double cy = centre_y + scan.uniform(-1.5, 1.5);
        const double hx = layout.hole_width * 0.5, hy = layout.hole_height * 0.5;
        // A few specks of dust caught on the hole's rim show dark against the light.
        struct Speck {
            double x, y, r;
        };
        std::vector<Speck> specks;
        for (int i = scan.integer(0, 3); i > 0; --i) {
            specks.push_back(
                {cx + scan.uniform(-hx, hx) * 0.9, cy + scan.uniform(-hy, hy) * 0.9, scan.uniform(1.5, 5.0)});
        }
        const int reach = 6;
        const int y0 = std::max(0, static_cast<int>(cy - hy) - reach),
                  y1 = std::min(height, static_cast<int>(cy + hy) + reach);
        const int x0 = std::max(0, static_cast<int>(cx - hx) - reach);
        const int x1 = std::min(layout.strip_width, static_cast<int>(cx + hx) + reach);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double d = rounded_box_distance(px, py, cx, cy, hx, hy, layout.corner);
                if (layout.curved_sides) {
                    const double dy = std::min(std::abs(py - cy), arch);
                    const double side = std::abs(px - cx) - (hx - (arch - std::sqrt(arch * arch - dy * dy)));
                    d = std::max(d, side);
                }
                d += 0.35 * grain(px / 5.0, py / 5.0);
                const double alpha = 255.0 * edge_coverage(d, softness);
                if (alpha < 0.5) {
                    continue;
                }
                // The light falls off a little at the rim of the hole.
                double grey = brightness * (0.93 + 0.07 * std::clamp(-d / 6.0, 0.0, 1.0));
                for (const Speck& s : specks) {
                    const double r = std::hypot(px - s.x, py - s.y) / s.r;
                    grey *= 1.0 - 0.75 * std::exp(-r * r);
                }
                picture.at<cv::Vec4b>(y, x) = bgra(grey, alpha);
            }
        }
    }
    return picture;
}

}  // namespace velotone::imagegen
