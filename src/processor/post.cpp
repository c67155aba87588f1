#include "processor/post.h"

namespace velotone::processor {

Post::Post(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
           bool wait, const std::string& library)
    : TableChain(StageMaker{queue, wait, library, source, unprocessed}, state, destination) {
    name = "Post Filter";
}

Post::~Post() = default;

void Post::update(const State& state) {
    update_stages(state, [](const auto&, Kernel&) {});
}

void Post::set_unprocessed(const std::shared_ptr<TextureHolder>& texture) {
    if (const auto& blend = std::get<std::shared_ptr<OutputBlendKernel>>(stages_)) blend->set_unprocessed(texture);
}

}  // namespace velotone::processor
