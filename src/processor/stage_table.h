#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "clut/stream_transform.h"
#include "gpu/filter.h"
#include "processor/chain_resources.h"
#include "states/state.h"

// A chain of stages written as one ordered table: a row a stage, saying
// what the stage is called, when the chain holds it, how it is made, what
// it takes from each State, when it runs and which picture mask it takes.
// The chain holds the present stages in the table's order; adding or moving
// a stage is adding or moving its row.
namespace velotone::processor {

// What a chain hands the stages it makes, besides the State.
struct StageMaker {
    const void* queue;
    bool wait;
    const std::string& library;
    // The picture entering the chain, and the one before the film chain (the
    // post chain's monitors read the first, its output blend mixes with the
    // second).
    const std::shared_ptr<TextureHolder>& source;
    const std::shared_ptr<TextureHolder>& unprocessed;
    // The stores the stages draw on.
    const ChainResources& resources;
};

// Directions of the colour-space transforms: into the working encoding and
// back out of it.
inline constexpr int32_t into_working = 1, out_of_working = 0;

// A colour-space transform of `space` in `direction`, at full amount.
inline std::shared_ptr<StreamTransform> make_transform(const StageMaker& maker, const StreamSpace& space,
                                                       int32_t direction) {
    return std::make_shared<StreamTransform>(maker.queue, nullptr, nullptr, space, direction, 1.0f, maker.wait,
                                             maker.library, maker.resources.stream_tables());
}

// Whether the State has a source space, with which the chains hold their
// colour-space transforms.
inline bool has_source_space(const State& s) { return s.input.present || s.input.camera.present; }

// A stage made from the State alone, with the chain's pictures.
template <typename Stage>
std::shared_ptr<Stage> made_from_state(const StageMaker& maker, const State& state) {
    return std::make_shared<Stage>(maker.queue, state, nullptr, nullptr, maker.wait, maker.library);
}

// A stage made from the State with the chain's pictures and the store of
// the chain's resources that `store` names.
template <typename Stage, auto store>
std::shared_ptr<Stage> made_with_store(const StageMaker& maker, const State& state) {
    return std::make_shared<Stage>(maker.queue, state, nullptr, nullptr, maker.wait, maker.library,
                                   (maker.resources.*store)());
}

// The feed of a stage that takes the whole State.
inline constexpr auto takes_state = [](auto& stage, const State& state) { stage.set_state(state); };
// The switch of a stage that runs whenever the chain holds it.
inline constexpr auto always = [](const auto&, const State&) { return true; };

// Which picture mask a stage takes: the picture area texture while the
// overscan is off (before it is fed), the overscan stage's picture mask
// each time that stage draws a gate, or both.
enum class Mask { none, area, overscan, both };

constexpr bool takes_area(Mask mask) { return mask == Mask::area || mask == Mask::both; }
constexpr bool takes_overscan_mask(Mask mask) { return mask == Mask::overscan || mask == Mask::both; }

// One row of a chain table, for a stage of type S.
template <typename S>
struct StageRow {
    using Stage = S;
    const char* name;
    // Whether the chain holds the stage, from the State it is made with.
    bool (*present)(const State&);
    std::shared_ptr<S> (*make)(const StageMaker&, const State&) = made_from_state<S>;
    // What the stage takes from each State update() hands on; none when
    // empty.
    void (*feed)(S&, const State&) = nullptr;
    // When the stage is fed (and handed the picture area); always when
    // empty.
    bool (*fed_when)(const State&) = nullptr;
    // Whether the stage runs; also its switch as the chain is made.
    bool (*enabled)(const S&, const State&);
    Mask mask = Mask::none;
    // Whether the stage works on the picture in the working encoding, from
    // the State alone, whether or not the chain holds the stage: while any
    // row's answer is yes the chain keeps the colour-space transforms around
    // it. Never when empty.
    bool (*in_working_encoding)(const State&) = nullptr;
};

// The stages of a chain table, one pointer a row, empty for a stage the
// chain does not hold.
template <typename Table>
struct StagesOf;
template <typename... S>
struct StagesOf<std::tuple<StageRow<S>...>> {
    using type = std::tuple<std::shared_ptr<S>...>;
};
template <typename Table>
using Stages = typename StagesOf<std::remove_cvref_t<Table>>::type;

// Calls visit(row, stage) for every row of `table` in its order.
template <typename Table, typename StageTuple, typename Visit>
void for_each_stage(const Table& table, StageTuple& stages, Visit&& visit) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (visit(std::get<I>(table), std::get<I>(stages)), ...); }
    (std::make_index_sequence<std::tuple_size_v<Table>>{});
}

// Whether any row of `table` says that its stage works in the working
// encoding for `state`.
template <typename Table>
bool works_in_working_encoding(const Table& table, const State& state) {
    return std::apply(
        [&](const auto&... row) { return ((row.in_working_encoding && row.in_working_encoding(state)) || ...); },
        table);
}

// Whether every row that hands a stage the overscan stage's mask is of a
// stage that takes one.
template <typename... S>
constexpr bool masks_reach_their_stages(const std::tuple<StageRow<S>...>& table) {
    return std::apply(
        [](const auto&... row) {
            return ((!takes_overscan_mask(row.mask) ||
                     requires(typename std::remove_cvref_t<decltype(row)>::Stage & stage,
                              const std::shared_ptr<TextureHolder>& mask) { stage.set_mask(mask); }) &&
                    ...);
        },
        table);
}

// A filter whose items are the present stages of `table`, in its order.
template <const auto& table>
class TableChain : public Filter {
public:
    // The name of the row of the chain's index-th item; null past the end.
    const char* stage_name(int index) const {
        const char* name = nullptr;
        for_each_stage(table, stages_, [&](const auto& row, const auto& stage) {
            if (stage && index_of(stage) == index) name = row.name;
        });
        return name;
    }

protected:
    // Makes every stage present in `state` and adds it, switched as its row
    // says for that State.
    TableChain(const StageMaker& maker, const State& state, const std::shared_ptr<TextureHolder>& destination)
        : Filter(maker.queue, maker.source, destination, maker.wait, maker.library) {
        for_each_stage(table, stages_, [&](const auto& row, auto& stage) {
            if (!row.present(state)) return;
            stage = row.make(maker, state);
            add(stage, row.enabled(*stage, state));
        });
    }

    // Feeds every stage held the State and switches it; before a stage is
    // fed, prepare(row, stage) runs.
    template <typename Prepare>
    void update_stages(const State& state, Prepare&& prepare) {
        for_each_stage(table, stages_, [&](const auto& row, auto& stage) {
            if (!stage) return;
            if (!row.fed_when || row.fed_when(state)) {
                prepare(row, *stage);
                if (row.feed) row.feed(*stage, state);
            }
            set_enabled(stage, row.enabled(*stage, state));
        });
    }

    Stages<decltype(table)> stages_;
};

}  // namespace velotone::processor
