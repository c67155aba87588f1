// Renders with a camera profile and a film stock chosen while the profile
// fetcher (another process) holds the camera or the film catalogue's write
// lock: the lock must cost a render next to nothing ("x_unlocked", allowed
// 1.2). The renders have the camera stage and the film stage on, with both
// profile files in the container, on an HD RGBA float frame in host memory.
// Two cases for each catalogue: the catalogue locked (a fetcher in the
// middle of its write), and the catalogue changed and then locked, so that
// the renders try to look the profile up again and meet the lock.
//
// Then eight instances rendering at once, each on a thread of its own, while
// the fetcher changes the film catalogue and holds it for 300 to 500 ms, in
// turns: what a hold adds to a frame must stay within 50 ms, however many
// instances share the catalogue.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tbb/global_control.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "camera/fixtures.h"
#include "camera/profile_storage.h"
#include "film/fixtures.h"
#include "film/profile_storage.h"
#include "gpu/device/pipeline.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "ofx/api/ofx_image_effect.h"
#include "platform/profile_fixture.h"
#include "sql/connection.h"
#include "states/host_settings.h"

extern char** environ;

namespace velotone {
namespace {

namespace camera = platform::camera;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr double allowed_ratio = 1.2;
constexpr const char* hold_lock_flag = "--hold-catalogue-lock";
constexpr const char* hold_in_turns_flag = "--hold-catalogue-in-turns";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "catalogue_lock_bench: %s\n", what.c_str());
    std::exit(1);
}

// The fetcher's side, run in a process of its own: optionally a committed
// change of every profile row, then BEGIN EXCLUSIVE; "locked" on standard
// output once it holds the lock, which it keeps until standard input closes.
int hold_catalogue_lock(const std::string& path, bool change_first) {
    sql::Connection connection(path);
    if (change_first) connection.execute(R"(UPDATE "profiles" SET "updated_at" = "updated_at" + 1)");
    connection.execute("BEGIN EXCLUSIVE");
    if (write(STDOUT_FILENO, "locked\n", 7) != 7) return 1;
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    connection.execute("COMMIT");
    return 0;
}

// The fetcher's side in turns, until standard input closes: a committed
// change, then BEGIN EXCLUSIVE held for 300 to 500 ms, then 100 to 300 ms
// free. "locked" on standard output once it is running.
int hold_catalogue_in_turns(const std::string& path) {
    sql::Connection connection(path);
    if (write(STDOUT_FILENO, "locked\n", 7) != 7) return 1;
    std::srand(unsigned(getpid()));
    const auto closed_within = [](int milliseconds) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        return poll(&input, 1, milliseconds) > 0;  // readable only at the end of input
    };
    for (;;) {
        connection.execute(R"(UPDATE "profiles" SET "updated_at" = "updated_at" + 1)");
        connection.execute("BEGIN EXCLUSIVE");
        const bool done = closed_within(300 + std::rand() % 201);
        connection.execute("COMMIT");
        if (done || closed_within(100 + std::rand() % 201)) return 0;
    }
}

// A process of this program holding the catalogue's lock while it lives.
class LockingProcess {
public:
    LockingProcess(const std::string& path, bool change_first)
        : LockingProcess(path, change_first ? "change" : "keep") {}
    LockingProcess(const std::string& path, const char* mode) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) fail("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, to_child[1]);
        posix_spawn_file_actions_addclose(&actions, from_child[0]);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const bool in_turns = std::strcmp(mode, "turns") == 0;
        std::string flag = in_turns ? hold_in_turns_flag : hold_lock_flag, db = path, change = mode;
        char* argv[] = {self.data(), flag.data(), db.data(), in_turns ? nullptr : change.data(), nullptr};
        if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv, environ) != 0) fail("no lock holder");
        posix_spawn_file_actions_destroy(&actions);
        close(to_child[0]);
        close(from_child[1]);
        input_ = to_child[1];
        char reply[7] = {};
        const bool locked = read(from_child[0], reply, sizeof reply) == sizeof reply;
        close(from_child[0]);
        if (!locked) fail("the lock holder did not lock");
    }
    ~LockingProcess() {
        close(input_);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

private:
    pid_t pid_ = -1;
    int input_ = -1;
};

