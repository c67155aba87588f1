// Each per-pixel colour kernel over one UHD RGBA float frame, with settings
// that take its full path, as a ratio to the parallel frame copy.
#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <span>

#include "clut/clut_identity.h"
#include "gpu/function.h"
#include "gpu/texture_holder.h"
#include "stages/color/camera_profile_arguments.h"
#include "stages/color/color_head.h"
#include "stages/color/film_compression.h"
#include "stages/color/film_expand.h"
#include "stages/color/film_normalize.h"
#include "stages/color/film_print.h"
#include "stages/color/film_profile_arguments.h"
#include "stages/color/film_saturation.h"
#include "stages/color/output_blend.h"
#include "stages/color/source_boost.h"
#include "stages/color/white_balance.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

// Both runners below hand this one limit to their RatioTimer, so changing it for a single slow
// kernel changes the bar for every benchmark in the program.
constexpr double per_pixel_limit = 1.5;

const void* queue() { return bench::kernel_queue(); }

// Only the size is set, so the pixel format stays at the TextureDesc default, and data, when
// given, must hold a full UHD frame in that format. Sources pass the frame; destinations leave
// data null.
std::shared_ptr<TextureHolder> frame_texture(const float* data = nullptr) {
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(queue(), desc, data);
}

// A State with every colour tool away from its neutral settings.
State graded() {
    // This one State feeds each Stage benchmark and also ColorHeadMasked and OutputBlend.
    // Returning a field to its neutral value may let a kernel skip work and make its ratio look
    // better than the full path deserves.
    State s;
    s.input.wb.temperature.value = 30;
    s.input.wb.tint.value = -20;
    s.input.camera.exposure.compensation = 0.5f;
    s.input.developer.enabled = true;
    s.input.developer.contrast.value = 20;
    s.input.developer.midtone_point.value = 10;
    s.input.developer.color_contrast.value = 90;
    s.input.developer.color_boost.value = 30;
    s.film_compression.impact.value = 80;
    s.expand.blacks.value = 3;
    s.expand.whites.value = 97;
    s.print_options.saturation.value = 80;
    auto& head = s.print_options.color_head;
    head.yellow.value = 10;
    head.magenta.value = -5;
    head.preserve_density = true;
    s.print_options.toning.enabled = true;
    s.print_options.toning.shadows.value = 20;
    s.print_options.toning.highlights.value = -20;
    s.output.opacity.value = 70;
    s.print_options.print_film_emulation = true;
    return s;
}

// The factory runs once, before the loop, so uploads and kernel construction stay out of the timed
// part. Source and destination are bound here through the setters, which is why the factories can
// pass null textures to the constructors.
void run_kernel(benchmark::State& state, const std::function<std::shared_ptr<Kernel>(const void*)>& make) {
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; being static, the frame is built only on the first call.
    static const std::vector<float> frame = bench::uhd_frame();
    auto source = frame_texture(frame.data());
    auto destination = frame_texture();
    auto kernel = make(queue());
    kernel->set_source(source);
    kernel->set_destination(destination);
    bench::RatioTimer timer(state, per_pixel_limit);
    for (auto _ : state) {
        timer.start();
        kernel->process();
        timer.stop();
    }
}

// K must be constructible from a queue, a State and two null textures. Kernels with another
// constructor, such as FilmNormalizeKernel and OutputBlendKernel, need a function of their own.
template <typename K>
void Stage(benchmark::State& state) {
    run_kernel(state, [](const void* q) { return std::make_shared<K>(q, graded(), nullptr, nullptr); });
}

// The colour head inside a picture mask of the frame's size, as the chain
// binds it.
void ColorHeadMasked(benchmark::State& state) {
    static const std::vector<float> frame = bench::uhd_frame();
    auto mask = frame_texture(frame.data());
    // Capturing the mask by reference is enough, because run_kernel calls the factory before it
    // returns.
    run_kernel(state, [&](const void* q) {
        auto kernel = std::make_shared<ColorHeadKernel>(q, graded(), nullptr, nullptr);
        kernel->set_mask(mask);
        return kernel;
    });
}

