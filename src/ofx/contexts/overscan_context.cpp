#include "ofx/contexts/overscan_context.h"

#include <algorithm>

#include "ofx/contexts/fixed_choices.h"
#include "ofx/contexts/setting_params.h"
#include "processor/chain_resources.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* enabled_name = "overscanEnabled";
constexpr const char* static_gate_name = "overscanGateChangingOn";
constexpr const char* flip_name = "overscanFlip";
constexpr const char* perforation_mode_name = "overscanPerforationType";
constexpr const char* orientation_name = "overscanOrientation";
constexpr const char* scale_name = "overscanScale";
constexpr const char* lens_zoom_name = "overscanLensZoom";
constexpr const char* offset_x_name = "overscanLensOffsetX";
constexpr const char* offset_y_name = "overscanLensOffsetY";
constexpr const char* gate_defocus_name = "overscanGateDefocus";
constexpr const char* exposure_name = "overscanExposure";
constexpr const char* gate_list_name = "overscanGateSelector";
constexpr const char* gate_shape_list_name = "overscanGateShapeShapeSelector";

void define_fixed_choice(OFX::ImageEffectDescriptor& desc, const char* name, const char* label,
                         OFX::PageParamDescriptor* page, const auto& options, int default_index) {
    OFX::ChoiceParamDescriptor* choice = define_choice_param(desc, name, label, label, page, nullptr);
    choice->setAnimates(false);
    append_fixed_options(*choice, options);
    choice->setDefault(default_index);
}

// Empties a list choice: its keys and its options.
void clear_list(OFX::StrChoiceParam& list) {
    list.deleteAllKeys();
    if (list.getNOptions() > 0) list.resetOptions();
}

}  // namespace

OverscanContext::OverscanContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                                 OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      static_gate_(fetch_param<OFX::BooleanParam>(static_gate_name)),
      flip_(fetch_param<OFX::BooleanParam>(flip_name)),
      perforation_mode_(fetch_param<OFX::ChoiceParam>(perforation_mode_name)),
      orientation_(fetch_param<OFX::ChoiceParam>(orientation_name)),
      scale_(fetch_param<OFX::DoubleParam>(scale_name)),
      lens_zoom_(fetch_param<OFX::DoubleParam>(lens_zoom_name)),
      offset_x_(fetch_param<OFX::DoubleParam>(offset_x_name)),
      offset_y_(fetch_param<OFX::DoubleParam>(offset_y_name)),
      gate_defocus_(fetch_param<OFX::DoubleParam>(gate_defocus_name)),
      exposure_(fetch_param<OFX::DoubleParam>(exposure_name)),
      gate_list_(fetch_param<OFX::StrChoiceParam>(gate_list_name)) {
    if (!gate_list_) return;
    update_gate_list();
    gate_shape_list_ = fetch_param<OFX::StrChoiceParam>(gate_shape_list_name);
    if (gate_shape_list_) update_gate_shape_list(gate_list_->getValue());
}

void OverscanContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::Overscan& overscan = default_state().overscan;
    OFX::PageParamDescriptor* page = define_page_param(desc, "overscanName", "Overscan", "Overscan");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, gate_list_name, "Gate Type", "Choose Film Gate Type", page, nullptr);
    define_str_choice_param(desc, gate_shape_list_name, "Gate Shape", "Choose Film Gate Shape", page, nullptr);
    define_fixed_choice(desc, perforation_mode_name, "Perforation Mode", page, perforation_modes,
                        overscan.perforation_mode);
    define_fixed_choice(desc, orientation_name, "Film Orientation", page, film_orientations, overscan.film_orientation);
    define_double_param(desc, exposure_name, "Exposure", "Scanner Exposure", page, nullptr, overscan.exposure, -2.0,
                        2.0, 0.01, true);
    define_setting_param(desc, scale_name, "Scale", "Film Gate Scale Factor", page, overscan.scale, 0.1);
    define_setting_param(desc, lens_zoom_name, "Lens Zoom", "Film Overscan Lens Zoom", page, overscan.lens_zoom, 0.1);
    define_setting_param(desc, offset_x_name, "Offset X", "Film Overscan Offset X", page, overscan.offset_x, 0.1);
    define_setting_param(desc, offset_y_name, "Offset Y", "Film Overscan Offset Y", page, overscan.offset_y, 0.1);
    define_setting_param(desc, gate_defocus_name, "Gate Defocus", "Film Gate Defocus", page, overscan.gate_defocus,
                         0.1);
    const OFX::BooleanParamDescriptor* static_gate =
        define_switch_param(desc, static_gate_name, "Static Gate", page, overscan.static_gate);
    define_switch_param(desc, flip_name, "Flip", page, overscan.flip);
    const OFX::BooleanParamDescriptor* enabled = define_switch_param(
        desc, enabled_name, "Enabled", page, overscan.enabled || (second_mask() & tool_bits::overscan) != 0);
    // A gate that is not static shows another scan variant on every frame:
    // both switches decide whether the output is frame-varying.
    desc.addClipPreferencesSlaveParam(*static_gate);
    desc.addClipPreferencesSlaveParam(*enabled);
}

