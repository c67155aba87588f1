#pragma once

#include <string_view>

namespace velotone::platform {

// What tells the two profile file kinds apart: ".mlut" (film and print
// profiles, up to three look-up tables) and ".clut" (camera profiles, one).
struct ProfileFileKind {
    // Start of every attribute key of the packet.
    std::string_view attribute_prefix;
    // Start of the meta cache file names, before the path hash.
    std::string_view cache_prefix;
    // Payload datums are recognised under the list indexes 1 to this.
    int payload_indexes;
    // One payload slot that a later payload datum replaces, stored in one
    // cache blob without an index and without "lut_count"; otherwise the
    // payloads are appended and the blobs numbered from 0.
    bool single_payload;
    // Messages, each formatted with the profile path (the last also with the
    // exception's text).
    const char* not_found_message;
    const char* parse_message;
    const char* cache_message;
};

}  // namespace velotone::platform
