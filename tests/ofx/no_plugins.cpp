// The frame's unit tests link the plug-in frame without a bundle: its list
// of plug-ins is empty. (The entry point is linked in whenever a library
// member it defines is taken, as a sanitizer build may.)
#include "ofx/support/plugin_factory.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray&) {}
