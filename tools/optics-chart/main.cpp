// optics-chart <folder>: renders a test chart (grey ramp, grey steps, colour
// patches, skin tones and a dark band of bright highlights) through
// halation, bloom, vignette and gate weave, one by one and in the order of
// the chain, and
// writes each result as an 8-bit PNG into the folder; and a chart
// with the colour fringes of a lens before and after the
// chromatic-aberration reduction. The charts are made in linear light and
// handed to the effects in the processing chain's encoding (each channel
// L^(1/2.2)), which is also what the pictures show.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gpu/device/pipeline.h"
#include "gpu/device_cache.h"
#include "gpu/texture_holder.h"
#include "stages/optics/ca_reduction_kernel.h"
#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/gate_weave_kernel.h"
#include "stages/optics/halation_kernel.h"
#include "stages/optics/vignette_kernel.h"

namespace {

using namespace velotone;

constexpr int width = 1280, height = 720;

struct Picture {
    std::vector<float> pixels = std::vector<float>(std::size_t(width) * height * 4, 0.0f);
    float* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    void set(int x, int y, float r, float g, float b) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        float* p = at(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = 1.0f;
    }
};

// Linear light values: the ramp and steps run from 0 to 1, the highlights
// reach far above 1 as light sources do.
Picture make_chart() {
    Picture chart;
    const int band = height / 6;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) chart.set(x, y, 0.02f, 0.02f, 0.02f);
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < width; ++x) {
            const float v = float(x) / float(width - 1);
            chart.set(x, y, v, v, v);
        }
    for (int y = band; y < 2 * band; ++y)
        for (int x = 0; x < width; ++x) {
            const float v = float(std::min(10, x * 11 / width)) / 10.0f;
            chart.set(x, y, v, v, v);
        }
    const float colours[6][3] = {{0.75f, 0.05f, 0.05f}, {0.05f, 0.75f, 0.05f}, {0.05f, 0.05f, 0.75f},
                                 {0.05f, 0.75f, 0.75f}, {0.75f, 0.05f, 0.75f}, {0.75f, 0.75f, 0.05f}};
    const float skins[6][3] = {{0.90f, 0.62f, 0.48f}, {0.80f, 0.52f, 0.38f}, {0.60f, 0.36f, 0.25f},
                               {0.42f, 0.24f, 0.16f}, {0.22f, 0.12f, 0.08f}, {0.12f, 0.07f, 0.05f}};
    for (int y = 2 * band; y < 3 * band; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = std::min(5, x * 6 / width);
            const bool border = x % (width / 6) < 6 || y < 2 * band + 6;
            const float(*row)[3] = y < 2 * band + band / 2 ? colours : skins;
            if (!border) chart.set(x, y, row[i][0], row[i][1], row[i][2]);
        }
    // The dark band: lamps, points, a bright line and a white card.
    const int top = 3 * band + 20;
    const auto disc = [&](int cx, int cy, int r, float red, float green, float blue) {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) chart.set(x, y, red, green, blue);
    };
    disc(120, top + 60, 24, 6.0f, 6.0f, 6.0f);
    disc(300, top + 60, 10, 12.0f, 8.0f, 4.0f);
    disc(440, top + 60, 3, 20.0f, 20.0f, 20.0f);
    for (int k = 0; k < 8; ++k) chart.set(540 + 30 * k, top + 40 + (k % 3) * 25, 40.0f, 40.0f, 40.0f);
    for (int x = 820; x < 1000; ++x)
        for (int y = top + 58; y < top + 62; ++y) chart.set(x, y, 3.0f, 3.0f, 3.0f);
    for (int y = top + 10; y < top + 110; ++y)
        for (int x = 1060; x < 1220; ++x) chart.set(x, y, 1.0f, 1.0f, 1.0f);
    disc(120, top + 200, 30, 0.9f, 0.9f, 0.9f);
    disc(300, top + 200, 18, 2.0f, 0.4f, 0.2f);
    disc(460, top + 200, 18, 0.3f, 0.6f, 3.0f);
    for (int y = top + 160; y < top + 240; ++y)
        for (int x = 560; x < 1220; ++x) {
            const float v = 4.0f * float(x - 560) / 660.0f;
            if ((y - top) % 40 < 20) chart.set(x, y, v, v, v);
        }
    return chart;
}

