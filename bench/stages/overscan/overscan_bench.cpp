// The overscan stage at UHD RGBA float with the default gate (Super 35,
// Neat Normal, perforations on), each reported as a ratio to a plain
// parallel copy of the same frame ("x_copy"): a steady frame of the whole
// stage with the gate textures cached (limit 4), its assembly and overlay
// passes alone, and apart from them the first frame of a gate (decoding,
// fitting, blurring and cutting its scans). Two more compare frames with a
// steady frame of the same stage ("x_steady", limit 1.2): a keyframed lens
// zoom, and two instances with other gate settings rendered in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "gpu/texture_holder.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/gates_cache.h"
#include "stages/overscan/overscan_assembler.h"
#include "stages/overscan/overscan_kernel.h"
#include "stages/overscan/overscan_overlay_kernel.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

TextureDesc frame_desc(std::size_t width, std::size_t height) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    return desc;
}

TextureDesc uhd_desc() { return frame_desc(bench::uhd_width, bench::uhd_height); }

std::shared_ptr<TextureHolder> uhd_picture() {
    static const std::vector<float> frame = bench::uhd_frame();
    return TextureHolder::Make(queue(), uhd_desc(), frame.data());
}

// A picture of `height` rows at 16:9 (UHD or HD), of the UHD frame's values.
std::shared_ptr<TextureHolder> picture_of_height(std::size_t height) {
    static const std::vector<float> frame = bench::uhd_frame();
    return TextureHolder::Make(queue(), frame_desc(height * 16 / 9, height), frame.data());
}

states::Overscan default_overscan() {
    states::Overscan overscan;
    overscan.enabled = true;
    return overscan;
}

std::shared_ptr<const OverscanBundleDefinition> default_gate() { return GateRepository::get(states::default_gate_id); }

// A gate's first frame: its gate scan and two perforation strips decoded,
// fitted to UHD and blurred, the gate cut into sides (a defocused gate adds
// its blur), then the assemble pass.
void BM_GateFirstFrame(benchmark::State& state) {
    const auto picture = uhd_picture();
    states::Overscan overscan = default_overscan();
    overscan.gate_defocus.value = float(state.range(0));
    RatioTimer timer(state);
    for (auto _ : state) {
        impl::gates_cache::instance()->reset();
        timer.start();
        benchmark::DoNotOptimize(OverscanAssembler(picture, default_gate(), overscan).assemble());
        timer.stop();
    }
}
BENCHMARK(BM_GateFirstFrame)->Arg(0)->Arg(50)->ArgName("defocus")->Unit(benchmark::kMillisecond)->UseRealTime();

// A steady frame's gate: the cached strips put together with the
// perforations, and the picture mask beside it.
void BM_GateAssembleCached(benchmark::State& state) {
    const auto picture = uhd_picture();
    const states::Overscan overscan = default_overscan();
    OverscanAssembler(picture, default_gate(), overscan).assemble();
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(OverscanAssembler(picture, default_gate(), overscan).assemble());
        timer.stop();
    }
}
BENCHMARK(BM_GateAssembleCached)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stage's two overlay passes: the gate frame over the picture into the
// output, and the mask layer into a fresh mask texture.
void BM_GateOverlays(benchmark::State& state) {
    const auto picture = uhd_picture();
    const auto layer = OverscanAssembler(picture, default_gate(), default_overscan()).assemble();
    const auto output = uhd_desc().make(queue());
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        OverscanOverlayKernel overlay(queue(), picture, output, layer->frame, {}, false, "");
        overlay.process();
        const auto mask = output->get_desc().make(queue());
        overlay.set_source(mask);
        overlay.set_destination(mask);
        overlay.set_texture(layer->mask);
        overlay.process();
        timer.stop();
    }
}
BENCHMARK(BM_GateOverlays)->Unit(benchmark::kMillisecond)->UseRealTime();

// A steady frame of the stage, gate textures cached: placing the picture,
// assembling the gate and laying it and its mask over the picture; with
// the vignette too when the argument is 1.
void BM_OverscanStage(benchmark::State& state) {
    const auto picture = uhd_picture();
    const auto output = uhd_desc().make(queue());
    State settings;
    settings.overscan = default_overscan();
    settings.vignette_options.enabled = state.range(0) == 1;
    OverscanKernel stage(queue(), settings, picture, output, false, "");
    stage.process();
    RatioTimer timer(state, 4.0);
    for (auto _ : state) {
        timer.start();
        stage.process();
        timer.stop();
    }
}
BENCHMARK(BM_OverscanStage)->Arg(0)->Arg(1)->ArgName("vignette")->Unit(benchmark::kMillisecond)->UseRealTime();

