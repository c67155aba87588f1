#include "platform/xmp_toolkit.h"

#include <exiv2/error.hpp>
#include <exiv2/properties.hpp>
#include <exiv2/xmp_exiv2.hpp>
#include <mutex>

#include "base/log.h"

namespace velotone::platform {

namespace {

std::mutex& toolkit_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The library's warnings and errors go to the plug-in's diagnostics sink,
// never to the console of the host.
void forward_library_message(int level, const char* message) { log("Exiv2 [%d]: %s", level, message); }

void initialise_toolkit() {
    Exiv2::LogMsg::setHandler(forward_library_message);
    if (!Exiv2::XmpParser::initialize()) log("Exiv2: the XMP toolkit did not initialise");
}

}  // namespace

std::optional<std::vector<XmpDatum>> decode_xmp_packet(const std::string& packet) {
    const std::lock_guard lock(toolkit_mutex());
    static std::once_flag initialised;
    std::call_once(initialised, initialise_toolkit);

    // The namespaces the packet registered go again whatever happens: the
    // library throws, for one, on a text field it reads as a broken array
    // type ("type=...").
    std::optional<std::vector<XmpDatum>> datums;
    try {
        Exiv2::XmpData data;
        if (Exiv2::XmpParser::decode(data, packet) == 0) {
            datums.emplace();
            datums->reserve(data.count());
            for (const auto& datum : data) datums->push_back({datum.key(), XmpValuePtr(datum.getValue().release())});
        }
    } catch (...) {
        Exiv2::XmpProperties::unregisterNs();
        throw;
    }
    Exiv2::XmpProperties::unregisterNs();
    return datums;
}

std::size_t xmp_node_bound(std::string_view packet) {
    // Where `end` next occurs from `from` on, past it; the end of the text
    // when it does not.
    const auto past = [&](std::size_t from, std::string_view end) {
        const std::size_t found = packet.find(end, from);
        return found == std::string_view::npos ? packet.size() : found + end.size();
    };
    std::size_t nodes = 0;
    std::size_t at = packet.find('<');
    while (at < packet.size()) {
        const std::string_view rest = packet.substr(at);
        if (rest.starts_with("<!--")) {
            at = past(at + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = past(at + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            at = past(at + 2, "?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            at = past(at + 2, ">");
        } else {
            // A start tag: its attributes are its '=' signs outside quotes.
            ++nodes;
            ++at;
            while (at < packet.size() && packet[at] != '>') {
                if (packet[at] == '"' || packet[at] == '\'') {
                    at = past(at + 1, packet.substr(at, 1));
                    continue;
                }
                nodes += packet[at] == '=';
                ++at;
            }
        }
        at = packet.find('<', at);
    }
    return nodes;
}

}  // namespace velotone::platform
