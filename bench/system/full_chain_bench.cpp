// Whole renders of a UHD RGBA float frame through the host stand-in, as
// ratios to a plain parallel copy of the frame ("x_copy", "limit"): the
// shipped identity with its defaults and the all-tools test build with all
// eighteen tools on, its scaling from one to eight threads, the all-tools
// frame rendered in eight windows against one whole render, and the peak
// memory of one all-tools render in frame sizes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tbb/global_control.h>

#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/identity.h"
#include "support/frame_copy.h"
#include "system/scene.h"
#include "system/stocks.h"
#include "system/tools.h"

namespace velotone {
namespace {

using bench::RatioTimer;
using bench::uhd_height;
using bench::uhd_width;

constexpr double frame_bytes = double(uhd_width) * uhd_height * 4 * sizeof(float);

// The user containers live in a temporary folder of this process, removed
// at the end; the all-tools one holds the film and print stocks before the
// bundle first opens.
const std::filesystem::path& container_home() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velotone-full-chain-bench-" + std::to_string(getpid()));
    return folder;
}

void prepare_containers() {
    static const bool prepared = [] {
        std::filesystem::create_directories(container_home());
        setenv("XDG_DATA_HOME", container_home().c_str(), 1);
        testing::StockCatalogues catalogues(ofx::all_tools_identity().identifier);
        return !catalogues.add_film(testing::kFilmStock, testing::film_look) &&
               !catalogues.add_print(testing::kPrintStock, testing::print_look);
    }();
    if (!prepared) std::fprintf(stderr, "the stocks could not be stored\n");
}

const host::Image& uhd_portrait() {
    static const host::Image picture = testing::outdoor_portrait(int(uhd_width), int(uhd_height));
    return picture;
}

// One instance of a bundle's plug-in, its tools set up, rendering the
// portrait.
class Renderer {
public:
    Renderer(const std::string& bundle_path, bool all_tools) {
        prepare_containers();
        auto bundle = host::Bundle::open(bundle_path);
        if (!bundle) {
            error_ = bundle.error().message();
            return;
        }
        plugin_ = std::make_unique<host::Plugin>(host_, *(*bundle)->plugin(0), *bundle);
        if (Error error = plugin_->prepare(kOfxImageEffectContextFilter)) {
            error_ = error.message();
            return;
        }
        auto made = plugin_->create_instance(kOfxImageEffectContextFilter);
        if (!made) {
            error_ = made.error().message();
            return;
        }
        instance_ = std::move(*made);
        if (!all_tools) return;
        instance_->press("allDisableButton");
        for (const testing::ToolCase& each : testing::tool_cases()) {
            for (const auto& [name, value] : each.on) {
                if (Error error = instance_->set_value(name, value)) error_ = name + ": " + error.message();
            }
        }
    }
    ~Renderer() { instance_.reset(); }

