/*
 * Joins the film chain (Base) and the post chain (Post) into one filter. The constructors all end
 * in the longest one, which adds base ahead of post and runs a first update(), so a new object
 * already carries its State. Later updates pass the same State to both, base first.
 */
#include "processor/film.h"

#include "processor/base.h"
#include "processor/post.h"

namespace velotone::processor {

Film::Film(const void* queue) : Film(queue, State{}) {}

Film::Film(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait, const std::string& library,
           const ChainResources& resources)
    : Film(queue, state, source, destination, nullptr, wait, library, resources) {}

Film::Film(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& aux_texture,
           bool wait, const std::string& library, const ChainResources& resources)
    : Filter(queue, source, destination, wait, library),
      base_(std::make_shared<Base>(queue, state, source, destination, wait, library, resources)),
      post_(std::make_shared<Post>(queue, state, source, source, destination, wait, library, resources)) {
    name = "Film Filter";
    add(base_, true, true);
    add(post_, true, true);
    // Has to come before update(), which is where base hands the texture to its stages.
    base_->set_aux_texture(aux_texture);
    update(state);
}

Film::~Film() {
    post_.reset();
    base_.reset();
}

void Film::set_source(const std::shared_ptr<TextureHolder>& source) {
    Filter::set_source(source);
    // Post keeps the source as its unprocessed picture as well; without this call it would go on
    // using the previous one.
    post_->set_unprocessed(source);
}

void Film::update(const State& state) {
    base_->update(state);
    post_->update(state);
}

std::vector<StockLook> Film::stock_looks() const { return base_->stock_looks(); }

void Film::set_aux_texture(const std::shared_ptr<TextureHolder>& texture) { base_->set_aux_texture(texture); }

bool changes_with_time(const State& s) {
    // A record counts only when both present and enabled. With overscan alone on, a static gate
    // gives false and a moving one true.
    const auto on = [](const auto& record) { return record.present && record.enabled; };
    return s.enabled && (on(s.grain_options) || on(s.film_damage) || on(s.film_breath) || on(s.gate_weave) ||
                         (on(s.overscan) && !s.overscan.static_gate));
}

}  // namespace velotone::processor
