/*
 * Defines parameters on a descriptor set with one fixed group of settings per kind, so that tools
 * using the same helper get controls that behave alike. The caller passes the name, texts and
 * placement, and gets the descriptor back to add what the helper leaves open, such as a choice's
 * options. The functions keep no state of their own: everything they set lives in the descriptors.
 * A page has to be defined before the parameters that are to join it, since they take its pointer.
 */
#include "ofx/param_definitions.h"

namespace velotone::ofx {

namespace {

// The three texts are the normal, short and long label, so the wording stays the same whichever
// one a host shows.
void label(OFX::ParamDescriptor& param, const std::string& text, const std::string& hint) {
    param.setLabels(text, text, text);
    param.setHint(hint);
}

// The parent is set before the parameter joins the page.
void place(OFX::ParamDescriptor& param, OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent) {
    // Either pointer may be null, and that placement is then skipped.
    if (parent) param.setParent(*parent);
    if (page) page->addChild(param);
}

}  // namespace

OFX::StrChoiceParamDescriptor* define_str_choice_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                       const std::string& text, const std::string& hint,
                                                       OFX::PageParamDescriptor* page,
                                                       OFX::GroupParamDescriptor* parent) {
    OFX::StrChoiceParamDescriptor* param = desc.defineStrChoiceParam(name);
    // Without animation the choice holds one value for the whole clip.
    param->setAnimates(false);
    param->setEvaluateOnChange(true);
    label(*param, text, hint);
    param->setScriptName(name);
    place(*param, page, parent);
    return param;
}

OFX::ChoiceParamDescriptor* define_choice_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                const std::string& text, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent) {
    OFX::ChoiceParamDescriptor* param = desc.defineChoiceParam(name);
    param->setAnimates(true);
    param->setEvaluateOnChange(true);
    label(*param, text, hint);
    if (parent) param->setParent(*parent);
    // The value is an option's index, not its text, so the order in which the caller appends
    // options matters: a new option put in at index 1 would take over projects saved with 1.
    param->setDefault(0);
    if (page) page->addChild(*param);
    return param;
}

OFX::DoubleParamDescriptor* define_double_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                const std::string& text, const std::string& hint,
                                                OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent,
                                                double default_value, double minimum, double maximum, double increment,
                                                bool evaluate_on_change) {
    OFX::DoubleParamDescriptor* param = desc.defineDoubleParam(name);
    label(*param, text, hint);
    param->setDefault(default_value);
    // The range limits the value itself, while the display range below sets the span of the host's
    // slider. With 0 and 2 passed in, the slider runs over all that the parameter accepts.
    param->setRange(minimum, maximum);
    param->setIncrement(increment);
    param->setDisplayRange(minimum, maximum);
    param->setDoubleType(OFX::eDoubleTypeScale);
    // With false, the host does not render again when the value changes, which suits only values
    // that leave the picture as it is.
    param->setEvaluateOnChange(evaluate_on_change);
    place(*param, page, parent);
    return param;
}

OFX::IntParamDescriptor* define_int_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                          const std::string& text, const std::string& hint,
                                          OFX::PageParamDescriptor* page, OFX::GroupParamDescriptor* parent,
                                          int default_value, int minimum, int maximum, bool evaluate_on_change) {
    OFX::IntParamDescriptor* param = desc.defineIntParam(name);
    label(*param, text, hint);
    param->setDefault(default_value);
    param->setRange(minimum, maximum);
    param->setDisplayRange(minimum, maximum);
    param->setEvaluateOnChange(evaluate_on_change);
    place(*param, page, parent);
    return param;
}

OFX::PageParamDescriptor* define_page_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                            const std::string& text, const std::string& hint) {
    OFX::PageParamDescriptor* page = desc.definePageParam(name);
    label(*page, text, hint);
    return page;
}

OFX::BooleanParamDescriptor* define_switch_param(OFX::ParamSetDescriptor& desc, const std::string& name,
                                                 const std::string& text, OFX::PageParamDescriptor* page,
                                                 bool default_value) {
    OFX::BooleanParamDescriptor* param = desc.defineBooleanParam(name);
    // Set directly, since label() would also write a hint.
    param->setLabels(text, text, text);
    param->setDefault(default_value);
    param->setAnimates(false);
    param->setEvaluateOnChange(true);
    place(*param, page, nullptr);
    return param;
}

}  // namespace velotone::ofx
