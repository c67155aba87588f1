#pragma once

#include <cstddef>
#include <vector>

namespace velotone::host {

// A picture of RGBA 32-bit float pixels, rows packed unless wider rows are
// asked for (a host that pads its rows). Row 0 is the bottom row, as OFX
// counts y upwards; readers of top-down files flip.
class Image {
public:
    Image() = default;
    Image(int width, int height) : Image(width, height, size_t(width) * 4 * sizeof(float)) {}
    // Rows `row_bytes` apart (a multiple of 4, at least width * 16); the
    // padding holds zeros.
    Image(int width, int height, size_t row_bytes)
        : width_(width),
          height_(height),
          row_floats_(row_bytes / sizeof(float)),
          pixels_(size_t(height) * row_floats_, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    size_t row_bytes() const { return row_floats_ * sizeof(float); }
    size_t byte_size() const { return pixels_.size() * sizeof(float); }

    float* data() { return pixels_.data(); }
    const float* data() const { return pixels_.data(); }
    // The four channels of pixel (x, y), y counted from the bottom row.
    float* pixel(int x, int y) { return pixels_.data() + size_t(y) * row_floats_ + size_t(x) * 4; }
    const float* pixel(int x, int y) const { return pixels_.data() + size_t(y) * row_floats_ + size_t(x) * 4; }

private:
    int width_ = 0;
    int height_ = 0;
    size_t row_floats_ = 0;
    std::vector<float> pixels_;
};

}  // namespace velotone::host
