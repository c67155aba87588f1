#include "processor/post.h"

#include "kernels/color/output_blend.h"

namespace velotone::processor {

Post::Post(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
           bool wait, const std::string& library)
    : Filter(queue, source, destination, wait, library) {
    name = "Post Filter";
    if (state.output.present) {
        output_blend_ = std::make_shared<OutputBlendKernel>(queue, state, unprocessed, nullptr, nullptr, wait, library);
        add(output_blend_);
    }
}

Post::~Post() = default;

void Post::update(const State& state) {
    // While the output tool is present its blend always runs.
    if (output_blend_) output_blend_->set_state(state);
}

void Post::set_unprocessed(const std::shared_ptr<TextureHolder>& texture) {
    if (output_blend_) output_blend_->set_unprocessed(texture);
}

}  // namespace velotone::processor
