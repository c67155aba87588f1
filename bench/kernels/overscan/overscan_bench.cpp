// The overscan stage at UHD RGBA float with the default gate (Super 35,
// Neat Normal, perforations on), each reported as a ratio to a plain
// parallel copy of the same frame ("x_copy"): a steady frame of the whole
// stage with the gate textures cached (limit 4), its assembly and overlay
// passes alone, and apart from them the first frame of a gate (decoding,
// fitting, blurring and cutting its scans).
#include <benchmark/benchmark.h>

#include "gpu/texture_holder.h"
#include "kernels/overscan/gate_repository.h"
#include "kernels/overscan/gates_cache.h"
#include "kernels/overscan/overscan_kernel.h"
#include "kernels/overscan/overscan_assembler.h"
#include "kernels/overscan/overscan_overlay_kernel.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

TextureDesc uhd_desc() {
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return desc;
}

std::shared_ptr<TextureHolder> uhd_picture() {
    static const std::vector<float> frame = bench::uhd_frame();
    return TextureHolder::Make(queue(), uhd_desc(), frame.data());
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

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
