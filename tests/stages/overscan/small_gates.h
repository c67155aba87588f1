#pragma once

// Small film gate formats for tests: gate scans of a few dozen pixels with
// a clear window, perforation strips with one bright hole, encoded as PNG
// the way the embedded scans are, so that the gate cache and the assembler
// run on them in milliseconds. Also a read-back of any texture as floats.

#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/overscan/gate_definition.h"
#include "support/gpu_fixture.h"

namespace velotone::testing {

// An RGBA8 picture as PNG bytes; f(x, y) gives (r, g, b, a) in 0..255.
template <typename F>
std::vector<uint8_t> png_of(int width, int height, F f) {
    cv::Mat picture(height, width, CV_8UC4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const cv::Vec4b rgba = f(x, y);
            picture.at<cv::Vec4b>(y, x) = cv::Vec4b(rgba[2], rgba[1], rgba[0], rgba[3]);
        }
    }
    std::vector<uint8_t> bytes;
    cv::imencode(".png", picture, bytes);
    return bytes;
}

struct SmallGateShape {
    int width = 80;
    int height = 44;
    int left = 12, right = 68, top = 2, bottom = 42;  // the clear window
    int perforation_width = 16;
    uint8_t gate_grey = 0;    // the gate's colour
    uint8_t hole_grey = 250;  // the perforation holes' colour
};

// Opaque (black) outside the window, clear inside; variant v marks pixel
// (v, 0) grey so that the variants differ.
inline std::vector<uint8_t> gate_png(const SmallGateShape& s, int variant) {
    return png_of(s.width, s.height, [&](int x, int y) {
        const bool inside = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
        if (inside) return cv::Vec4b(0, 0, 0, 0);
        if (y == 0 && x == variant) return cv::Vec4b(128, 128, 128, 255);
        return cv::Vec4b(s.gate_grey, s.gate_grey, s.gate_grey, 255);
    });
}

// Clear but for one bright hole in the middle half of the columns and the
// middle third of the rows.
inline std::vector<uint8_t> perforation_png(int width, int height, uint8_t grey = 250) {
    return png_of(width, height, [&](int x, int y) {
        const bool hole = x >= width / 4 && x < width - width / 4 && y >= height / 3 && y < height - height / 3;
        return hole ? cv::Vec4b(grey, grey, grey, 255) : cv::Vec4b(0, 0, 0, 0);
    });
}

// A gate format with its own image sets: four shapes ("film_gate_neat_normal"
// etc., OFF with one clear white image) and two perforation variants, the
// second a few pixels wider so that the two can be told apart.
struct SmallGate {
    SmallGateShape shape;
    std::vector<GateImageSet> sets = std::vector<GateImageSet>(6);
    std::shared_ptr<OverscanBundleDefinition> definition = std::make_shared<OverscanBundleDefinition>();

    explicit SmallGate(std::string id = "small_gate", int variants = 10, SmallGateShape s = {}) : shape(s) {
        for (int v = 0; v < variants; ++v) {
            for (int layer = 0; layer < 3; ++layer) sets[std::size_t(layer)].push_back(gate_png(shape, v));
            sets[4].push_back(perforation_png(shape.perforation_width, shape.height, shape.hole_grey));
            sets[5].push_back(perforation_png(shape.perforation_width + 4, shape.height, shape.hole_grey));
        }
        sets[3].push_back(png_of(shape.width, shape.height, [](int, int) { return cv::Vec4b(255, 255, 255, 0); }));
        OverscanBundleDefinition& d = *definition;
        d.id = std::move(id);
        d.name = "Small gate";
        d.tags = {0, 1};
        d.geometry.size = {float(shape.width), float(shape.height)};
        d.geometry.top_left = {float(shape.left), float(shape.top)};
        d.geometry.bottom_left = {float(shape.left), float(shape.bottom)};
        d.geometry.bottom_right = {float(shape.right), float(shape.bottom)};
        d.geometry.top_right = {float(shape.right), float(shape.top)};
        const char* ids[] = {"film_gate_neat_normal", "film_gate_neat_sharp", "film_gate_neat_rounded",
                             "film_gate_empty"};
        for (std::size_t i = 0; i < 4; ++i) {
            OverscanLayerDefinition layer;
            layer.state.id = ids[i];
            layer.state.reference_width = 3840;
            layer.images = &sets[i];
            d.shapes.push_back(layer);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            d.perforations[i].images = &sets[4 + i];
            d.perforations[i].left_perforations = 1;
            d.perforations[i].right_perforations = 1;
        }
    }
    SmallGate(const SmallGate&) = delete;
    SmallGate& operator=(const SmallGate&) = delete;
};

// Any texture's pixels as floats (8-bit normalised read as 0..1).
inline Image read_back(const std::shared_ptr<TextureHolder>& texture) {
    if (texture->get_pixel_format() == TextureDesc::PixelFormat::rgba32float) return download(texture);
    const auto copy = blank(texture->get_command_queue(), texture->get_width(), texture->get_height());
    PassKernel(texture->get_command_queue(), texture, copy).process();
    return download(copy);
}

}  // namespace velotone::testing
