#pragma once

#include <memory>
#include <string>

#include "processor/post_chain.h"

namespace velotone::processor {

// What follows the film emulation ("Post Filter"), built from the rows of
// post_chain present in the State: the output blend against the untouched
// source picture, the gate weave, then the exposure-monitoring stages
// (false colours, clipping indication) between a pair of colour-space
// transforms. update() switches them from their rows.
class Post : public TableChain<post_chain> {
public:
    Post(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
         const std::shared_ptr<TextureHolder>& unprocessed, const std::shared_ptr<TextureHolder>& destination,
         bool wait_until_completed = false, const std::string& library_path = "",
         const ChainResources& resources = ChainResources::process_wide());
    ~Post() override;

    void update(const State& state);
    // The picture the output blend mixes with; ignored without the output
    // tool.
    void set_unprocessed(const std::shared_ptr<TextureHolder>& texture);
};

}  // namespace velotone::processor
