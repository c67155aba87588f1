// The patch repository's first use decodes all 1,600 built-in pictures once;
// afterwards each frame only looks bundles and pictures up.

#include <benchmark/benchmark.h>

#include "stages/damage/patch_repository.h"

namespace velotone {
namespace {

void BM_BuildPatchRepository(benchmark::State& state) {
    patch_type_definitions();  // the image sets are unpacked once per process
    for (auto _ : state) {
        PatchRepository repository;
        benchmark::DoNotOptimize(repository.find_ids({}));
    }
}
BENCHMARK(BM_BuildPatchRepository)->Unit(benchmark::kMillisecond);

void BM_PickPatches(benchmark::State& state) {
    const PatchRepository& repository = PatchRepository::instance();
    const auto keys = repository.find_ids({});
    uint64_t index = 0;
    for (auto _ : state) {
        for (const uint64_t key : keys) {
            const auto& bundle = repository.find(key);
            for (const uint64_t size : bundle->get_size_keys()) {
                benchmark::DoNotOptimize(bundle->get_patch(size, index++));
            }
        }
    }
}
BENCHMARK(BM_PickPatches);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
