#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/profile_meta.h"

namespace velotone::platform {

struct XmpDatum {
    std::string key;
    XmpValuePtr value;
};

// Decodes an XMP packet into its datums, in the XMP library's order, or
// nothing when the library reports a failure; what the library throws is
// passed on. An empty packet gives no datums.
//
// The XMP toolkit is process-wide state: it is initialised once, on first
// use, and never shut down while the process may still decode; every decode
// runs under one process-wide lock, whichever reader calls it. The library's
// registry of namespaces is cleared after each decode, so that the keys of a
// packet depend only on the prefixes that packet declares.
std::optional<std::vector<XmpDatum>> decode_xmp_packet(const std::string& packet);

}  // namespace velotone::platform
