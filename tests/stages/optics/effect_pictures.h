#pragma once

// Flat test pictures and the statistics the effect tests measure on them.

#include <cmath>
#include <cstddef>
#include <functional>

#include "support/gpu_fixture.h"

namespace velotone::testing {

// Mean and standard deviation of channel c over the pixels for which
// `inside(x, y)` holds.
struct Moments {
    double mean = 0.0;
    double deviation = 0.0;
};

inline Moments moments(const Image& image, int c,
                       const std::function<bool(std::size_t, std::size_t)>& inside = nullptr) {
    double sum = 0.0, squares = 0.0;
    std::size_t n = 0;
    for (std::size_t y = 0; y < image.height; ++y)
        for (std::size_t x = 0; x < image.width; ++x) {
            if (inside && !inside(x, y)) continue;
            const double v = image.at(x, y, c);
            sum += v;
            squares += v * v;
            ++n;
        }
    Moments m;
    if (n == 0) return m;
    m.mean = sum / double(n);
    m.deviation = std::sqrt(std::max(0.0, squares / double(n) - m.mean * m.mean));
    return m;
}

// Pearson correlation of channels a and b of two images (the same image
// for two of its channels).
inline double correlation(const Image& first, int a, const Image& second, int b) {
    const Moments ma = moments(first, a), mb = moments(second, b);
    double sum = 0.0;
    for (std::size_t y = 0; y < first.height; ++y)
        for (std::size_t x = 0; x < first.width; ++x)
            sum += (first.at(x, y, a) - ma.mean) * (second.at(x, y, b) - mb.mean);
    return sum / double(first.width * first.height) / (ma.deviation * mb.deviation);
}

// The autocorrelation of channel c at `lag` pixels, the mean of the
// horizontal and the vertical one: near 0 for noise that changes from pixel
// to pixel, nearer 1 the larger its grains.
inline double lag_correlation(const Image& image, int c, std::size_t lag) {
    const double mean = moments(image, c).mean;
    double across = 0.0, down = 0.0, power = 0.0;
    for (std::size_t y = 0; y < image.height; ++y)
        for (std::size_t x = 0; x < image.width; ++x) {
            const double v = image.at(x, y, c) - mean;
            power += v * v;
            if (x + lag < image.width) across += v * (image.at(x + lag, y, c) - mean);
            if (y + lag < image.height) down += v * (image.at(x, y + lag, c) - mean);
        }
    const double n = double(image.width * image.height);
    const double pairs_across = double((image.width - lag) * image.height);
    const double pairs_down = double(image.width * (image.height - lag));
    return 0.5 * (across / pairs_across + down / pairs_down) / (power / n);
}

// A flat picture of `grey` in RGB with alpha 1.
inline Image flat(std::size_t width, std::size_t height, float grey) {
    return Image::from(width, height, [grey](std::size_t, std::size_t, int c) { return c == 3 ? 1.0f : grey; });
}

// Three flat vertical bands of the given greys, alpha 1.
inline Image bands(std::size_t width, std::size_t height, float a, float b, float c) {
    return Image::from(width, height, [=](std::size_t x, std::size_t, int channel) {
        if (channel == 3) return 1.0f;
        return x * 3 < width ? a : x * 3 < 2 * width ? b : c;
    });
}

// Inside band k of three, `margin` pixels away from its edges.
inline std::function<bool(std::size_t, std::size_t)> in_band(std::size_t width, int k, std::size_t margin) {
    return [=](std::size_t x, std::size_t) {
        const std::size_t begin = width * std::size_t(k) / 3, end = width * std::size_t(k + 1) / 3;
        return x >= begin + margin && x + margin < end;
    };
}

}  // namespace velotone::testing