// A chart as a lens with lateral chromatic aberration draws it: black and
// white squares and lines on the left, colour patches on grey on the right,
// red drawn a little further from the centre and blue a little nearer, by
// up to two pixels at the sides.
Picture make_fringed_chart() {
    const auto scene = [](float x, float y, int c) {
        if (x < width / 2) {
            const int cell = int(x / 40.0f) + int(y / 40.0f);
            const bool line = int(x) % 90 < 3 && y > 500;
            return (cell % 2 == 0) != line ? 0.9f : 0.03f;
        }
        const int column = int((x - width / 2) / 110.0f), row = int(y / 120.0f);
        const float colours[6][3] = {{0.8f, 0.08f, 0.06f}, {0.1f, 0.6f, 0.12f}, {0.08f, 0.12f, 0.7f},
                                     {0.85f, 0.6f, 0.45f}, {0.9f, 0.8f, 0.1f},  {0.6f, 0.1f, 0.7f}};
        const bool inside = std::fmod(x - width / 2, 110.0f) > 20.0f && std::fmod(y, 120.0f) > 20.0f;
        return inside ? colours[(column + row) % 6][c] : 0.25f;
    };
    const auto sharp = [&](float x, float y, int c) {
        // Four samples per pixel, so the edges are anti-aliased.
        float sum = 0.0f;
        for (const float dy : {0.25f, 0.75f})
            for (const float dx : {0.25f, 0.75f}) sum += scene(x + dx, y + dy, c);
        return sum * 0.25f;
    };
    Picture chart;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float radial = (float(x) - 0.5f * width) / (0.5f * width);
            chart.set(x, y, sharp(float(x) - 2.0f * radial, float(y), 0), sharp(float(x), float(y), 1),
                      sharp(float(x) + 2.0f * radial, float(y), 2));
        }
    return chart;
}

// The chain's encoding of linear light, v = L^(1/2.2), which is also how
// the pictures are shown.
float encode(float l) { return std::copysign(std::pow(std::fabs(l), 1.0f / 2.2f), l); }

uint8_t code_value(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Writes the picture, and beside it "<name>_detail.png": the lamps and
// points of the dark band enlarged four times.
void write_png(const std::string& folder, const std::string& name, const std::vector<float>& pixels) {
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* p = &pixels[(std::size_t(y) * width + x) * 4];
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(code_value(p[2]), code_value(p[1]), code_value(p[0]));
        }
    cv::Mat detail;
    cv::resize(image(cv::Rect(60, 370, 720, 150)), detail, cv::Size(), 4.0, 4.0, cv::INTER_NEAREST);
    for (const auto& [file, picture] :
         {std::pair{folder + "/" + name + ".png", image}, std::pair{folder + "/" + name + "_detail.png", detail}})
        if (!cv::imwrite(file, picture)) std::fprintf(stderr, "optics-chart: cannot write %s\n", file.c_str());
}

using Stage =
    std::function<void(const void*, const std::shared_ptr<TextureHolder>&, const std::shared_ptr<TextureHolder>&)>;

template <typename Kernel>
Stage stage(const State& state) {
    return [state](const void* queue, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination) {
        Kernel(queue, state, nullptr, nullptr, false, "").process(source, destination);
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: optics-chart <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    device::set_default_library_path(VELOTONE_KERNEL_LIBRARY);
    gpu_device_cache cache;
    const void* queue = cache.get_default_command_queue();

    State state;
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    state.vignette_options.enabled = true;
    state.gate_weave.enabled = true;
    state.gate_weave.scale = 1.0f / (1.0f + std::sqrt(0.0025f));
    state.gate_weave.translate_x = 0.0025f;
    state.gate_weave.translate_y = -0.0025f;
    state.gate_weave.angle = 0.01f;
    State wide_halation = state;
    wide_halation.halation_options.local_diffusion.value = 60.0f;
    wide_halation.halation_options.global_diffusion.value = 40.0f;
    State strong_vignette = state;
    strong_vignette.vignette_options.exposure.value = -1.5f;

    const Picture chart = make_chart();
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    const Picture fringed = make_fringed_chart();
    const auto render = [&](const std::string& name, const std::vector<Stage>& stages, const Picture& input) {
        std::vector<float> encoded = input.pixels;
        for (std::size_t i = 0; i < encoded.size(); ++i)
            if (i % 4 != 3) encoded[i] = encode(encoded[i]);
        auto picture = TextureHolder::Make(queue, desc, encoded.data());
        for (const Stage& run : stages) {
            auto next = TextureHolder::Make(queue, desc);
            run(queue, picture, next);
            picture = next;
        }
        std::vector<float> pixels;
        picture->get_contents(pixels);
        write_png(folder, name, pixels);
    };
    state.input.ca_reduction.enabled = true;
    State strong_reduction = state;
    strong_reduction.input.ca_reduction.amount.value = 100.0f;
    render("fringes", {}, fringed);
    render("fringes_reduced", {stage<CAReductionKernel>(state)}, fringed);
    render("fringes_reduced_strongly", {stage<CAReductionKernel>(strong_reduction)}, fringed);
    render("chart", {}, chart);
    render("halation", {stage<HalationKernel>(state)}, chart);
    render("halation_wide", {stage<HalationKernel>(wide_halation)}, chart);
    render("bloom", {stage<FilmBloomKernel>(state)}, chart);
    render("vignette", {stage<VignetteKernel>(state)}, chart);
    render("vignette_strong", {stage<VignetteKernel>(strong_vignette)}, chart);
    render("gate_weave", {stage<GateWeaveKernel>(state)}, chart);
    render("all",
           {stage<HalationKernel>(state), stage<FilmBloomKernel>(state), stage<VignetteKernel>(state),
            stage<GateWeaveKernel>(state)},
           chart);
    cache.return_command_queue(queue);
    return 0;
}