void FilmNormalize(benchmark::State& state) {
    run_kernel(state, [](const void* q) { return std::make_shared<FilmNormalizeKernel>(q, nullptr, nullptr, false); });
}

void OutputBlend(benchmark::State& state) {
    static const std::vector<float> frame = bench::uhd_frame();
    // The same pixels as the source but in a separate texture, so the blend has two full frames to
    // read rather than one frame twice.
    auto unprocessed = frame_texture(frame.data());
    run_kernel(state, [&](const void* q) {
        return std::make_shared<OutputBlendKernel>(q, graded(), unprocessed, nullptr, nullptr);
    });
}

// A table kernel run directly with identity tables of a profile's size
// (64 entries a side, half floats, as profile tables are built) at its
// table slots.
void run_table_kernel(benchmark::State& state, const char* name, std::span<const args::TextureSlot> tables,
                      const std::function<void(CommandEncoder&)>& values) {
    static const std::vector<float> frame = bench::uhd_frame();
    auto source = frame_texture(frame.data());
    auto destination = frame_texture();
    // One table of 64 x 64 x 64 = 262,144 entries, made before timing and bound at each slot in
    // tables. A kernel with several slots therefore reads shared memory, which is lighter on the
    // caches than distinct tables would be.
    const CLut3DIdentity table(queue(), 64);
    const Function kernel(queue(), name, false, VELOTONE_KERNEL_LIBRARY);
    bench::RatioTimer timer(state, per_pixel_limit);
    for (auto _ : state) {
        timer.start();
        // The binding callback is passed to execute inside the timed span, so values should do no
        // more than set arguments. The returned size covers the frame at a depth of one.
        kernel.execute([&](CommandEncoder& encoder) {
            encoder.set(source, args::source);
            encoder.set(destination, args::destination);
            for (const args::TextureSlot slot : tables) encoder.set(table.get_texture(), slot);
            values(encoder);
            return CommandEncoder::Size{bench::uhd_width, bench::uhd_height, 1};
        });
        timer.stop();
    }
}

void CameraProfile(benchmark::State& state) {
    namespace cp = args::camera_profile;
    // The temporary array behind the span lives until this full expression ends, which covers the
    // whole run; the span must not be kept beyond it.
    run_table_kernel(state, cp::kernel, std::array{cp::profile}, [](CommandEncoder&) {});
}

void FilmProfile(benchmark::State& state) {
    namespace fp = args::film_profile;
    run_table_kernel(state, fp::kernel, fp::tables, [](CommandEncoder& e) {
        e.set(1.0f, fp::impact);
        e.set(0.5f, fp::iso);
        // Set independently of iso, so a new iso above does not change this weight.
        e.set(0.6065f, fp::iso_weight);
        e.set(true, fp::compression);
        e.set(0.5f, fp::compression_impact);
        e.set(false, fp::compensate_paper);
    });
}

// Name replaces the templated function name in reports and in benchmark filters.
BENCHMARK(Stage<WBKernel>)->Name("WhiteBalance")->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<SourceBoost>)->Name("SourceBoost")->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<FilmCompression>)->Name("FilmCompression")->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<FilmExpandKernel>)->Name("FilmExpand")->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<ColorHeadKernel>)->Name("ColorHead")->Unit(benchmark::kMillisecond);
BENCHMARK(ColorHeadMasked)->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<FilmSaturationKernel>)->Name("FilmSaturation")->Unit(benchmark::kMillisecond);
BENCHMARK(Stage<FilmPrintKernel>)->Name("FilmPrint")->Unit(benchmark::kMillisecond);
BENCHMARK(CameraProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(FilmProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(FilmNormalize)->Unit(benchmark::kMillisecond);
BENCHMARK(OutputBlend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

// The macro defines main, so it has to stay outside the namespaces and appear once per executable.
BENCHMARK_MAIN();
