// The shipped plug-in's whole render of a UHD RGBA float frame through the
// host stand-in with false colours on, as a ratio to a plain parallel copy
// of the frame ("x_copy", allowed 10): with the tools at their defaults, and
// with a Rec.2020 source and every compensation set, so that every stage of
// the shipped chain does its work; on the host's device and in host memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/software_gpu.h"
#include "ofx/api/ofx_image_effect.h"
#include "support/frame_copy.h"

namespace velotone {
namespace {

using bench::uhd_height;
using bench::uhd_width;

constexpr double allowed_ratio = 10.0;

void set_container_home() {
    static const bool set = [] {
        const auto folder = std::filesystem::temp_directory_path() / "velotone-shipped-identity-bench";
        std::filesystem::create_directories(folder);
        return setenv("XDG_DATA_HOME", folder.c_str(), 1) == 0;
    }();
    (void)set;
}

void ShippedFalseColours(benchmark::State& state) {
    const bool compensated = state.range(0) != 0;
    const bool device = state.range(1) != 0;
    set_container_home();
    host::HostOptions options;
    if (device) options.gpu = std::make_shared<host::SoftwareGpu>();
    host::Host host(options);
    auto bundle = host::Bundle::open(VELOTONE_SHIPPED_BUNDLE);
    if (!bundle) return state.SkipWithError(bundle.error().message().c_str());
    host::Plugin plugin(host, *(*bundle)->plugin(0), *bundle);
    if (plugin.prepare(kOfxImageEffectContextFilter)) return state.SkipWithError("the plug-in did not load");
    auto instance = plugin.create_instance(kOfxImageEffectContextFilter);
    if (!instance) return state.SkipWithError(instance.error().message().c_str());
    host::Instance& shipped = **instance;
    shipped.set_value("falseColorEnabled", true);
    if (compensated) {
        shipped.set_value("inputSource", std::string("rec_2020_g22"));
        shipped.set_value("cameraExposureComp", 1.0);
        shipped.set_value("inputTemperature", 30.0);
        shipped.set_value("inputTint", -20.0);
    }

    static const std::vector<float> frame = bench::uhd_frame();
    host::Image source{int(uhd_width), int(uhd_height)}, output{int(uhd_width), int(uhd_height)};
    std::memcpy(source.data(), frame.data(), source.byte_size());
    // The first render of a host makes its queues, pipelines and caches:
    // it is left out of the timed ones.
    if (Error error = shipped.render(0.0, source, output)) return state.SkipWithError(error.message().c_str());
    bench::RatioTimer timer(state, allowed_ratio);
    for (auto _ : state) {
        timer.start();
        const Error error = shipped.render(0.0, source, output);
        timer.stop();
        if (error) return state.SkipWithError(error.message().c_str());
    }
    state.SetLabel(std::string(compensated ? "Rec.2020, compensated" : "defaults") +
                   (device ? ", host device" : ", host memory"));
    instance->reset();
}
BENCHMARK(ShippedFalseColours)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
