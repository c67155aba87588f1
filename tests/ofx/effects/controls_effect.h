#pragma once

#include "ofx/support/support.h"

namespace velotone::testing {

inline constexpr const char* kControlsEffectId = "org.velotone.test.controls";

// An effect with one parameter of every kind the Support library offers. It
// passes its source through, and answers parameter changes in ways the
// tests can watch from the host: see controls_effect.cpp.
class ControlsFactory : public OFX::PluginFactoryHelper<ControlsFactory> {
public:
    ControlsFactory();
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};

}  // namespace velotone::testing
