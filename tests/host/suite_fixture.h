#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/effect.h"
#include "host/host.h"
#include "host/plugin.h"
#include "host/suites.h"
#include "ofx/api/ofx_image_effect.h"

namespace velotone::testing {

// Host objects as a plug-in would reach them, without a plug-in binary: a
// descriptor to define on and, once `instantiate` ran, an instance made
// from it. The plug-in record is never called.
struct SuiteFixture {
    SuiteFixture() = default;
    explicit SuiteFixture(host::HostOptions options) : host(std::move(options)) {}

    static OfxStatus no_entry(const char*, const void*, OfxPropertySetHandle, OfxPropertySetHandle) {
        return kOfxStatReplyDefault;
    }

    host::Effect& instantiate() {
        instance = std::make_unique<host::Effect>(plugin, true, "");
        instance->instantiate(descriptor, kOfxImageEffectContextFilter);
        return *instance;
    }

    host::Host host;
    OfxPlugin record{kOfxImageEffectPluginApi, 1, "org.velotone.test.none", 1, 0, nullptr, &no_entry};
    host::Plugin plugin{host, record};
    host::Effect descriptor{plugin, false, ""};
    std::unique_ptr<host::Effect> instance;

    const OfxPropertySuiteV1& props = *host::property_suite();
    const OfxParameterSuiteV1& params = *host::parameter_suite();
    const OfxImageEffectSuiteV1& effects = *host::image_effect_suite();
};

// Handles that must all be refused: none, garbage, and one of another kind.
template <class Handle>
std::vector<Handle> bad_handles(const void* other_kind) {
    return {nullptr, reinterpret_cast<Handle>(std::uintptr_t(0x1234)),
            reinterpret_cast<Handle>(const_cast<void*>(other_kind))};
}

}  // namespace velotone::testing
