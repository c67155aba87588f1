#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// An upper bound of the nodes that decoding the packet would make, counted
// on its text in one pass without parsing it: every start tag and every
// attribute of one, as an XMP property is the one or the other. Comments,
// processing instructions, declarations, CDATA sections and end tags count
// nothing. The decode's time grows faster than its nodes: a reader bounds
// them first.
std::size_t xmp_node_bound(std::string_view packet);

}  // namespace velotone::platform
