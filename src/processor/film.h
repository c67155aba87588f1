#pragma once

#include <memory>
#include <string>

#include "gpu/filter.h"
#include "processor/base.h"
#include "states/state.h"

namespace velotone::processor {

class Post;

// The whole per-frame pipeline ("Film Filter"): the base chain, then the
// post chain, both run in place over the filter's intermediate texture.
// The render processor builds one per frame from the render State:
//
//   processor::Film film(queue, render_state);
//   film.set_source(source);          // also the output blend's unprocessed picture
//   film.set_destination(destination);
//   film.process();
class Film : public Filter {
public:
    // A default State, no textures, no waiting (the software device
    // finishes every command before it returns) and the default kernel
    // library.
    explicit Film(const void* command_queue);
    Film(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source = nullptr,
         const std::shared_ptr<TextureHolder>& destination = nullptr, bool wait_until_completed = false,
         const std::string& library_path = "", const ChainResources& resources = ChainResources::process_wide());
    // Both chains are made with `resources`.
    Film(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
         const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& aux_texture,
         bool wait_until_completed, const std::string& library_path,
         const ChainResources& resources = ChainResources::process_wide());
    ~Film() override;

    // The filter's source, and the picture the output blend mixes with.
    void set_source(const std::shared_ptr<TextureHolder>& source) override;
    // Re-feeds both chains.
    void update(const State& state);
    void set_aux_texture(const std::shared_ptr<TextureHolder>& texture);

    // The film and print stocks the frame maps through (Base::stock_looks).
    std::vector<StockLook> stock_looks() const;

    const std::shared_ptr<Base>& base() const { return base_; }
    const std::shared_ptr<Post>& post() const { return post_; }

private:
    std::shared_ptr<Base> base_;
    std::shared_ptr<Post> post_;
};

// Whether the frames of `state` differ from one another although the
// settings and the source stay the same: a stage that draws anew on every
// frame runs (film or scan grain, film damage, a gate that is not static),
// or a random time curve moves the picture (film breath, gate weave).
bool changes_with_time(const State& state);

}  // namespace velotone::processor
