#pragma once

#include <cstddef>
#include <vector>

namespace velotone::host {

// A picture of RGBA 32-bit float pixels, rows packed. Row 0 is the bottom
// row, as OFX counts y upwards; readers of top-down files flip.
class Image {
public:
    Image() = default;
    Image(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * size_t(height) * 4, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    size_t row_bytes() const { return size_t(width_) * 4 * sizeof(float); }
    size_t byte_size() const { return pixels_.size() * sizeof(float); }

    float* data() { return pixels_.data(); }
    const float* data() const { return pixels_.data(); }
    // The four channels of pixel (x, y), y counted from the bottom row.
    float* pixel(int x, int y) { return pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4; }
    const float* pixel(int x, int y) const {
        return pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> pixels_;
};

}  // namespace velotone::host
