#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "film/print_lut_list.h"
#include "ofx/contexts/param_bindings.h"
#include "ofx/effect_context.h"

namespace velotone::ofx {

// The print: the print profile list (the built-in papers and the print
// stocks of the user's catalogue), the print corrections and target white on
// the page "printCorrectionGroup", and the YMC colour head with its tones on
// "colorHeadGroup", written to print_options. The three filters follow each
// other while they are ganged.
class FilmPrintContext : public EffectContext {
public:
    FilmPrintContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                     OFX::ImageEffect* effect);

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override;
    // The print corrections, the colour head and the toning off.
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The print list rebuilt with the catalogue (after the profile fetcher ran).
    State refresh_profiles(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override;
    State update_state(State state, const OFX::RenderArguments& args) override;

    // Rebuilds the process-wide print list from the print catalogue and offers
    // its entries; a value that names no entry becomes the first entry. The
    // download button is shown while the catalogue adds no stock.
    void update_profile_list();

private:
    void offer_target_white(const PrintLutEntry& entry) const;

    OFX::StrChoiceParam* print_list_;
    OFX::PushButtonParam* download_button_;
    ParamBindings<states::Print> params_;
    OFX::DoubleParam* target_white_;
    OFX::DoubleParam* yellow_;
    OFX::DoubleParam* magenta_;
    OFX::DoubleParam* cyan_;
    OFX::BooleanParam* gang_;
    // The entries offered at the last rebuild; what a change of the list
    // looks its entry up in.
    PrintLutList::Snapshot entries_;
};

}  // namespace velotone::ofx
