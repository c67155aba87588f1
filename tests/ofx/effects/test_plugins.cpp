// The plug-ins of the test bundle, in the order the host sees them.

#include "controls_effect.h"
#include "gain_effect.h"

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids) {
    static velotone::testing::GainFactory gain;
    static velotone::testing::ControlsFactory controls;
    ids.push_back(&gain);
    ids.push_back(&controls);
}

}  // namespace OFX::Plugin
