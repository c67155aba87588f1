// The shipped plug-in's whole render of a UHD RGBA float frame through the
// host stand-in with false colours on, as a ratio to a plain parallel copy
// of the frame ("x_copy" against its "limit"): with the tools at their defaults, and
// with a Rec.2020 source and every compensation set, so that every stage of
// the shipped chain does its work, and with an ACEScct source, whose
// colour-space transforms run; on the host's device and in host memory.
// Then the peak memory of such a render with false colours and their legend
// on, against the same render with them off (allowed 1.1 times).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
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

// The most each setting's render may cost, in frame copies (defaults,
// Rec.2020 compensated, ACEScct; in host memory or on the host's device):
// set from side-by-side comparisons with the revision before
// (scripts/bench --against), about 10 % above the largest median the
// renders reached.
constexpr double allowed_ratios[3] = {3.5, 5.45, 10.3};

void set_container_home() {
    static const bool set = [] {
        const auto folder = std::filesystem::temp_directory_path() / "velotone-shipped-identity-bench";
        std::filesystem::create_directories(folder);
        return setenv("XDG_DATA_HOME", folder.c_str(), 1) == 0;
    }();
    (void)set;
}

// The shipped plug-in loaded into a host stand-in, with one instance of its
// filter.
struct ShippedInstance {
    explicit ShippedInstance(bool device) : host(host_options(device)) {
        auto opened = host::Bundle::open(VELOTONE_SHIPPED_BUNDLE);
        if (!opened) {
            error = opened.error().message();
            return;
        }
        bundle = *opened;
        plugin = std::make_unique<host::Plugin>(host, *bundle->plugin(0), bundle);
        if (plugin->prepare(kOfxImageEffectContextFilter)) {
            error = "the plug-in did not load";
            return;
        }
        auto made = plugin->create_instance(kOfxImageEffectContextFilter);
        if (!made) {
            error = made.error().message();
            return;
        }
        instance = std::move(*made);
    }
    ~ShippedInstance() { instance.reset(); }

    static host::HostOptions host_options(bool device) {
        set_container_home();
        host::HostOptions options;
        if (device) options.gpu = std::make_shared<host::SoftwareGpu>();
        return options;
    }

    host::Host host;
    std::shared_ptr<host::Bundle> bundle;
    std::unique_ptr<host::Plugin> plugin;
    std::unique_ptr<host::Instance> instance;
    std::string error;
};

// range(0): 0 the defaults, 1 a Rec.2020 source with every compensation
// set, 2 an ACEScct source (its monitoring transforms run around the false
// colours).
void ShippedFalseColours(benchmark::State& state) {
    const bool compensated = state.range(0) == 1;
    const bool aces_cct = state.range(0) == 2;
    const bool device = state.range(1) != 0;
    ShippedInstance loaded(device);
    if (!loaded.error.empty()) return state.SkipWithError(loaded.error.c_str());
    host::Instance& shipped = *loaded.instance;
    shipped.set_value("falseColorEnabled", true);
    if (compensated) {
        shipped.set_value("inputSource", std::string("rec_2020_g22"));
        shipped.set_value("cameraExposureComp", 1.0);
        shipped.set_value("inputTemperature", 30.0);
        shipped.set_value("inputTint", -20.0);
    }
    if (aces_cct) shipped.set_value("inputSource", std::string("aces_cct_ap1"));

    static const std::vector<float> frame = bench::uhd_frame();
    host::Image source{int(uhd_width), int(uhd_height)}, output{int(uhd_width), int(uhd_height)};
    std::memcpy(source.data(), frame.data(), source.byte_size());
    // The first render of a host makes its queues, pipelines and caches:
    // it is left out of the timed ones.
    if (Error error = shipped.render(0.0, source, output)) return state.SkipWithError(error.message().c_str());
    bench::RatioTimer timer(state, allowed_ratios[state.range(0)]);
    for (auto _ : state) {
        timer.start();
        const Error error = shipped.render(0.0, source, output);
        timer.stop();
        if (error) return state.SkipWithError(error.message().c_str());
    }
    state.SetLabel(std::string(compensated ? "Rec.2020, compensated"
                               : aces_cct  ? "ACEScct"
                                           : "defaults") +
                   (device ? ", host device" : ", host memory"));
}
BENCHMARK(ShippedFalseColours)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident memory of a process that renders three UHD frames of
// the shipped plug-in in host memory, with false colours (and their legend)
// on or off. Each is measured in a fresh process of this program, so that
// neither sees the other's high-water mark.
constexpr const char* peak_option = "--velotone-peak-render";
constexpr double allowed_peak_ratio = 1.1;

int peak_render(bool false_colours) {
    ShippedInstance loaded(false);
    if (!loaded.error.empty()) return std::fprintf(stderr, "%s\n", loaded.error.c_str()), 1;
    loaded.instance->set_value("falseColorEnabled", false_colours);
    const std::vector<float> frame = bench::uhd_frame();
    host::Image source{int(uhd_width), int(uhd_height)}, output{int(uhd_width), int(uhd_height)};
    std::memcpy(source.data(), frame.data(), source.byte_size());
    for (double time = 0.0; time < 3.0; ++time) {
        if (Error error = loaded.instance->render(time, source, output))
            return std::fprintf(stderr, "%s\n", error.message().c_str()), 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", long(usage.ru_maxrss));
    return 0;
}

// Peak kilobytes of a measuring process, or -1.
long measured_peak(bool false_colours) {
    const std::string command =
        std::filesystem::read_symlink("/proc/self/exe").string() + " " + peak_option + (false_colours ? " on" : " off");
    FILE* child = popen(command.c_str(), "r");
    long peak = -1;
    if (child && std::fscanf(child, "%ld", &peak) != 1) peak = -1;
    if (child && pclose(child) != 0) peak = -1;
    return peak;
}

void ShippedFalseColoursPeakMemory(benchmark::State& state) {
    long off = -1, on = -1;
    for (auto _ : state) {
        off = measured_peak(false);
        on = measured_peak(true);
    }
    if (off <= 0 || on <= 0) return state.SkipWithError("the measuring process failed");
    state.counters["off_MB"] = double(off) / 1024.0;
    state.counters["on_MB"] = double(on) / 1024.0;
    state.counters["ratio"] = double(on) / double(off);
    state.counters["limit"] = allowed_peak_ratio;
}
BENCHMARK(ShippedFalseColoursPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace velotone

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], velotone::peak_option) == 0)
        return velotone::peak_render(std::strcmp(argv[2], "on") == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