void OverscanContext::update_gate_list() {
    if (!gate_list_) return;
    clear_list(*gate_list_);
    const GateRepository& gates = processor::ChainResources::process_wide().gate_formats();
    const auto default_gate = gates.find(GateRepository::default_id_key());
    for (const std::size_t key : gates.find_ids({})) {
        const auto gate = gates.find(key);
        if (!gate) continue;
        gate_list_->appendOption(gate->id, gate->name);
        if (default_gate && gate->id == default_gate->id) {
            gate_list_->setDefault(gate->id);
            if (gate_list_->getValue().empty()) gate_list_->setValue(gate->id);
        }
    }
}

void OverscanContext::update_gate_shape_list(const std::string& gate_id) {
    if (!gate_shape_list_) return;
    const std::string current = gate_shape_list_->getValue();
    clear_list(*gate_shape_list_);
    // A look-up that never adds to the process-wide repository, which every
    // instance reads at once.
    const auto gate = processor::ChainResources::process_wide().gate_formats().find(gate_key(gate_id));
    if (!gate || gate->shapes.empty()) return;
    for (const OverscanLayerDefinition& shape : gate->shapes)
        gate_shape_list_->appendOption(shape.state.id, shape.state.name);
    const std::string& first = gate->shapes.front().state.id;
    gate_shape_list_->setDefault(first);
    // A saved project's shape survives loading, and a shape the new gate also
    // has survives a change of gate.
    const bool known = std::ranges::any_of(gate->shapes, [&](const auto& shape) { return shape.state.id == current; });
    gate_shape_list_->setValue(known ? current : first);
}

State OverscanContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.overscan.enabled = false;
    return state;
}

State OverscanContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit) return state;
    if (gate_list_ && name == gate_list_name) {
        state.overscan.id = gate_list_->getValue();
        update_gate_shape_list(state.overscan.id);
    } else if (gate_shape_list_ && name == gate_shape_list_name) {
        state.overscan.gate_shape_id = gate_shape_list_->getValue();
    } else if (enabled_ && name == enabled_name) {
        state.overscan.enabled = enabled_->getValue();
        if (!state.overscan.enabled) processor::ChainResources::process_wide().release_gate_scans();
    }
    return state;
}

State OverscanContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Overscan& overscan = state.overscan;
    const double t = args.time;
    if (gate_list_) overscan.id = gate_list_->getValue();
    if (gate_shape_list_) overscan.gate_shape_id = gate_shape_list_->getValue();
    if (scale_) overscan.scale.value = float(scale_->getValueAtTime(t));
    if (lens_zoom_) overscan.lens_zoom.value = float(lens_zoom_->getValueAtTime(t));
    if (offset_x_) overscan.offset_x.value = float(offset_x_->getValueAtTime(t));
    if (offset_y_) overscan.offset_y.value = float(offset_y_->getValueAtTime(t));
    if (gate_defocus_) overscan.gate_defocus.value = float(gate_defocus_->getValueAtTime(t));
    if (exposure_) overscan.exposure = float(exposure_->getValueAtTime(t));
    if (static_gate_) overscan.static_gate = static_gate_->getValueAtTime(t);
    if (flip_) overscan.flip = flip_->getValueAtTime(t);
    if (perforation_mode_) overscan.perforation_mode = fixed_choice_value(perforation_mode_, perforation_modes);
    if (orientation_) overscan.film_orientation = fixed_choice_value(orientation_, film_orientations);
    overscan.enabled = enabled_ && enabled_->getValue();
    return state;
}

}  // namespace velotone::ofx
