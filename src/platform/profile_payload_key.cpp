#include "platform/profile_payload_key.h"

#include <string_view>

#include "base/utility.h"

namespace velotone::platform {

namespace {

std::vector<uint8_t> key_from_hex(std::string_view hex) {
    std::vector<uint8_t> key;
    key.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        key.push_back(uint8_t(hex_digit_value(hex[i]) << 4 | hex_digit_value(hex[i + 1])));
    return key;
}

}  // namespace

const std::vector<uint8_t>& profile_payload_key() {
    // VELOTONE_PROFILE_KEY_HEX is defined for this file alone by the build.
    static const std::vector<uint8_t> key = key_from_hex(VELOTONE_PROFILE_KEY_HEX);
    return key;
}

}  // namespace velotone::platform
