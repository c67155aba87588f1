// The test program's plug-in: the all-tools identity.
#include "ofx/factory.h"
#include "ofx/identity.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    velotone::ofx::append_factory(ids, velotone::ofx::all_tools_identity());
}
