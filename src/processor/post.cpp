#include "processor/post.h"

#include "gpu/kernels/stream_transform.h"
#include "kernels/color/output_blend.h"
#include "kernels/effects/gate_weave_kernel.h"
#include "overlay/clipping_colors_kernel.h"
#include "overlay/false_colors_kernel.h"

namespace velotone::processor {

Post::Post(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
           bool wait, const std::string& library)
    : Filter(queue, source, destination, wait, library) {
    name = "Post Filter";
    const states::Output& output = state.output;
    if (output.present) {
        output_blend_ = std::make_shared<OutputBlendKernel>(queue, state, unprocessed, nullptr, nullptr, wait, library);
        add(output_blend_);
    }
    if (state.gate_weave.present) {
        // It moves the picture by the animated values already in this State.
        gate_weave_ = std::make_shared<GateWeaveKernel>(queue, state, nullptr, nullptr, wait, library);
        add(gate_weave_);
    }
    if (!output.false_colors.present && !output.clipping_colors.present) return;
    if (state.input.present || state.input.camera.present) {
        const auto transform = [&](int32_t direction) {
            return std::make_shared<StreamTransform>(queue, nullptr, nullptr, state.input.space, direction, 1.0f,
                                                     wait, library);
        };
        monitor_input_ = transform(1);
        add(monitor_input_);
        monitor_output_ = transform(0);
    }
    if (output.false_colors.present) {
        false_colors_ = std::make_shared<FalseColorsKernel>(queue, source, nullptr, wait, library);
        add(false_colors_);
    }
    if (output.clipping_colors.present) {
        clipping_ = std::make_shared<ClippingColorsKernel>(queue, source, nullptr, wait, library);
        add(clipping_);
    }
    if (monitor_output_) add(monitor_output_);
}

Post::~Post() = default;

void Post::update(const State& state) {
    const states::Output& output = state.output;
    // While the output tool is present its blend always runs.
    if (output_blend_) output_blend_->set_state(state);
    if (gate_weave_) set_enabled(gate_weave_, state.gate_weave.enabled);
    if (false_colors_) {
        false_colors_->set_options(FalseColorsKernel::Options{output.false_colors.scale_enabled});
        set_enabled(false_colors_, output.false_colors.enabled);
    }
    if (clipping_) {
        clipping_->set_options({output.clipping_colors.options[0], output.clipping_colors.options[1]});
        set_enabled(clipping_, output.clipping_colors.enabled);
    }
    // The pair runs whenever one of the monitoring stages runs.
    const bool monitoring = (false_colors_ && output.false_colors.enabled) || (clipping_ && output.clipping_colors.enabled);
    // A transform that changes nothing (a Rec. 709 source) is left out.
    if (monitor_input_) set_enabled(monitor_input_, monitoring && !monitor_input_->is_identity());
    if (monitor_output_) set_enabled(monitor_output_, monitoring && !monitor_output_->is_identity());
}

void Post::set_unprocessed(const std::shared_ptr<TextureHolder>& texture) {
    if (output_blend_) output_blend_->set_unprocessed(texture);
}

}  // namespace velotone::processor
