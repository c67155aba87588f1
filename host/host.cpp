/*
 * Publishes a host's description to a plug-in and answers its requests for suites. Construction
 * fills in the property set whose handle goes into the plug-in's record, then enters the host in a
 * mutex-guarded map; destruction takes it out. The static fetch function gets only that handle, so
 * it goes through the map when an answer depends on one host's options.
 */
#include "host/host.h"

#include <cstring>
#include <map>
#include <mutex>

#include "host/property_tables.h"
#include "host/suites.h"
#include "ofx/api/ofx_image_effect.h"

namespace velotone::host {

namespace {

// The hosts alive, by the handle of their description, for the suite calls
// that depend on a host's options.
struct Hosts {
    std::mutex mutex;
    std::map<const void*, const Host*> all;
};

Hosts& hosts() {
    static Hosts registry;
    return registry;
}

// The pointer is used after the lock is released, so the host must outlive the caller's use of it.
const Host* host_of(const PropertySet* description) {
    Hosts& registry = hosts();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.all.find(description);
    return found == registry.all.end() ? nullptr : found->second;
}

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)), record_{props_.handle(), &Host::fetch_suite} {
    define_host_properties(props_, options_);
    std::lock_guard lock(hosts().mutex);
    // The key is the member's address, so it holds only while the host stays where it was built.
    hosts().all[&props_] = this;
}

Host::~Host() {
    std::lock_guard lock(hosts().mutex);
    hosts().all.erase(&props_);
}

const void* Host::fetch_suite(OfxPropertySetHandle host, const char* name, int version) {
    const auto* props = lookup<PropertySet>(host, HandleKind::PropertySet);
    if (!props || !name || !props->has(kOfxPropType) || props->get_string(kOfxPropType) != kOfxTypeImageEffectHost) {
        return nullptr;
    }
    if (std::strcmp(name, kOfxMessageSuite) == 0) {
        const Host* host = host_of(props);
        // With persistent messages off, version 1 still gets the table and version 2 gets null.
        const bool offered = version == 1 || (version == 2 && host && host->options().persistent_messages);
        return offered ? message_suite() : nullptr;
    }
    if (version != 1) {
        return nullptr;
    }
    if (std::strcmp(name, kOfxPropertySuite) == 0) return property_suite();
    if (std::strcmp(name, kOfxParameterSuite) == 0) return parameter_suite();
    if (std::strcmp(name, kOfxImageEffectSuite) == 0) return image_effect_suite();
    if (std::strcmp(name, kOfxMemorySuite) == 0) return memory_suite();
    if (std::strcmp(name, kOfxMultiThreadSuite) == 0) return multi_thread_suite();
    return nullptr;
}

}  // namespace velotone::host
