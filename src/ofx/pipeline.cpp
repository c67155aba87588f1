/*
 * Thin bridge from the plug-in frame to the processing pipeline: each function forwards one call.
 * The chains built here and the profile reset both use the process-wide ChainResources, which is
 * what lets a chain be rebuilt per render while its resources stay.
 */
#include "ofx/pipeline.h"

#include "document/state_document.h"
#include "gpu/filter.h"
#include "processor/chain_resources.h"
#include "processor/film.h"

namespace velotone::ofx {

std::shared_ptr<Filter> make_film_filter(const void* command_queue, const State& state) {
    return std::make_shared<processor::Film>(command_queue, state, nullptr, nullptr, false, "",
                                             processor::ChainResources::process_wide());
}

bool changes_with_time(const State& state) { return processor::changes_with_time(state); }

std::string settings_text(const State& state) { return state_text(state); }

std::vector<StockLook> stock_looks(const Filter& film) {
    // The pointer form of dynamic_cast yields null for another filter type instead of throwing.
    const auto* chain = dynamic_cast<const processor::Film*>(&film);
    return chain ? chain->stock_looks() : std::vector<StockLook>{};
}

void TimeCurves::update(State& render_state) { holder_.update(render_state); }

void clear_profile_caches() { processor::ChainResources::process_wide().forget_profiles(); }

Error write_preset(const State& state, std::ostream& out, const std::shared_ptr<platform::User>& user) {
    // user.get() lends the pointer; the caller's shared_ptr keeps ownership.
    return write_state_json(state, out, user.get());
}

}  // namespace velotone::ofx