// A fresh data folder (XDG_DATA_HOME) for the user container, set before
// the plug-in makes its user.
struct DataHome {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velotone-catalogue-lock-bench-" + std::to_string(getpid()));
    DataHome() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        setenv("XDG_DATA_HOME", path.c_str(), 1);
        device::set_default_library_path(VELOTONE_KERNEL_LIBRARY);
    }
    ~DataHome() { std::filesystem::remove_all(path); }
};

enum class Catalogue { camera, film };

// The plug-in linked into this program (the all-tools identity), one
// instance with the camera source, a camera profile and a film stock chosen,
// and both profile files.
struct CatalogueRendering {
    DataHome home;
    host::Host host{host::HostOptions{}};
    host::Plugin plugin{host, *OfxGetPlugin(0)};
    std::unique_ptr<host::Instance> instance;
    std::string camera_catalogue, film_catalogue;
    host::Image source{width, height}, output{width, height};

    CatalogueRendering() {
        if (Error error = plugin.prepare(kOfxImageEffectContextFilter)) fail(error.message());
        // The load step turns camera input off for the recognised host.
        HostSettings::set_camera_input_enabled(true);
        // The first instance makes the user container; the second lists the
        // film catalogue filled meanwhile.
        for (int made_count = 0; made_count < 2; ++made_count) {
            auto made = plugin.create_instance(kOfxImageEffectContextFilter);
            if (!made) fail(made.error().message());
            instance = std::move(*made);
            if (made_count == 0) fill_catalogues(first_container(home.path));
        }
        const std::string container = first_container(home.path);
        instance->set_value("inputSource", std::string("camera"));
        instance->set_value("inputFormatId", std::string("logc"));
        instance->set_value("profileList", std::string("vision"));
        instance->set_value("profileEnabled", true);
        for (std::size_t i = 0; i < std::size_t(width) * height * 4; ++i) source.data()[i] = float(i % 1021) / 1021.0f;
        if (Error error = instance->render(0.0, source, output)) fail(error.message());
        // The stages loaded the profile files, which left their meta caches.
        for (const char* kind : {"camera", "film"})
            if (std::filesystem::is_empty(container + "/LUTs/" + kind + "/cache"))
                fail(std::string("the ") + kind + " profile was not loaded");
    }

    const std::string& catalogue(Catalogue kind) const {
        return kind == Catalogue::camera ? camera_catalogue : film_catalogue;
    }

    // The one container folder the plug-in made under the data folder.
    static std::string first_container(const std::filesystem::path& home) {
        for (const auto& entry : std::filesystem::directory_iterator(home))
            if (entry.is_directory()) return entry.path().string();
        fail("no container folder");
    }

    void fill_catalogues(const std::string& container) {
        namespace fixtures = camera::fixtures;
        camera_catalogue = container + "/camera_profile_1_4.db";
        camera::ProfileStorage writer(container, false);
        camera::Catalogue list;
        list.camera_vendors = {fixtures::vendor("arri", "Arri")};
        list.camera_models = {fixtures::model("alexa", "arri")};
        list.camera_formats = {fixtures::format("f1", "arri")};
        if (Error error = writer.import_catalogue(list)) fail(error.message());
        const camera::Profile profile = fixtures::profile("logc", "arri", "alexa", "f1", true);
        if (Error error = writer.update_profile(profile)) fail(error.message());
        std::filesystem::create_directories(container + "/LUTs/camera");
        testing::ProfilePacketWriter(testing::ProfileKind::camera)
            .payload(testing::square_table_png(4, 1))
            .write(container + profile.local_path);

        film_catalogue = container + "/film_profiles_1_4.db";
        const platform::film::Profile stock = platform::film::fixtures::item("vision");
        std::filesystem::create_directories(container + "/LUTs/film");
        testing::ProfilePacketWriter film(testing::ProfileKind::film);
        film.attribute("nsid", stock.id);
        for (int slot = 0; slot < 3; ++slot) film.payload(testing::square_table_png(4, slot));
        film.write(container + stock.local_path);
        if (Error error = platform::film::ProfileStorage(container, false).update_profile(stock, false))
            fail(error.message());
    }
};

CatalogueRendering& rendering() {
    static CatalogueRendering shared;
    return shared;
}

