// The test program's plug-in: the shipped identity.
#include "ofx/factory.h"
#include "ofx/identity.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    velotone::ofx::append_factory(ids, velotone::ofx::shipped_identity());
}
