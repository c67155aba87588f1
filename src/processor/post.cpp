#include "processor/post.h"

namespace velotone::processor {

Post::Post(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
           bool wait, const std::string& library, const ChainResources& resources)
    : TableChain(StageMaker{queue, wait, library, source, unprocessed, resources}, state, destination) {
    name = "Post Filter";
}

Post::~Post() = default;

void Post::update(const State& state) {
    update_stages(state, [](const auto&, Kernel&) {});
    // The false colours' table gives each zone's colour as it leaves the
    // chain, whatever the source space: while the monitoring pair converts,
    // the zones are painted in each colour as the way in brings it into the
    // working encoding, which the way out turns back into the colour.
    // (The pair's space is the one the chain was made with, so a palette
    // converted for it stays right for every later update.)
    const auto& into = std::get<monitor_input_row>(stages_);
    const auto& false_colours = std::get<std::shared_ptr<FalseColorsKernel>>(stages_);
    if (false_colours && is_enabled(false_colours) && into && is_enabled(into))
        false_colours->set_palette(into->convert(flat_false_color_palette()));
}

void Post::set_unprocessed(const std::shared_ptr<TextureHolder>& texture) {
    if (const auto& blend = std::get<std::shared_ptr<OutputBlendKernel>>(stages_)) blend->set_unprocessed(texture);
}

}  // namespace velotone::processor
