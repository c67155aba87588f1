#include "host/host.h"

#include <cstring>

#include "host/property_tables.h"
#include "host/suites.h"
#include "ofx/api/ofx_image_effect.h"

namespace velotone::host {

Host::Host(HostOptions options) : options_(std::move(options)), record_{props_.handle(), &Host::fetch_suite} {
    define_host_properties(props_, options_);
}

const void* Host::fetch_suite(OfxPropertySetHandle host, const char* name, int version) {
    const auto* props = lookup<PropertySet>(host, HandleKind::PropertySet);
    if (!props || !name || version != 1 || !props->has(kOfxPropType) ||
        props->get_string(kOfxPropType) != kOfxTypeImageEffectHost) {
        return nullptr;
    }
    if (std::strcmp(name, kOfxPropertySuite) == 0) return property_suite();
    if (std::strcmp(name, kOfxParameterSuite) == 0) return parameter_suite();
    if (std::strcmp(name, kOfxImageEffectSuite) == 0) return image_effect_suite();
    if (std::strcmp(name, kOfxMemorySuite) == 0) return memory_suite();
    if (std::strcmp(name, kOfxMultiThreadSuite) == 0) return multi_thread_suite();
    if (std::strcmp(name, kOfxMessageSuite) == 0) return message_suite();
    return nullptr;
}

}  // namespace velotone::host
