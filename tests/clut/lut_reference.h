#pragma once

// Plain reference code for the table tests: tables as functions of their
// entries, tetrahedral interpolation written as a walk along the cell's
// edges, and read-back of table textures of any shape.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "gpu/texture_holder.h"
#include "support/half_float.h"

namespace velotone::testing {

using Colour = std::array<double, 4>;

// A table of n entries per axis given by its entries.
struct ReferenceTable {
    int n = 0;
    std::function<Colour(int r, int g, int b)> entry;
};

// Tetrahedral interpolation: from the cell's lowest corner, step one axis at
// a time in decreasing order of the fractions; the weights are the
// differences of the sorted fractions.
inline Colour reference_tetrahedral(const ReferenceTable& table, double r, double g, double b) {
    const int n = table.n;
    std::array<int, 3> base{};
    std::array<std::pair<double, int>, 3> fractions{};
    const double in[3] = {r, g, b};
    for (int axis = 0; axis < 3; ++axis) {
        const double x = std::clamp(in[axis], 0.0, 1.0) * (n - 1);
        base[axis] = std::min(int(std::floor(x)), std::max(n - 2, 0));
        fractions[axis] = {n > 1 ? x - base[axis] : 0.0, axis};
    }
    std::sort(fractions.begin(), fractions.end(), [](auto a, auto b) { return a.first > b.first; });
    std::array<int, 3> corner = base;
    Colour result{};
    double previous = 1.0;
    const auto add = [&](double weight) {
        const Colour c = table.entry(corner[0], corner[1], corner[2]);
        for (int i = 0; i < 4; ++i) result[i] += weight * c[i];
    };
    for (const auto& [fraction, axis] : fractions) {
        add(previous - fraction);
        previous = fraction;
        if (n > 1) ++corner[axis];
    }
    add(previous);
    return result;
}

// The entries of a table texture as floats, in texel order (x fastest,
// then y, then z), converted from half floats where needed.
inline std::vector<float> texture_floats(const std::shared_ptr<TextureHolder>& texture) {
    const std::size_t values = texture->get_width() * texture->get_height() * texture->get_depth() * 4;
    std::vector<float> out(values);
    if (texture->get_pixel_format() == TextureDesc::PixelFormat::rgba16float) {
        std::vector<uint16_t> halves(values);
        if (texture->get_contents(halves.data(), halves.size() * 2)) throw std::runtime_error("read-back failed");
        kernels::half_to_float_row(halves.data(), out.data(), values);
    } else if (texture->get_contents(out.data(), out.size() * 4)) {
        throw std::runtime_error("read-back failed");
    }
    return out;
}

// Entries of a function of the colour on an n^3 grid, red fastest.
inline std::vector<float> cube_entries(int n, const std::function<Colour(double, double, double)>& f) {
    std::vector<float> entries;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const Colour c = f(r / double(n - 1), g / double(n - 1), b / double(n - 1));
                entries.insert(entries.end(), {float(c[0]), float(c[1]), float(c[2]), float(c[3])});
            }
    return entries;
}

// The pixels of a square table of `level` (level^3 wide) of a function of
// the colour: pixel (x, y) holds red x % n, green y % n, blue
// (y / n) * level + x / n, n = level^2.
inline std::vector<float> square_pixels(int level, const std::function<Colour(double, double, double)>& f) {
    const int n = level * level, side = n * level;
    std::vector<float> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Colour c =
                f((x % n) / double(n - 1), (y % n) / double(n - 1), ((y / n) * level + x / n) / double(n - 1));
            pixels.insert(pixels.end(), {float(c[0]), float(c[1]), float(c[2]), float(c[3])});
        }
    return pixels;
}

// The reference table of stored cube entries.
inline ReferenceTable table_of(const std::vector<float>& entries, int n) {
    return {n, [&entries, n](int r, int g, int b) {
                const std::size_t i = 4 * ((std::size_t(b) * n + g) * n + r);
                return Colour{entries[i], entries[i + 1], entries[i + 2], entries[i + 3]};
            }};
}

}  // namespace velotone::testing
