#pragma once

#include <memory>
#include <string>

#include "gpu/filter.h"
#include "states/state.h"

namespace velotone {

class OutputBlendKernel;
class GateWeaveKernel;
class StreamTransform;
class FalseColorsKernel;
class ClippingColorsKernel;

namespace processor {

// What follows the film emulation ("Post Filter"): the output blend against
// the untouched source picture, the gate weave, then the exposure-monitoring
// stages (false
// colours, clipping indication) between a pair of colour-space transforms,
// so that the zones are measured on the picture in the working encoding. A
// stage is built only for a present tool; update() switches them from the
// tools' enabled flags.
class Post : public Filter {
public:
    Post(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
         const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
         bool wait_until_completed = false, const std::string& library_path = "");
    ~Post() override;

    void update(const State& state);
    // The picture the output blend mixes with; ignored without the output
    // tool.
    void set_unprocessed(const std::shared_ptr<TextureHolder>& texture);

private:
    std::shared_ptr<StreamTransform> monitor_input_;
    std::shared_ptr<StreamTransform> monitor_output_;
    std::shared_ptr<FalseColorsKernel> false_colors_;
    std::shared_ptr<ClippingColorsKernel> clipping_;
    std::shared_ptr<OutputBlendKernel> output_blend_;
    std::shared_ptr<GateWeaveKernel> gate_weave_;
};

}  // namespace processor
}  // namespace velotone
