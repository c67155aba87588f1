#include "patch_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace velotone::imagegen {
namespace {

constexpr double two_pi = 6.283185307179586;
// Marks are drawn this many times larger and reduced by area averaging,
// which gives them clean anti-aliased edges.
constexpr int supersampling = 4;

cv::Mat make_canvas(int width, int height) {
    return cv::Mat(height * supersampling, width * supersampling, CV_32F, cv::Scalar(0.0));
}

// Softens the canvas by `sigma` output pixels, reduces it to output size and
// quantises it to 8 bits.
cv::Mat finish(const cv::Mat& canvas, double sigma) {
    cv::Mat soft;
    cv::GaussianBlur(canvas, soft, cv::Size(), sigma * supersampling);
    cv::Mat small;
    cv::resize(soft, small, cv::Size(canvas.cols / supersampling, canvas.rows / supersampling), 0, 0, cv::INTER_AREA);
    cv::Mat grey;
    small.convertTo(grey, CV_8U, 255.0);
    return grey;
}

cv::Point to_canvas(cv::Point2d point) {
    return {static_cast<int>(std::lround(point.x * supersampling)),
            static_cast<int>(std::lround(point.y * supersampling))};
}

// An irregular blob: a circle whose radius wobbles with random harmonics,
// dense in its core and thinning towards its rim, with a faint mottle.
void fill_blob(cv::Mat& canvas, cv::Point2d centre, double radius, double roughness, double level, Random& random) {
    constexpr int harmonics = 9;
    double amplitude[harmonics];
    double phase[harmonics];
    for (int k = 0; k < harmonics; ++k) {
        amplitude[k] = roughness * random.uniform() / (k + 2);
        phase[k] = random.uniform(0.0, two_pi);
    }
    const double limit_x = canvas.cols / double(supersampling) - 0.5;
    const double limit_y = canvas.rows / double(supersampling) - 0.5;
    std::vector<cv::Point> outline;
    constexpr int points = 128;
    for (int i = 0; i < points; ++i) {
        const double angle = two_pi * i / points;
        double r = 1.0;
        for (int k = 0; k < harmonics; ++k) {
            r += amplitude[k] * std::cos((k + 2) * angle + phase[k]);
        }
        r = radius * std::max(r, 0.3);
        const cv::Point2d point{std::clamp(centre.x + r * std::cos(angle), 0.5, limit_x),
                                std::clamp(centre.y + r * std::sin(angle), 0.5, limit_y)};
        outline.push_back(to_canvas(point));
    }
    cv::Mat mask(canvas.size(), CV_8U, cv::Scalar(0));
    cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(255));
    cv::Mat depth;
    cv::distanceTransform(mask, depth, cv::DIST_L2, 3);

    const Noise texture(random.next());
    const double scale = 1.0 / (supersampling * std::max(1.5, radius * 0.4));
    const double core = std::max(1.0, radius * 0.45) * supersampling;
    for (int y = 0; y < mask.rows; ++y) {
        const float* d = depth.ptr<float>(y);
        float* c = canvas.ptr<float>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (d[x] > 0.0f) {
                const double density = 0.55 + 0.45 * std::min(1.0, d[x] / core);
                const double value = level * density * (0.9 + 0.1 * texture(x * scale, y * scale));
                c[x] = std::max(c[x], static_cast<float>(value));
            }
        }
    }
}

// How a strand's width and brightness vary along its length.
struct StrandLook {
    double thickness;     // width in the middle, output pixels
    double end_width;     // share of the width left at the ends
    double ramp;          // share of the length over which the ends taper
    double wobble;        // relative variation of the width
    double wobble_rate;   // its frequency, per step along the path
    double level;         // brightness
    double flicker;       // relative variation of the brightness
    double flicker_rate;  // its frequency, per step
};

// 0 at both ends of [0, 1], 1 in the middle, rising over `ramp`.
double taper(double t, double ramp) { return std::clamp(std::min(t, 1.0 - t) / ramp, 0.0, 1.0); }