    const std::string& error() const { return error_; }
    Error render(double time, std::optional<OfxRectI> window = std::nullopt) {
        return instance_->render(time, uhd_portrait(), output_, window);
    }
    Error render_windows(double time, const std::vector<OfxRectI>& windows) {
        return instance_->render_windows(time, uhd_portrait(), output_, windows);
    }

private:
    host::Host host_;
    std::unique_ptr<host::Plugin> plugin_;
    std::unique_ptr<host::Instance> instance_;
    host::Image output_{int(uhd_width), int(uhd_height)};
    std::string error_;
};

void run(benchmark::State& state, Renderer& renderer, double limit) {
    if (!renderer.error().empty()) return state.SkipWithError(renderer.error().c_str());
    if (Error error = renderer.render(0.0)) return state.SkipWithError(error.message().c_str());
    RatioTimer timer(state, limit);
    double time = 1.0;
    for (auto _ : state) {
        timer.start();
        const Error error = renderer.render(time++);
        timer.stop();
        if (error) return state.SkipWithError(error.message().c_str());
    }
}

// The shipped bundle as it installs, every default as it stands.
void ShippedIdentity(benchmark::State& state) {
    Renderer renderer(VELOTONE_SHIPPED_BUNDLE, false);
    // Set from a side-by-side comparison with the revision before
    // (scripts/bench --against), about 10 % above what the render reaches.
    run(state, renderer, 2.45);
}
BENCHMARK(ShippedIdentity)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every tool on, the film and print stocks chosen.
void AllTools(benchmark::State& state) {
    Renderer renderer(VELOTONE_ALL_TOOLS_BUNDLE, true);
    run(state, renderer, 76.0);
}
BENCHMARK(AllTools)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

// The all-tools render on one and on eight threads, alternately so that
// both see the same load: "efficiency" is the one-thread time over eight
// times the eight-thread time (best of each).
void AllToolsScaling(benchmark::State& state) {
    Renderer renderer(VELOTONE_ALL_TOOLS_BUNDLE, true);
    if (!renderer.error().empty()) return state.SkipWithError(renderer.error().c_str());
    // The gate cache decodes each gate and perforation variant once, on
    // the frame that first draws it; the frames before the timed ones draw
    // them all, so that both thread counts time the steady render.
    double time = 0.0;
    for (; time < 32.0; ++time) {
        if (Error error = renderer.render(time)) return state.SkipWithError(error.message().c_str());
    }
    double best[2] = {1e9, 1e9};
    const int threads[2] = {1, 8};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads[i]);
            const auto begin = std::chrono::steady_clock::now();
            if (Error error = renderer.render(time++)) return state.SkipWithError(error.message().c_str());
            best[i] =
                std::min(best[i], std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        }
    }
    state.counters["one_thread_ms"] = best[0] * 1e3;
    state.counters["eight_threads_ms"] = best[1] * 1e3;
    state.counters["efficiency"] = best[0] / (8.0 * best[1]);
    state.counters["limit"] = 0.77;
}
BENCHMARK(AllToolsScaling)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One all-tools frame rendered as eight horizontal windows, as a host that
// splits frames over threads renders it: all eight at once (the stand-in's
// frame threading, "at_once" 1) or one after another (0), against one
// render of the whole frame, alternately so that both see the same load.
// "x_whole" is the eight windows' time over the whole render's (best of
// each), at most 1.15.
void AllToolsInEightWindows(benchmark::State& state) {
    const bool at_once = state.range(0) != 0;
    Renderer renderer(VELOTONE_ALL_TOOLS_BUNDLE, true);
    if (!renderer.error().empty()) return state.SkipWithError(renderer.error().c_str());
    // The first frames draw every gate and perforation variant (see
    // AllToolsScaling).
    double time = 0.0;
    for (; time < 32.0; ++time) {
        if (Error error = renderer.render(time)) return state.SkipWithError(error.message().c_str());
    }
    const std::vector<OfxRectI> windows = host::horizontal_windows(int(uhd_width), int(uhd_height), 8);
    const auto seconds = [](auto&& render) {
        const auto begin = std::chrono::steady_clock::now();
        const Error error = render();
        return std::pair{error, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count()};
    };
    double whole = 1e9, windowed = 1e9;
    for (auto _ : state) {
        const auto [whole_error, whole_time] = seconds([&] { return renderer.render(time++); });
        const auto [windows_error, windows_time] = seconds([&] {
            if (at_once) return renderer.render_windows(time, windows);
            for (const OfxRectI& window : windows) {
                if (Error error = renderer.render(time, window)) return error;
            }
            return Error{};
        });
        ++time;
        if (whole_error || windows_error)
            return state.SkipWithError((whole_error ? whole_error : windows_error).message().c_str());
        whole = std::min(whole, whole_time);
        windowed = std::min(windowed, windows_time);
    }
    state.counters["whole_ms"] = whole * 1e3;
    state.counters["windows_ms"] = windowed * 1e3;
    state.counters["x_whole"] = windowed / whole;
    state.counters["limit"] = 1.15;
}
BENCHMARK(AllToolsInEightWindows)
    ->ArgName("at_once")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The resident memory one all-tools render adds at its peak, in UHD RGBA
// float frame sizes, beyond the host's source and output pictures. Measured
// in a fresh process of this program (the high-water mark of this one holds
// every earlier benchmark).
constexpr const char* peak_option = "--velotone-peak-render";

long resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

int peak_render() {
    uhd_portrait();  // the host's pictures are made before the baseline
    Renderer renderer(VELOTONE_ALL_TOOLS_BUNDLE, true);
    if (!renderer.error().empty()) return std::fprintf(stderr, "%s\n", renderer.error().c_str()), 1;
    const long before = resident_kb();
    for (double time = 0.0; time < 3.0; ++time) {
        if (Error error = renderer.render(time)) return std::fprintf(stderr, "%s\n", error.message().c_str()), 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %ld\n", before, long(usage.ru_maxrss));
    return 0;
}

void AllToolsPeakMemory(benchmark::State& state) {
    double frames = 0.0;
    for (auto _ : state) {
        const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() + " " + peak_option;
        FILE* child = popen(command.c_str(), "r");
        long before = 0, peak = 0;
        const bool read = child && std::fscanf(child, "%ld %ld", &before, &peak) == 2;
        if (child) pclose(child);
        if (!read) return state.SkipWithError("the measuring process failed");
        frames = double(peak - before) * 1024.0 / frame_bytes;
    }
    state.counters["frames"] = frames;
    state.counters["limit"] = 5.0;
}
BENCHMARK(AllToolsPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace velotone

int main(int argc, char** argv) {
    int result = 0;
    if (argc == 2 && std::strcmp(argv[1], velotone::peak_option) == 0) {
        result = velotone::peak_render();
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(velotone::container_home(), ignored);
    return result;
}
