// The gate table's first use unpacks the 357 embedded scans; building a
// repository copies the seven definitions; each frame looks a gate up and
// sizes its scans.

#include <benchmark/benchmark.h>

#include "stages/overscan/gate_definitions.h"
#include "stages/overscan/gate_repository.h"

namespace velotone {
namespace {

void BM_BuildGateRepository(benchmark::State& state) {
    gate_definitions();
    for (auto _ : state) {
        GateRepository repository;
        benchmark::DoNotOptimize(repository.find_ids({}));
    }
}
BENCHMARK(BM_BuildGateRepository)->Unit(benchmark::kMicrosecond);

void BM_GateLookUpAndTileSize(benchmark::State& state) {
    const states::OverscanSettings overscan;
    TextureDesc target, scan;
    target.width = 3840, target.height = 2160;
    scan.width = 4096, scan.height = 2254;
    for (auto _ : state) {
        const auto definition = GateRepository::get(overscan.id);
        const OverscanLayerDefinition& shape = definition->find_shape(overscan.gate_shape_id);
        benchmark::DoNotOptimize(shape.images->size());
        benchmark::DoNotOptimize(definition->tile_desc(overscan, target, scan, false));
    }
}
BENCHMARK(BM_GateLookUpAndTileSize);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
