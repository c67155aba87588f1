#include "ofx/pipeline.h"

#include "gpu/filter.h"

namespace velotone::ofx {

std::shared_ptr<Filter> make_film_filter(const void* command_queue, const State&) {
    return std::make_shared<Filter>(command_queue, nullptr, nullptr);
}

void TimeCurves::update(State&) {}

void clear_profile_caches() {}

Error write_preset(const State&, std::ostream&, const std::shared_ptr<platform::User>&) {
    return Error(400, error_message_format("The State document writer is not part of this build"));
}

}  // namespace velotone::ofx
