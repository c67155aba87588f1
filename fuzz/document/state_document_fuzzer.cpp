// Feeds arbitrary bytes to the State document reader, into a default State
// and against a small colour-space list, without a user container (the
// profile resolution then fails cleanly): every input must read or give an
// error, never crash. The State read is written out again.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "document/state_document.h"
#include "processor/stream_input.h"

namespace {

std::shared_ptr<const velotone::processor::StreamInput> color_spaces() {
    auto spaces = std::make_shared<velotone::processor::StreamInput>();
    velotone::StreamSpace camera;
    camera.id = "camera";
    camera.type = velotone::StreamSpace::camera_type;
    spaces->add(velotone::StreamSpace());
    spaces->add(camera);
    return spaces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto spaces = color_spaces();
    velotone::State state;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    velotone::read_state_json(state, in, nullptr, spaces);
    std::ostringstream out;
    velotone::write_state_json(state, out, nullptr);
    return 0;
}
