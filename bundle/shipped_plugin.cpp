// The binary of the shipped bundle: one plug-in, the shipped identity.
#include "ofx/factory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    velotone::ofx::append_factory(ids, velotone::ofx::shipped_identity());
}
