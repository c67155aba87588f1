// Encoded image bytes of any kind through the texture input: every input
// must end in a texture or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gpu/cpu/device.h"
#include "gpu/texture_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const auto queue = velotone::cpu::Device::system_default().new_command_queue();
    const std::vector<uint8_t> bytes(data, data + size);
    for (auto format : {velotone::TextureDesc::PixelFormat::rgba32float, velotone::TextureDesc::PixelFormat::rgba8uint,
                        velotone::TextureDesc::PixelFormat::rgba16float}) {
        velotone::TextureInput input(queue.get(), format);
        (void)input.load_from_image(bytes);
    }
    return 0;
}
