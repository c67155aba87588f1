#include "processor/base.h"

#include "kernels/color/color_head.h"
#include "kernels/color/film_compression.h"
#include "kernels/color/film_expand.h"
#include "kernels/color/film_saturation.h"
#include "kernels/color/source_boost.h"
#include "kernels/color/white_balance.h"

namespace velotone::processor {

Base::Base(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait, const std::string& library)
    : Filter(queue, source, destination, wait, library) {
    name = "Base Filter";
    const auto make = [&]<typename Stage>(std::shared_ptr<Stage>& stage) {
        stage = std::make_shared<Stage>(queue, state, nullptr, nullptr, wait, library);
        return stage;
    };

    if (state.input.present) {
        make(source_boost_);
        if (state.input.camera.present) add(source_boost_);
        add(make(white_balance_));
    }
    if (state.film_compression.present) add(make(film_compression_));
    if (state.expand.present) add(make(expand_));
    if (state.print_options.color_head.present || state.film_breath.present) add(make(color_head_), false);
    if (state.print_options.present || state.film_breath.present) add(make(film_saturation_));
}

Base::~Base() = default;

void Base::update(const State& state) {
    const bool breathing = state.film_breath.enabled;
    const bool printing = breathing || state.print_options.enabled;
    if (film_compression_) {
        film_compression_->set_state(state);
        set_enabled(film_compression_, state.film_compression.enabled);
    }
    if (source_boost_) {
        source_boost_->set_state(state);
        set_enabled(source_boost_, state.input.enabled);
    }
    if (white_balance_) {
        white_balance_->set_state(state);
        set_enabled(white_balance_, state.input.enabled);
    }
    if (film_saturation_) {
        film_saturation_->set_state(state);
        set_enabled(film_saturation_, printing);
    }
    if (color_head_) {
        color_head_->set_state(state);
        set_enabled(color_head_, breathing || state.print_options.color_head.enabled);
    }
    if (expand_) {
        expand_->set_state(state);
        set_enabled(expand_, state.expand.enabled);
    }
}

}  // namespace velotone::processor
