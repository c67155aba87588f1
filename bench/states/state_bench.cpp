// The State is copied for every render and by every stage that keeps one;
// presets write its records as JSON.

#include <benchmark/benchmark.h>

#include <sstream>

#include "states/json_archive.h"
#include "states/state.h"

namespace {

using cereal::make_nvp;

// Each pass builds and destroys one copy, so the time covers the destructor as well as the copy
// constructor.
void StateCopy(benchmark::State& loop) {
    const velotone::State source;
    for (auto _ : loop) {
        velotone::State copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(StateCopy);

// The target outlives the loop, so from the second pass on it already holds equal values and the
// time is that of overwriting a filled State, without construction or destruction.
void StateAssign(benchmark::State& loop) {
    const velotone::State source;
    velotone::State target;
    for (auto _ : loop) {
        target = source;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(StateAssign);

// One list serves both directions: StateRef deduces to a const State when writing and a mutable
// one when reading, so names and order cannot differ between them.
template <class Archive, class StateRef>
void records(Archive& archive, StateRef& s) {
    archive(make_nvp("input", s.input), make_nvp("film", s.film), make_nvp("expand", s.expand),
            make_nvp("print_options", s.print_options), make_nvp("grain_options", s.grain_options),
            make_nvp("bloom_options", s.bloom_options), make_nvp("halation_options", s.halation_options),
            make_nvp("vignette_options", s.vignette_options), make_nvp("film_breath", s.film_breath),
            make_nvp("gate_weave", s.gate_weave), make_nvp("output", s.output),
            make_nvp("export_options", s.export_options), make_nvp("film_compression", s.film_compression),
            make_nvp("film_damage", s.film_damage), make_nvp("overscan", s.overscan));
}

std::string written(const velotone::State& state) {
    std::ostringstream out;
    {
        // The inner block destroys the archive before the text is taken, since cereal's JSON
        // output archives close the root object in their destructor.
        velotone::states::JsonOutputArchive archive(out);
        records(archive, state);
    }
    return out.str();
}

void RecordsWrite(benchmark::State& loop) {
    const velotone::State state;
    for (auto _ : loop) benchmark::DoNotOptimize(written(state));
}
BENCHMARK(RecordsWrite);

void RecordsRead(benchmark::State& loop) {
    const std::string text = written(velotone::State{});
    velotone::State state;
    for (auto _ : loop) {
        // Reading consumes the stream, so each pass needs a new stream and archive, and their
        // construction is timed too.
        std::istringstream in(text);
        velotone::states::JsonInputArchive archive(in);
        records(archive, state);
    }
}
BENCHMARK(RecordsRead);

}  // namespace

BENCHMARK_MAIN();
