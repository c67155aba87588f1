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

}  // namespace velotone::platform
