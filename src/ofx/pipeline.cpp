#include "ofx/pipeline.h"

#include "gpu/filter.h"
#include "kernels/color/profile_cache.h"
#include "processor/film.h"

namespace velotone::ofx {

std::shared_ptr<Filter> make_film_filter(const void* command_queue, const State& state) {
    return std::make_shared<processor::Film>(command_queue, state);
}

void TimeCurves::update(State& render_state) { holder_.update(render_state); }

void clear_profile_caches() {
    impl::camera_profile_cache::instance().clear();
    impl::film_profile_cache::instance().clear();
}

Error write_preset(const State&, std::ostream&, const std::shared_ptr<platform::User>&) {
    return Error(400, error_message_format("The State document writer is not part of this build"));
}

}  // namespace velotone::ofx
