#pragma once

#include <string_view>
#include <tuple>

#include "overlay/clipping_colors_kernel.h"
#include "overlay/false_colors_kernel.h"
#include "processor/stage_table.h"
#include "stages/color/output_blend.h"
#include "stages/optics/gate_weave_kernel.h"

namespace velotone::processor {

// A monitoring stage runs.
inline bool monitoring(const State& s) {
    const states::Output& output = s.output;
    return (output.false_colors.present && output.false_colors.enabled) ||
           (output.clipping_colors.present && output.clipping_colors.enabled);
}

// The pair of transforms around the monitoring stages: present with a
// monitoring stage and a source space; it runs whenever a monitoring stage
// runs, so that the zones are always measured in the working encoding, and
// a transform that changes nothing (a Rec. 709 source) is left out. The way
// back out undoes the way in, so it runs only with it: a source the chain
// has no way into (the Cineon input space, whose pictures the base chain's
// output transform has already brought into the working encoding) is read
// as it arrives and left as the monitors paint it.
inline bool monitor_transforms_present(const State& s) {
    return (s.output.false_colors.present || s.output.clipping_colors.present) && has_source_space(s);
}
inline bool monitor_transform_runs(const StreamTransform& t, const State& s) {
    return monitoring(s) && !StreamTransform::is_identity(s.input.space, into_working) && !t.is_identity();
}

// What follows the film emulation ("Post Filter"), in its order.
inline constexpr std::tuple post_chain{
    // It mixes the film chain's result with the untouched source, and always
    // runs while the output tool is present.
    StageRow<OutputBlendKernel>{.name = "output blend",
                                .present = [](const State& s) { return s.output.present; },
                                .make =
                                    [](const StageMaker& m, const State& s) {
                                        return std::make_shared<OutputBlendKernel>(m.queue, s, m.unprocessed, nullptr,
                                                                                   nullptr, m.wait, m.library);
                                    },
                                .feed = takes_state,
                                .enabled = always},
    // It moves the picture by the animated values of the State it is made
    // with.
    StageRow<GateWeaveKernel>{.name = "gate weave",
                              .present = [](const State& s) { return s.gate_weave.present; },
                              .enabled = [](const GateWeaveKernel&, const State& s) { return s.gate_weave.enabled; }},
    StageRow<StreamTransform>{
        .name = "monitor input transform",
        .present = monitor_transforms_present,
        .make = [](const StageMaker& m, const State& s) { return make_transform(m, s.input.space, into_working); },
        .enabled = monitor_transform_runs},
    StageRow<FalseColorsKernel>{
        .name = "false colours",
        .present = [](const State& s) { return s.output.false_colors.present; },
        .make =
            [](const StageMaker& m, const State&) {
                return std::make_shared<FalseColorsKernel>(m.queue, m.source, nullptr, m.wait, m.library);
            },
        .feed = [](FalseColorsKernel& k,
                   const State& s) { k.set_options(FalseColorsKernel::Options{s.output.false_colors.scale_enabled}); },
        .enabled = [](const FalseColorsKernel&, const State& s) { return s.output.false_colors.enabled; }},
    StageRow<ClippingColorsKernel>{
        .name = "clipping",
        .present = [](const State& s) { return s.output.clipping_colors.present; },
        .make =
            [](const StageMaker& m, const State&) {
                return std::make_shared<ClippingColorsKernel>(m.queue, m.source, nullptr, m.wait, m.library);
            },
        .feed =
            [](ClippingColorsKernel& k, const State& s) {
                k.set_options({s.output.clipping_colors.options[0], s.output.clipping_colors.options[1]});
            },
        .enabled = [](const ClippingColorsKernel&, const State& s) { return s.output.clipping_colors.enabled; }},
    StageRow<StreamTransform>{
        .name = "monitor output transform",
        .present = monitor_transforms_present,
        .make = [](const StageMaker& m, const State& s) { return make_transform(m, s.input.space, out_of_working); },
        .enabled = monitor_transform_runs},
};

// The row of the monitoring pair's way in.
inline constexpr std::size_t monitor_input_row = 2;
static_assert(std::string_view(std::get<monitor_input_row>(post_chain).name) == "monitor input transform");

}  // namespace velotone::processor
