/*
 * Declares the factory that describes the gain effect and creates its instances; its load step can
 * refuse a host before the describe steps and createInstance come into play.
 */
#pragma once

#include "ofx/support/support.h"

namespace velotone::testing {

inline constexpr const char* kGainEffectId = "org.velotone.test.gain";

class GainFactory : public OFX::PluginFactoryHelper<GainFactory> {
public:
    GainFactory();
    void load() override;
    void describe(OFX::ImageEffectDescriptor& desc) override;
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum context) override;
};

}  // namespace velotone::testing
