#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// Film compression, the film stock's compression of the tonal range: impact,
// white point, tonal range and colour density on the page
// "filmCompressionGroup", written to film_compression.
class FilmCompressionContext : public EffectContext {
public:
    FilmCompressionContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                           OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // Everything at the render time.
    State update_state(State state, const OFX::RenderArguments& args) override;

private:
    ParamBindings<states::FilmCompression> params_;
};

}  // namespace velotone::ofx
