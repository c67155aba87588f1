/*
 * Fills two choice lists, the gates and the shapes of the chosen gate, from the process-wide gate
 * repository, and binds the other overscan parameters through one table. The lists stay outside
 * the table because their options are filled per instance and their values are string ids. The
 * shape list depends on the gate list's value, so the gates are filled first, and a user's change
 * of gate refills the shapes. Before a render, update_state copies both ids and then the table's
 * values into the record.
 */
#include "ofx/contexts/overscan_context.h"

#include <algorithm>
#include <tuple>

#include "ofx/contexts/profile_params.h"
#include "processor/chain_resources.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

using enum ProfileRole;

constexpr const char* enabled_name = "overscanEnabled";
constexpr const char* static_gate_name = "overscanGateChangingOn";
constexpr const char* gate_list_name = "overscanGateSelector";
constexpr const char* gate_shape_list_name = "overscanGateShapeShapeSelector";

// Builds a row whose switch is read at the render's own time, so its keyframes count. The enable
// switch below takes the current value instead.
template <class Field>
constexpr SwitchParam<Field> render_time_switch(const char* name, const char* label, Field field) {
    return {.name = name, .label = label, .role = custom_only, .field = field, .when = ReadAt::render_time};
}

// The parameters after the two lists.
// clang-format off
const std::tuple overscan_params{
    FixedChoiceParam{"overscanPerforationType", "Perforation Mode", "Perforation Mode", custom_only, perforation_modes,
                     [](auto& r) -> auto& { return r.perforation_mode; }},
    FixedChoiceParam{"overscanOrientation", "Film Orientation", "Film Orientation", custom_only, film_orientations,
                     [](auto& r) -> auto& { return r.film_orientation; }},
    RangeParam{"overscanExposure", "Exposure", "Scanner Exposure", custom_only, -2.0, 2.0,
               [](auto& r) -> auto& { return r.exposure; }, 0.01},
    SettingParam{"overscanScale", "Scale", "Film Gate Scale Factor", custom_only, 0.1,
                 [](auto& r) -> auto& { return r.scale; }},
    SettingParam{"overscanLensZoom", "Lens Zoom", "Film Overscan Lens Zoom", custom_only, 0.1,
                 [](auto& r) -> auto& { return r.lens_zoom; }},
    SettingParam{"overscanLensOffsetX", "Offset X", "Film Overscan Offset X", custom_only, 0.1,
                 [](auto& r) -> auto& { return r.offset_x; }},
    SettingParam{"overscanLensOffsetY", "Offset Y", "Film Overscan Offset Y", custom_only, 0.1,
                 [](auto& r) -> auto& { return r.offset_y; }},
    SettingParam{"overscanGateDefocus", "Gate Defocus", "Film Gate Defocus", custom_only, 0.1,
                 [](auto& r) -> auto& { return r.gate_defocus; }},
    render_time_switch(static_gate_name, "Static Gate", [](auto& r) -> auto& { return r.static_gate; }),
    render_time_switch("overscanFlip", "Flip", [](auto& r) -> auto& { return r.flip; }),
    enable_switch(enabled_name, ReadAt::current_value, Absent::zero),
};
// clang-format on

// Empties a list choice: its keys and its options.
void clear_list(OFX::StrChoiceParam& list) {
    // Keys go along with the options, since they would otherwise refer to entries that no longer
    // exist.
    list.deleteAllKeys();
    if (list.getNOptions() > 0) list.resetOptions();
}

}  // namespace

OverscanContext::OverscanContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                                 OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      gate_list_(fetch_param<OFX::StrChoiceParam>(gate_list_name)) {
    bind_params<overscan_params>(*this, params_);
    // Without a gate list the shape list is not even fetched: its pointer stays null, and the
    // later steps that use it skip themselves.
    if (!gate_list_) return;
    update_gate_list();
    gate_shape_list_ = fetch_param<OFX::StrChoiceParam>(gate_shape_list_name);
    // Comes after update_gate_list, which may just have set the default gate as the value; the
    // shapes must belong to that gate.
    if (gate_shape_list_) update_gate_shape_list(gate_list_->getValue());
}

void OverscanContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    states::Overscan defaults = default_state().overscan;
    // The tool's bit in the second mask turns the switch on by default even where the default
    // State has it off.
    defaults.enabled = defaults.enabled || (second_mask() & tool_bits::overscan) != 0;
    OFX::PageParamDescriptor* page = define_page_param(desc, "overscanName", "Overscan", "Overscan");
    EffectContext::define(desc, context);

    define_str_choice_param(desc, gate_list_name, "Gate Type", "Choose Film Gate Type", page, nullptr);
    define_str_choice_param(desc, gate_shape_list_name, "Gate Shape", "Choose Film Gate Shape", page, nullptr);
    define_params<overscan_params>(desc, page, defaults);
    // A gate that is not static shows another scan variant on every frame:
    // both switches decide whether the output is frame-varying.
    desc.addClipPreferencesSlaveParam(*desc.defineBooleanParam(static_gate_name));
    // The host asks for the clip preferences again when a parameter registered this way changes.
    desc.addClipPreferencesSlaveParam(*desc.defineBooleanParam(enabled_name));
}

void OverscanContext::update_gate_list() {
    if (!gate_list_) return;
    clear_list(*gate_list_);
    const GateRepository& gates = processor::ChainResources::process_wide().gate_formats();
    // Looked up once before the loop; if the repository has no such gate, the list gets neither a
    // default nor an initial value here.
    const auto default_gate = gates.find(GateRepository::default_id_key());
    for (const std::size_t key : gates.find_ids({})) {
        const auto gate = gates.find(key);
        if (!gate) continue;
        gate_list_->appendOption(gate->id, gate->name);
        if (default_gate && gate->id == default_gate->id) {
            gate_list_->setDefault(gate->id);
            // Runs after the option has been appended, so the value names an existing entry. A
            // gate that is already chosen is kept.
            if (gate_list_->getValue().empty()) gate_list_->setValue(gate->id);
        }
    }
}

void OverscanContext::update_gate_shape_list(const std::string& gate_id) {
    if (!gate_shape_list_) return;
    // Read before the list is emptied, because it is compared with the new gate's shapes further
    // down.
    const std::string current = gate_shape_list_->getValue();
    clear_list(*gate_shape_list_);
    // A look-up that never adds to the process-wide repository, which every
    // instance reads at once.
    const auto gate = processor::ChainResources::process_wide().gate_formats().find(gate_key(gate_id));
    // Leaves the list empty for an unknown gate or one without shapes, and guards the front() call
    // below, which needs at least one shape.
    if (!gate || gate->shapes.empty()) return;
    for (const OverscanLayerDefinition& shape : gate->shapes)
        gate_shape_list_->appendOption(shape.state.id, shape.state.name);
    const std::string& first = gate->shapes.front().state.id;
    gate_shape_list_->setDefault(first);
    // A saved project's shape survives loading, and a shape the new gate also
    // has survives a change of gate.
    const bool known = std::ranges::any_of(gate->shapes, [&](const auto& shape) { return shape.state.id == current; });
    // With shapes a, b and c, a current b stays selected, while a current d is replaced by a.
    gate_shape_list_->setValue(known ? current : first);
}

State OverscanContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.overscan);
    return state;
}

State OverscanContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // Values set by this class itself, such as the shape chosen during a refill, arrive as plugin
    // edits and stop here.
    if (args.reason != OFX::eChangeUserEdit) return state;
    if (gate_list_ && name == gate_list_name) {
        state.overscan.id = gate_list_->getValue();
        // Only the list is refilled; the State's gate_shape_id follows when update_state next
        // reads it.
        update_gate_shape_list(state.overscan.id);
    } else if (gate_shape_list_ && name == gate_shape_list_name) {
        state.overscan.gate_shape_id = gate_shape_list_->getValue();
    } else if (enabled_ && name == enabled_name) {
        state.overscan.enabled = enabled_->getValue();
        // The scans are held by the process-wide resources, not by this instance. They are
        // released only when the user turns the switch off, not when it is turned on.
        if (!state.overscan.enabled) processor::ChainResources::process_wide().release_gate_scans();
    }
    return state;
}

State OverscanContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Overscan& overscan = state.overscan;
    // Both ids are the lists' current values, not those at args.time. Where a list is missing, the
    // id already in the State stays.
    if (gate_list_) overscan.id = gate_list_->getValue();
    if (gate_shape_list_) overscan.gate_shape_id = gate_shape_list_->getValue();
    // The table's rows follow their own timing: Static Gate and Flip are read at args.time, the
    // enable switch at its current value. A host without the enable switch gets the tool switched
    // off.
    params_.write(overscan, args.time);
    return state;
}

}  // namespace velotone::ofx
