// Encoded picture bytes of any kind through the header reader: every input
// must end in a header or an error, never a crash or a read outside the
// bytes; a header that succeeds declares pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gpu/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto header = velotone::read_image_header(std::span(data, size));
    if (header && (header->width == 0 || header->height == 0)) std::abort();
    return 0;
}
