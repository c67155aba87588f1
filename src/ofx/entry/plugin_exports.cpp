// The two functions a plug-in binary exports: how many plug-ins it holds and
// each one's record, from the factories the binary's own
// OFX::Plugin::getPluginIDs makes.

#include <mutex>
#include <vector>

#include "ofx/api/ofx_image_effect.h"
#include "ofx/support/host_suites.h"
#include "ofx/support/plugin_factory.h"

namespace OFX::Private {

namespace {

struct Plugins {
    PluginFactoryArray factories;
    std::vector<OfxPlugin> records;
};

void set_host(OfxHost* host) { gHost = host; }

Plugins& plugins() {
    static Plugins all;
    static std::once_flag built;
    std::call_once(built, [] {
        try {
            Plugin::getPluginIDs(all.factories);
        } catch (...) {
            // A plug-in that cannot make its factories offers none.
        }
        for (PluginFactory* factory : all.factories) {
            all.records.push_back(OfxPlugin{kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion,
                                            factory->getID().c_str(), factory->getMajorVersion(),
                                            factory->getMinorVersion(), &set_host, factory->getMainEntry()});
        }
    });
    return all;
}

}  // namespace

}  // namespace OFX::Private

extern "C" {

OfxExport int OfxGetNumberOfPlugins(void) { return int(OFX::Private::plugins().records.size()); }

OfxExport OfxPlugin* OfxGetPlugin(int nth) {
    auto& records = OFX::Private::plugins().records;
    return nth >= 0 && nth < int(records.size()) ? &records[nth] : nullptr;
}
}