// Seconds of one render.
double render_seconds(CatalogueRendering& r) {
    const auto begin = std::chrono::steady_clock::now();
    if (Error error = r.instance->render(0.0, r.source, r.output)) fail(error.message());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

enum class Lock { held, changed_then_held };

// Each iteration is a round of renders without the lock, then as many while
// another process holds the camera or the film catalogue's lock (having
// changed the catalogue first, in the second case); rounds alternate so that both sides see the same load on
// the machine. The iteration time is the round's mean locked render; the
// counters give the mean and the median render of each side
// ("locked_mean_ms", "locked_median_ms", "unlocked_mean_ms",
// "unlocked_median_ms") and the ratio of the means ("x_unlocked").
void RenderWhileLocked(benchmark::State& state) {
    constexpr int renders_per_side = 10;
    const auto kind = Catalogue(state.range(0));
    const auto lock = Lock(state.range(1));
    CatalogueRendering& r = rendering();
    // Let the catalogue's last change settle, as between a fetcher's writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<double> unlocked, locked;
    for (auto _ : state) {
        for (int i = 0; i < renders_per_side; ++i) unlocked.push_back(render_seconds(r));
        const LockingProcess fetcher(r.catalogue(kind), lock == Lock::changed_then_held);
        double seconds = 0.0;
        for (int i = 0; i < renders_per_side; ++i) {
            locked.push_back(render_seconds(r));
            seconds += locked.back();
        }
        state.SetIterationTime(seconds / renders_per_side);
    }
    state.counters["locked_mean_ms"] = mean(locked) * 1e3;
    state.counters["locked_median_ms"] = median(locked) * 1e3;
    state.counters["unlocked_mean_ms"] = mean(unlocked) * 1e3;
    state.counters["unlocked_median_ms"] = median(unlocked) * 1e3;
    state.counters["x_unlocked"] = mean(locked) / mean(unlocked);
    state.counters["limit"] = allowed_ratio;
    state.SetLabel(std::string(kind == Catalogue::camera ? "camera" : "film") + " catalogue " +
                   (lock == Lock::held ? "locked" : "changed, then locked"));
}
BENCHMARK(RenderWhileLocked)
    ->ArgsProduct({{int(Catalogue::camera), int(Catalogue::film)}, {int(Lock::held), int(Lock::changed_then_held)}})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Eight more instances of the plug-in, every tool off but the film stage with
// the film stock chosen, on a small frame, so that a frame's time is mostly
// what State assembly waits for; they share the user container (and so the
// film catalogue's storage) with the first.
struct EightInstances {
    static constexpr int count = 8;
    static constexpr int frame_width = 128, frame_height = 72;
    CatalogueRendering& base = rendering();
    std::vector<std::unique_ptr<host::Instance>> instances;
    host::Image source{frame_width, frame_height};

    EightInstances() {
        for (std::size_t i = 0; i < std::size_t(frame_width) * frame_height * 4; ++i)
            source.data()[i] = float(i % 1021) / 1021.0f;
        for (int i = 0; i < count; ++i) {
            auto made = base.plugin.create_instance(kOfxImageEffectContextFilter);
            if (!made) fail(made.error().message());
            if (Error error = (*made)->press("allDisableButton")) fail(error.message());
            (*made)->set_value("profileList", std::string("vision"));
            (*made)->set_value("profileEnabled", true);
            instances.push_back(std::move(*made));
        }
    }

    // Every instance renders on a thread of its own for `seconds`; the
    // milliseconds of every render.
    std::vector<double> render_for(double seconds) {
        // Each render's kernels on its own thread: eight threads of renders
        // do not also share the machine's cores with each other's device
        // threads, so that the frames' spread is more the catalogue's.
        const tbb::global_control one_thread_a_render(tbb::global_control::max_allowed_parallelism, 1);
        std::vector<std::vector<double>> times(instances.size());
        std::vector<std::thread> threads;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (std::size_t i = 0; i < instances.size(); ++i) {
            threads.emplace_back([&, i] {
                host::Image output(frame_width, frame_height);
                for (double frame = 0.0; std::chrono::steady_clock::now() < end; frame += 1.0) {
                    const auto begin = std::chrono::steady_clock::now();
                    if (Error error = instances[i]->render(frame, source, output)) fail(error.message());
                    times[i].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        std::vector<double> all;
        for (const auto& each : times) all.insert(all.end(), each.begin(), each.end());
        return all;
    }
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

// Each iteration renders 3 s with the catalogue free, then 6 s while the
// fetcher holds it in turns (about eight holds). The counters give the
// median frame of the free rounds ("free_median_ms") and, over it, the
// 99th and 99.9th percentiles and the largest frame of the free rounds
// ("free_..._over_ms": the machine's own spread) and of the rounds with
// holds ("held_..._over_ms", allowed 50 ms). An instance meets a hold about
// once a second, so the frames that waited for one are about two in a
// thousand: the 99.9th percentile of the held rounds is such a frame.
void RenderEightInstancesWhileTheFilmCatalogueIsHeldInTurns(benchmark::State& state) {
    static EightInstances eight;
    std::vector<double> free, held;
    for (auto _ : state) {
        const auto unlocked = eight.render_for(3.0);
        free.insert(free.end(), unlocked.begin(), unlocked.end());
        const LockingProcess fetcher(eight.base.film_catalogue, "turns");
        const auto locked = eight.render_for(6.0);
        held.insert(held.end(), locked.begin(), locked.end());
        state.SetIterationTime(mean(locked) / 1e3);
    }
    const double base = median(free);
    state.counters["free_median_ms"] = base;
    state.counters["free_p99_over_ms"] = percentile(free, 0.99) - base;
    state.counters["free_p999_over_ms"] = percentile(free, 0.999) - base;
    state.counters["free_max_over_ms"] = percentile(free, 1.0) - base;
    state.counters["held_median_ms"] = median(held);
    state.counters["held_p99_over_ms"] = percentile(held, 0.99) - base;
    state.counters["held_p999_over_ms"] = percentile(held, 0.999) - base;
    state.counters["held_max_over_ms"] = percentile(held, 1.0) - base;
    state.counters["frames_held"] = double(held.size());
    state.counters["limit_ms"] = 50.0;
}
BENCHMARK(RenderEightInstancesWhileTheFilmCatalogueIsHeldInTurns)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The render path's look-up alone, as eight instances make it on one shared
// storage (a read-only film catalogue over the same container): eight
// threads look the stock up with the render path's wait, 5 ms apart, for
// 6 s while the fetcher holds the catalogue in turns, and for 2 s with the
// catalogue free.
// Counters: the median, the 99.9th percentile and the largest look-up of
// each side ("held_max_ms" allowed 50 ms), and the share of held look-ups
// that gave up ("held_busy_share").
void LookUpOnEightThreadsWhileTheFilmCatalogueIsHeldInTurns(benchmark::State& state) {
    CatalogueRendering& r = rendering();
    const platform::film::ProfileStorage storage(CatalogueRendering::first_container(r.home.path), true);
    const auto look_up_for = [&](double seconds, std::atomic<int>& busy) {
        std::vector<std::vector<double>> times(8);
        std::vector<std::thread> threads;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (auto& each : times) {
            threads.emplace_back([&] {
                while (std::chrono::steady_clock::now() < end) {
                    const auto begin = std::chrono::steady_clock::now();
                    const auto found = storage.get_profile("vision", -1, sql::OpenMode::render_busy_timeout);
                    each.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                    if (!found) ++busy;
                    // An instance renders between two look-ups.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        std::vector<double> all;
        for (const auto& each : times) all.insert(all.end(), each.begin(), each.end());
        return all;
    };
    std::vector<double> free, held;
    std::atomic<int> free_busy{0}, held_busy{0};
    for (auto _ : state) {
        const auto unlocked = look_up_for(2.0, free_busy);
        free.insert(free.end(), unlocked.begin(), unlocked.end());
        const LockingProcess fetcher(r.film_catalogue, "turns");
        const auto locked = look_up_for(6.0, held_busy);
        held.insert(held.end(), locked.begin(), locked.end());
        state.SetIterationTime(mean(locked) / 1e3);
    }
    state.counters["free_median_ms"] = median(free);
    state.counters["free_p999_ms"] = percentile(free, 0.999);
    state.counters["free_max_ms"] = percentile(free, 1.0);
    state.counters["held_median_ms"] = median(held);
    state.counters["held_p999_ms"] = percentile(held, 0.999);
    state.counters["held_max_ms"] = percentile(held, 1.0);
    state.counters["held_busy_share"] = double(held_busy) / double(held.size());
    state.counters["free_busy"] = double(free_busy);
    state.counters["limit_ms"] = 50.0;
}
BENCHMARK(LookUpOnEightThreadsWhileTheFilmCatalogueIsHeldInTurns)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], velotone::hold_lock_flag) == 0)
        return velotone::hold_catalogue_lock(argv[2], std::strcmp(argv[3], "change") == 0);
    if (argc == 3 && std::strcmp(argv[1], velotone::hold_in_turns_flag) == 0)
        return velotone::hold_catalogue_in_turns(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
