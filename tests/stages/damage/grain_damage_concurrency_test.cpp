// Grain and film damage rendered by eight threads at once: the process-wide
// random engines, the patch caches and the repository are shared by all.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "stages/damage/film_damage_kernel.h"
#include "stages/damage/patch_cache.h"
#include "stages/damage/patch_repository.h"
#include "stages/grain/film_grain_kernel.h"
#include "stages/grain/scan_grain_kernel.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

constexpr std::size_t W = 96, H = 64;

State render_state(int thread) {
    State state;
    // The canvas is 192 x 128, twice the picture on each side.
    state.grain_options.canvas_size = {float(2 * W), float(2 * H)};
    states::FilmDamage& damage = state.film_damage;
    damage.enabled = true;
    damage.freeze = thread % 2 == 0;  // half the threads share frozen choices
    for (auto& type : damage.damage_types) type.amount.value = 12;
    return state;
}

TEST(GrainAndDamage, EightThreadsRenderAtOnce) {
    // Called on the main thread first, so the initial call does not fall among the racing threads.
    PatchRepository::instance();
    // One element per thread: separate ints need no lock, and the main thread reads them only
    // after the joins.
    std::vector<int> frames(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it; frames is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            testing::GpuQueue queue;
            const State state = render_state(t);
            auto source = testing::upload(queue, testing::Image::pattern(W, H));
            auto grained = testing::blank(queue, W, H), damaged = testing::blank(queue, W, H);
            for (int frame = 0; frame < 3; ++frame) {
                FilmGrainKernel(queue, state, source, grained, true, testing::kernel_library()).process();
                // Source and destination are the same texture, so scan grain is applied in place
                // before the damage stage reads it.
                ScanGrainKernel(queue, state, grained, grained, true, testing::kernel_library()).process();
                FilmDamageKernel(queue, state, grained, damaged, true, testing::kernel_library()).process();
                // Empties the shared cache midway, while other threads may be fetching or using
                // its textures.
                if (t == 7 && frame == 1) impl::patch_cache::instance()->clear();
                ++frames[std::size_t(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int count : frames) EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace velotone