// A stroke along `path`, tapered at both ends, with a width and brightness
// that wander slowly.
void draw_strand(cv::Mat& canvas, const std::vector<cv::Point2d>& path, const StrandLook& look, Random& random) {
    const Noise wobble(random.next());
    const Noise flicker(random.next());
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double t = double(i) / double(path.size() - 1);
        const double width = look.thickness * (look.end_width + (1.0 - look.end_width) * taper(t, look.ramp)) *
                             (1.0 + look.wobble * wobble(i * look.wobble_rate));
        const double level = look.level * (1.0 - look.flicker + look.flicker * flicker(i * look.flicker_rate));
        const int thickness = std::max(1, static_cast<int>(std::lround(width * supersampling)));
        cv::line(canvas, to_canvas(path[i - 1]), to_canvas(path[i]), cv::Scalar(level), thickness, cv::LINE_8);
        cv::circle(canvas, to_canvas(path[i]), thickness / 2, cv::Scalar(level), cv::FILLED, cv::LINE_8);
    }
}

// A curve of `steps` unit steps whose heading turns with a slowly varying
// curvature, shrunk if need be and centred to fit inside a `size` square
// with `margin` pixels to spare.
std::vector<cv::Point2d> curved_path(int steps, double size, double margin, double bend, double curl, Random& random) {
    const Noise turning(random.next());
    const double period = random.uniform(0.15, 0.5) * steps;
    double heading = random.uniform(0.0, two_pi);
    const double base = random.uniform(-bend, bend);
    std::vector<cv::Point2d> path{{0.0, 0.0}};
    for (int i = 1; i < steps; ++i) {
        heading += base + curl * turning(i / period);
        path.push_back(path.back() + cv::Point2d(std::cos(heading), std::sin(heading)));
    }
    double min_x = path[0].x, max_x = min_x, min_y = path[0].y, max_y = min_y;
    for (const auto& p : path) {
        min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
    }
    const double room = size - 2.0 * margin;
    const double shrink = std::min(1.0, room / std::max({max_x - min_x, max_y - min_y, 1e-9}));
    const cv::Point2d offset{size * 0.5 - shrink * (min_x + max_x) * 0.5, size * 0.5 - shrink * (min_y + max_y) * 0.5};
    for (auto& p : path) {
        p = p * shrink + offset;
    }
    return path;
}

void paint_speck(cv::Mat& canvas, double size, Random& random) {
    const int lobes = size < 40 ? 1 : random.integer(1, 3);
    const double radius = size * random.uniform(0.14, 0.27);
    const double level = random.uniform(0.7, 1.0);
    const cv::Point2d centre{size * random.uniform(0.45, 0.55), size * random.uniform(0.45, 0.55)};
    fill_blob(canvas, centre, radius, random.uniform(0.3, 0.9), level, random);
    for (int i = 1; i < lobes; ++i) {
        const double angle = random.uniform(0.0, two_pi);
        const cv::Point2d at = centre + radius * 0.8 * cv::Point2d(std::cos(angle), std::sin(angle));
        fill_blob(canvas, at, radius * random.uniform(0.4, 0.7), random.uniform(0.3, 0.8),
                  level * random.uniform(0.8, 1.0), random);
    }
}

void paint_grains(cv::Mat& canvas, double size, Random& random) {
    const int grains = random.integer(3, 9);
    const double spread = size * random.uniform(0.15, 0.3);
    for (int i = 0; i < grains; ++i) {
        const cv::Point2d at{size * 0.5 + spread * std::clamp(random.normal(), -1.2, 1.2),
                             size * 0.5 + spread * std::clamp(random.normal(), -1.2, 1.2)};
        fill_blob(canvas, at, std::max(1.0, size * random.uniform(0.03, 0.08)), random.uniform(0.3, 1.0),
                  random.uniform(0.7, 1.0), random);
    }
}

void paint_fibre(cv::Mat& canvas, double size, Random& random) {
    const int steps = static_cast<int>(size * random.uniform(0.7, 1.3));
    const auto path = curved_path(std::max(steps, 6), size, size * 0.08, 0.02, 0.12, random);
    const double thickness = std::max(0.8, size * random.uniform(0.015, 0.04));
    draw_strand(canvas, path, {thickness, 0.55, 0.2, 0.25, 0.15, random.uniform(0.65, 1.0), 0.15, 0.07}, random);
}

// A streak at x(y) with a Gaussian cross-section, added to `picture` as the
// brighter of the two at each pixel.
void add_streak(cv::Mat& picture, const std::vector<double>& centre, double sigma, const std::vector<double>& level) {
    const int reach = static_cast<int>(std::ceil(sigma * 4.0));
    for (int y = 0; y < picture.rows; ++y) {
        float* row = picture.ptr<float>(y);
        const int middle = static_cast<int>(std::floor(centre[y]));
        for (int x = std::max(0, middle - reach); x <= std::min(picture.cols - 1, middle + reach); ++x) {
            const double d = (x + 0.5 - centre[y]) / sigma;
            row[x] = std::max(row[x], static_cast<float>(level[y] * std::exp(-0.5 * d * d)));
        }
    }
}

