// Encoded picture bytes of any kind through the header reader: every input
// must end in a header or an error, never a crash or a read outside the
// bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gpu/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    (void)velotone::read_image_header(std::span(data, size));
    return 0;
}
