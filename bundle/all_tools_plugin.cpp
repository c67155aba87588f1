// The binary of the all-tools test bundle: one plug-in whose identity
// exposes every tool.
#include "ofx/factory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    velotone::ofx::append_factory(ids, velotone::ofx::all_tools_identity());
}