// Levels along a scratch: stretches where it cuts into the film, each with
// its own strength, and short gaps, blended softly into one another, with a
// fine flicker and a fade-out at both ends of the picture.
std::vector<double> broken_levels(int height, double presence, Random& random) {
    cv::Mat level(height, 1, CV_64F, cv::Scalar(0.0));
    int y = -static_cast<int>(random.uniform(0.0, 0.2) * height);
    bool cutting = random.chance(presence);
    while (y < height) {
        const double share = cutting ? random.uniform(0.08, 0.5) : random.uniform(0.01, 0.12);
        const int run = std::max(3, static_cast<int>(height * share));
        const double strength = cutting ? random.uniform(0.45, 1.0) : 0.0;
        for (int i = std::max(0, y); i < std::min(height, y + run); ++i) {
            level.at<double>(i) = strength;
        }
        y += run;
        cutting = cutting ? random.chance(presence) : true;
    }
    cv::GaussianBlur(level, level, cv::Size(1, 0), 1.0, std::max(1.0, height * 0.008));
    const Noise flicker(random.next());
    const double period = random.uniform(2.0, 8.0);
    std::vector<double> levels(height);
    for (int i = 0; i < height; ++i) {
        const double t = (i + 0.5) / height;
        levels[i] = level.at<double>(i) * (0.8 + 0.2 * flicker(i / period)) * taper(t, 0.06);
    }
    return levels;
}

}  // namespace

cv::Mat paint_dust(int size, Random& random) {
    cv::Mat canvas = make_canvas(size, size);
    const double kind = random.uniform();
    if (kind < 0.55) {
        paint_speck(canvas, size, random);
    } else if (kind < 0.78) {
        paint_fibre(canvas, size, random);
    } else {
        paint_grains(canvas, size, random);
    }
    return finish(canvas, random.uniform(0.35, 0.8));
}

cv::Mat paint_hair(int size, Random& random) {
    cv::Mat canvas = make_canvas(size, size);
    const bool curly = random.chance(0.25);
    const int steps = static_cast<int>(size * (curly ? random.uniform(1.6, 2.6) : random.uniform(0.9, 1.5)));
    const auto path = curved_path(steps, size, size * 0.05, curly ? 0.02 : 0.004, curly ? 0.06 : 0.02, random);
    const double thickness = std::max(0.8, size / 256.0 * random.uniform(1.8, 4.0));
    draw_strand(canvas, path, {thickness, 0.35, 0.25, 0.2, 0.03, random.uniform(0.7, 1.0), 0.2, 0.011}, random);
    return finish(canvas, 0.45);
}

cv::Mat paint_scratch(int width, int height, Random& random) {
    cv::Mat picture(height, width, CV_32F, cv::Scalar(0.0));
    const int lines = random.chance(0.55) ? 1 : (random.chance(0.7) ? 2 : 3);
    const double main_x = width * random.uniform(0.38, 0.62);
    const double sway = width * random.uniform(0.0, 0.05);
    const double sway_period = height * random.uniform(0.6, 2.0);
    const double sway_phase = random.uniform(0.0, two_pi);
    const Noise wander(random.next());
    for (int line = 0; line < lines; ++line) {
        const double offset = line == 0 ? 0.0 : width * random.uniform(0.04, 0.16) * (random.chance(0.5) ? 1 : -1);
        const double sigma = std::max(0.45, width * random.uniform(0.004, 0.014) * (line == 0 ? 1.0 : 0.6));
        std::vector<double> centre(height);
        for (int y = 0; y < height; ++y) {
            centre[y] = main_x + offset + sway * std::sin(two_pi * y / sway_period + sway_phase) +
                        width * 0.01 * wander(y / (height * 0.15) + line * 17.0);
        }
        auto level = broken_levels(height, line == 0 ? 0.75 : 0.5, random);
        if (line != 0) {
            for (auto& l : level) {
                l *= 0.6;
            }
        }
        add_streak(picture, centre, sigma, level);
        // A faint glow where the emulsion around the cut scatters light.
        for (auto& l : level) {
            l *= 0.12;
        }
        add_streak(picture, centre, sigma * 4.0, level);
    }
    cv::Mat grey;
    picture.convertTo(grey, CV_8U, 255.0);
    return grey;
}

}  // namespace velotone::imagegen