// Milliseconds of one call of `frame`.
double milliseconds(const std::function<void()>& frame) {
    const auto begin = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The median of the times, in milliseconds: a frame's cost on a machine
// that other work shares.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n == 0 ? 0.0 : (n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]));
}

// The gate textures the cache made per frame since `made_before`.
double textures_per_frame(std::size_t made_before, std::size_t frames) {
    return double(impl::gates_cache::instance()->tiles_made() - made_before) / double(frames);
}

// The stage of a whole frame with a keyframed lens zoom: every frame a new
// zoom (between 50 and 100), against steady frames of the same stage (the
// median frame of each); at HD and UHD. Each iteration renders the frame of
// a new zoom, then again as a steady frame, so that both see the same load
// on the machine. The gate's textures do not depend on the lens zoom.
void BM_OverscanLensZoomKeyframed(benchmark::State& state) {
    const auto picture = picture_of_height(std::size_t(state.range(0)));
    const auto output = picture->get_desc().make(queue());
    State settings;
    settings.overscan = default_overscan();
    OverscanKernel stage(queue(), settings, picture, output, false, "");
    stage.process();
    const std::size_t made = impl::gates_cache::instance()->tiles_made();
    std::vector<double> keyframed, steady;
    for (auto _ : state) {
        settings.overscan.lens_zoom.value = 50.0f + float((keyframed.size() * 7) % 50) + 0.5f;
        stage.set_state(settings);
        keyframed.push_back(milliseconds([&] { stage.process(); }));
        steady.push_back(milliseconds([&] { stage.process(); }));
        state.SetIterationTime(keyframed.back() * 1e-3);
    }
    state.counters["textures_per_frame"] = textures_per_frame(made, keyframed.size());
    state.counters["frame_ms"] = median(keyframed);
    state.counters["steady_ms"] = median(steady);
    state.counters["x_steady"] = median(keyframed) / median(steady);
    state.counters["limit"] = 1.2;
}
BENCHMARK(BM_OverscanLensZoomKeyframed)
    ->Arg(1080)
    ->Arg(2160)
    ->ArgName("height")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Two overscan instances at HD rendered in turn, each against itself alone
// (the median frame of each; "x_steady" the larger ratio): the second
// differs in the gate exposure (argument 0, nothing its textures depend on)
// or in the scale and defocus (argument 1, textures of its own). Each
// iteration renders one, one again, the other, the other again: the first
// frame of each pair follows the other instance, the second itself.
void BM_OverscanTwoInstancesAlternating(benchmark::State& state) {
    const auto picture = picture_of_height(1080);
    const auto output = picture->get_desc().make(queue());
    State first;
    first.overscan = default_overscan();
    State second = first;
    if (state.range(0) == 0) {
        second.overscan.exposure = 0.5f;
    } else {
        second.overscan.scale.value = 40.0f;
        second.overscan.gate_defocus.value = 30.0f;
    }
    OverscanKernel one(queue(), first, picture, output, false, "");
    OverscanKernel other(queue(), second, picture, output, false, "");
    one.process();
    other.process();
    const std::size_t made = impl::gates_cache::instance()->tiles_made();
    std::vector<double> one_turns, one_alone, other_turns, other_alone;
    for (auto _ : state) {
        one_turns.push_back(milliseconds([&] { one.process(); }));
        one_alone.push_back(milliseconds([&] { one.process(); }));
        other_turns.push_back(milliseconds([&] { other.process(); }));
        other_alone.push_back(milliseconds([&] { other.process(); }));
        state.SetIterationTime((one_turns.back() + other_turns.back()) * 1e-3);
    }
    const double one_ms = median(one_turns), other_ms = median(other_turns);
    state.counters["textures_per_frame"] = textures_per_frame(made, 4 * one_turns.size());
    state.counters["one_ms"] = one_ms;
    state.counters["one_alone_ms"] = median(one_alone);
    state.counters["other_ms"] = other_ms;
    state.counters["other_alone_ms"] = median(other_alone);
    state.counters["x_steady"] = std::max(one_ms / median(one_alone), other_ms / median(other_alone));
    state.counters["limit"] = 1.2;
}
BENCHMARK(BM_OverscanTwoInstancesAlternating)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("shaping")
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
