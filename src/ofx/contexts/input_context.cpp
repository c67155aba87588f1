/*
 * Selects the source stream and, for a camera source, the vendor, model and profile from the
 * user's camera catalogue. The selection itself lives in three hidden id strings; the visible
 * choices are rebuilt from them by update_camera_selectors. An edit runs the other way:
 * changed_param turns the chosen option into an id, fills the ids below it, rebuilds the lists and
 * resolves the profile. update_state writes the settings and applies the camera profile only when
 * the source is a camera.
 */
#include "ofx/contexts/input_context.h"

#include <tuple>
#include <vector>

#include "camera/profile_storage.h"
#include "ofx/contexts/profile_params.h"
#include "processor/stream_input.h"
#include "states/tool_mask.h"
#include "user/user.h"

namespace velotone::ofx {

namespace {

// The names from here on tie the methods together: the constructor fetches the parameters by them,
// and changed_param recognises the edited choice by them.
constexpr const char* source_name = "inputSource";
constexpr const char* vendor_choice_name = "inputVendor";
constexpr const char* model_choice_name = "inputModel";
constexpr const char* profile_choice_name = "inputFormat";
constexpr const char* download_button_name = "cameraDownloadButton";
constexpr const char* vendor_id_name = "inputVendorId";
constexpr const char* model_id_name = "inputModelId";
constexpr const char* profile_id_name = "inputFormatId";
constexpr const char* exposure_name = "cameraExposureComp";

using enum ProfileRole;

// After the source and the exposure compensation.
// clang-format off
const std::tuple white_balance_params{
    SettingParam{"inputTemperature", "Temperature Comp.", "Source Temperature Compensation", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.wb.temperature; }},
    SettingParam{"inputTint", "Tint Comp.", "Source Tint Compensation", custom_only, 1.0,
                 [](auto& r) -> auto& { return r.wb.tint; }},
};
// clang-format on

// clang-format off
const std::tuple defringe_params{
    SettingParam{"cameraCAReductionAmount", "Defringe", "Apply Purple Defringe (Chromatic Aberrations Reduction)",
                 custom_only, 1.0,
                 [](auto& r) -> auto& { return r.ca_reduction.amount; }, false, Absent::zero},
    SettingParam{"cameraCAReductionDetails", "Defringe Radius", "Apply Purple Defringe (Chromatic Aberrations Details)",
                 custom_only, 1.0,
                 [](auto& r) -> auto& { return r.ca_reduction.details; }},
    SwitchParam{.name = "inputEnabled",
                .label = "Defringe Enabled",
                .role = custom_only,
                .field = [](auto& r) -> auto& { return r.ca_reduction.enabled; },
                .when = ReadAt::render_time,
                .absent = Absent::zero,
                .switched_off = true},
};
// clang-format on

// Any catalogue version.
constexpr int32_t any_version = -1;

// A missing parameter reads like an empty one, so callers need to test only for an empty text.
std::string text_of(const OFX::StringParam* param) { return param ? param->getValue() : std::string(); }

// The vendors, models and profiles of the user's camera catalogue; empty
// lists where there is no catalogue.
class CameraCatalogue {
public:
    // Keeps a plain pointer and no share in the user, so an instance must not outlive the user.
    // The methods here create it on the stack for a single pass. The pointer may be null, which
    // each query tests.
    explicit CameraCatalogue(const platform::User& user) : storage_(user.camera_profile_storage()) {}

    std::vector<platform::camera::Vendor> vendors() const {
        return storage_ ? storage_->get_vendors() : std::vector<platform::camera::Vendor>{};
    }
    std::vector<platform::camera::Model> models(const std::string& vendor) const {
        return storage_ ? storage_->get_models(vendor) : std::vector<platform::camera::Model>{};
    }
    std::vector<platform::camera::Profile> profiles(const std::string& vendor, const std::string& model) const {
        return storage_ ? storage_->get_profiles(vendor, model, any_version) : std::vector<platform::camera::Profile>{};
    }

private:
    const platform::camera::ProfileStorage* storage_;
};

// A list without records gives an empty id, which is stored like a selection that was never made.
template <class Record>
std::string first_id(const std::vector<Record>& records) {
    return records.empty() ? std::string() : records.front().id;
}

// Only "Select..." left, at option 0. A host that refuses to drop the
// options is not an error: the new options follow the old ones.
void reset_options(OFX::ChoiceParam& choice) {
    try {
        choice.resetOptions();
    } catch (const std::exception&) {
    }
    choice.appendOption("Select...", "");
    choice.setDefault(0);
}

void reset_selector(OFX::ChoiceParam* choice, bool enabled) {
    if (!choice) return;
    reset_options(*choice);
    choice->setEnabled(enabled);
}

// "Select..." then one option per record, by caption; the value is the
// record with the stored id, or option 0.
template <class Record>
void fill_selector(OFX::ChoiceParam* choice, const std::vector<Record>& records, const std::string& stored_id) {
    if (!choice) return;
    reset_options(*choice);
    // 0 also means "not found yet", so the first record with the stored id wins. The added 1 steps
    // over "Select...": the record at i = 2 is option 3.
    int selected = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        choice->appendOption(records[i].caption, "");
        if (selected == 0 && records[i].id == stored_id) selected = int(i) + 1;
    }
    // Set only after the options have been appended, since the index refers to them. A stored id
    // that no record has leaves option 0 chosen, and its text stays "Select..." because there is
    // nothing shown to deselect.
    choice->setValue(selected);
    choice->setOption(0, selected != 0 && !stored_id.empty() ? "Deselect" : "Select...");
}

// The id of the record the choice shows, found by its caption; empty for
// "Select..."/"Deselect" and for a value beyond the options.
template <class Record>
std::string selected_id(const OFX::ChoiceParam* choice, const std::vector<Record>& records) {
    if (!choice) return "";
    const int value = choice->getValue();
    if (value <= 0 || value >= choice->getNOptions()) return "";
    std::string caption;
    // Going by caption instead of by position still finds the record when a host has kept its old
    // options and the new ones have moved down. Of two records with the same caption the first is
    // taken.
    choice->getOption(value, caption);
    for (const Record& record : records) {
        if (record.caption == caption) return record.id;
    }
    return "";
}

// A hidden text that keeps one id of the camera selection with the project.
void define_stored_id(OFX::ImageEffectDescriptor& desc, const char* name, OFX::PageParamDescriptor* page) {
    OFX::StringParamDescriptor* param = desc.defineStringParam(name);
    param->setDefault("");
    param->setAnimates(false);
    param->setIsPersistant(true);
    param->setIsSecret(true);
    page->addChild(*param);
}

}  // namespace

InputContext::InputContext(uint32_t tool_mask, uint32_t second_mask, const std::shared_ptr<platform::User>& user,
                           OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      source_(fetch_param<OFX::StrChoiceParam>(source_name)),
      vendor_choice_(fetch_param<OFX::ChoiceParam>(vendor_choice_name)),
      model_choice_(fetch_param<OFX::ChoiceParam>(model_choice_name)),
      profile_choice_(fetch_param<OFX::ChoiceParam>(profile_choice_name)),
      download_button_(fetch_param<OFX::PushButtonParam>(download_button_name)),
      vendor_id_(fetch_param<OFX::StringParam>(vendor_id_name)),
      model_id_(fetch_param<OFX::StringParam>(model_id_name)),
      profile_id_(fetch_param<OFX::StringParam>(profile_id_name)),
      exposure_(fetch_param<OFX::DoubleParam>(exposure_name)),
      sources_(std::make_shared<processor::video::StreamInputPlugin>()) {
    // White balance and defringe share params_, and both tables work on states::Input rather than
    // on the whole State, so write and switch_off are given state.input.
    bind_params<white_balance_params>(*this, params_);
    bind_params<defringe_params>(*this, params_);
    if (exposure_) exposure_->setIsSecret(false);
    if (!effect) return;
    // Both calls work from the stored ids, so a selection already held by the instance is shown
    // and resolved without waiting for an edit.
    update_camera_selectors();
    resolve_selected_profile();
}

InputContext::~InputContext() = default;

void InputContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    states::Input input = default_state().input;
    // The second mask affects just the default of the switch; whether the defringe controls exist
    // at all is decided by tool_mask below.
    input.ca_reduction.enabled = input.ca_reduction.enabled || (second_mask() & tool_bits::ca_reduction) != 0;
    OFX::PageParamDescriptor* page = define_page_param(desc, "inputGroup", "Input", "Input");
    page->setLabels("Input", "Input", "Processing Input Timeline");

    // Without the camera bit there is no source choice, exposure or white balance. The
    // constructor's pointers can therefore be null, and the methods test them before use.
    if (tool_mask() & tool_bits::camera) {
        // The list of the host settings that load has just made.
        const processor::video::StreamInputPlugin sources;
        // Index -1 asks for the list's default entry. The loop offers each entry as an option and
        // makes the one that equals it in type and id the parameter's default.
        const StreamSpace& fallback = sources.get(-1);
        OFX::StrChoiceParamDescriptor* source =
            define_str_choice_param(desc, source_name, "Source", "Choose Source Stream", page, nullptr);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const StreamSpace& space = sources.get(int64_t(i));
            source->appendOption(space.id, space.name);
            if (space.type == fallback.type && space.id == fallback.id) source->setDefault(space.id);
        }

        const states::Camera::Exposure& exposure = input.camera.exposure;
        // The slider works in units that update_state later divides by delim, so its step is
        // 1/delim: with a delim of 4 it moves by 0.25.
        define_double_param(desc, exposure_name, "Exposure Comp.", "Camera Exposure Compensation", page, nullptr,
                            exposure.compensation, exposure.min, exposure.max, 1.0 / exposure.delim, true);
        define_params<white_balance_params>(desc, page, input);
    }
    // Stands outside the camera block, so the defringe is offered for other sources as well.
    if (tool_mask() & tool_bits::ca_reduction) define_params<defringe_params>(desc, page, input);

    // The ids are defined whatever the tool mask holds.
    define_stored_id(desc, vendor_id_name, page);
    define_stored_id(desc, model_id_name, page);
    define_stored_id(desc, profile_id_name, page);
}

// An id that names no entry (or no source choice) gives the list's default
// entry.
const StreamSpace& InputContext::chosen_source() const {
    return sources_->get(sources_->find_index_by_id(source_ ? source_->getValue() : std::string()));
}

void InputContext::update_camera_selectors() {
    // The four choices are handled together; if one is missing, the lists are left alone, while
    // the stored ids can still be resolved and applied.
    if (!source_ || !vendor_choice_ || !model_choice_ || !profile_choice_) return;
    // For another kind of source the lists are emptied and disabled, but the stored ids are not
    // touched, so going back to a camera source brings the earlier selection back.
    if (chosen_source().type != StreamSpace::camera_type) {
        reset_selector(vendor_choice_, false);
        reset_selector(model_choice_, false);
        reset_selector(profile_choice_, false);
        if (download_button_) download_button_->setIsSecret(true);
        return;
    }
    if (!get_user()) return;
    const CameraCatalogue catalogue(*get_user());
    const auto vendors = catalogue.vendors();
    // Offered only while the catalogue is still empty.
    if (download_button_) download_button_->setIsSecret(!vendors.empty());
    // The ids are read once before the lists are filled, and the models and profiles are asked for
    // by these ids, not by what the choices show. That way the three lists match one another even
    // while the choices are being rebuilt.
    const std::string vendor = text_of(vendor_id_);
    const std::string model = text_of(model_id_);
    const std::string profile = text_of(profile_id_);
    fill_selector(vendor_choice_, vendors, vendor);
    fill_selector(model_choice_, catalogue.models(vendor), model);
    fill_selector(profile_choice_, catalogue.profiles(vendor, model), profile);
    vendor_choice_->setEnabled(true);
    // A list opens once an id is stored for the level above it: with a vendor but no model stored,
    // the models can be chosen and the profiles cannot.
    model_choice_->setEnabled(!vendor.empty());
    profile_choice_->setEnabled(!model.empty());
}

void InputContext::resolve_selected_profile() {
    const std::string profile = text_of(profile_id_);
    // Nothing is looked up for a source that is no camera or while no profile is stored;
    // update_state handles both cases without a resolution.
    if (chosen_source().type == StreamSpace::camera_type && get_user() && !profile.empty())
        camera_profile_.resolve(profile, *get_user());
}

State InputContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    params_.switch_off(state.input);
    return state;
}

// A new vendor takes its first model and that model's first profile; a new
// model its first profile.
State InputContext::changed_param(State state, const OFX::InstanceChangedArgs& args, const std::string& name) {
    // The setValue calls below can come back as changes made by the plug-in. Answering only the
    // user's edits keeps them from starting the cascade again.
    if (args.reason != OFX::eChangeUserEdit || !get_user()) return state;
    const CameraCatalogue catalogue(*get_user());
    if (name == source_name && source_) {
        update_camera_selectors();
    } else if (name == vendor_choice_name && vendor_choice_) {
        // The choice must be read before update_camera_selectors runs, which resets it and sets it
        // from the stored ids. "Deselect" gives an empty vendor here, and that replaces the stored
        // id.
        const std::string vendor = selected_id(vendor_choice_, catalogue.vendors());
        if (vendor_id_) {
            vendor_id_->setValue(vendor);
            // The ids are settled from the top down, because the profile lookup needs the new
            // model. The old model and profile belong to the previous vendor and must not stay
            // behind.
            const std::string model = first_id(catalogue.models(vendor));
            if (model_id_) model_id_->setValue(model);
            if (profile_id_) profile_id_->setValue(first_id(catalogue.profiles(vendor, model)));
        }
        update_camera_selectors();
    } else if (name == model_choice_name && model_choice_) {
        const std::string vendor = text_of(vendor_id_);
        const std::string model = selected_id(model_choice_, catalogue.models(vendor));
        if (model_id_) {
            model_id_->setValue(model);
            // The vendor stays, but the stored profile belonged to the previous model and is
            // replaced by the new model's first one, or by an empty id if it has none.
            if (profile_id_) profile_id_->setValue(first_id(catalogue.profiles(vendor, model)));
        }
        update_camera_selectors();
    } else if (name == profile_choice_name && profile_choice_) {
        const auto profiles = catalogue.profiles(text_of(vendor_id_), text_of(model_id_));
        // The lowest level: no ids depend on the profile, so only this one changes.
        if (profile_id_) profile_id_->setValue(selected_id(profile_choice_, profiles));
        update_camera_selectors();
    } else {
        // Other parameters leave the selection as it is and are read in update_state, so neither
        // the lists nor the resolution need renewing.
        return state;
    }
    // Reached by all four choices. A changed source needs it too, since a profile stored earlier
    // counts again once the source is a camera.
    resolve_selected_profile();
    return state;
}

State InputContext::refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    update_camera_selectors();
    return state;
}

State InputContext::update_state(State state, const OFX::RenderArguments& args) {
    states::Input& input = state.input;
    const double t = args.time;
    params_.write(input, t);
    // Stored over delim: the slider's -3..3 becomes -0.75..0.75.
    if (exposure_)
        input.camera.exposure.compensation = float(exposure_->getValueAtTime(t)) / input.camera.exposure.delim;
    // Both spaces are set before camera_profile_.apply, which works on the same state; set later,
    // they could undo what the profile put there. The reference starts as the list's default
    // entry.
    input.space = chosen_source();
    input.reference_space = sources_->get(-1);

    // Another kind of source takes no camera profile: film compression is switched on and the
    // stored ids are ignored, though they remain for a later return to the camera.
    if (input.space.type != StreamSpace::camera_type) {
        state.film.compression_enabled = true;
        return state;
    }
    if (!get_user()) return state;
    const std::string profile = text_of(profile_id_);
    // A camera source without a stored profile is marked as having none and gets film compression
    // like other sources. The flag is cleared explicitly because the state is passed in and may
    // carry another value.
    if (profile.empty()) {
        input.camera.profile.is_exist = false;
        state.film.compression_enabled = true;
    } else {
        // An id the catalogue does not hold leaves the reference as the
        // resolution leaves it; the render goes on.
        camera_profile_.apply(state, profile, *get_user());
    }
    return state;
}

}  // namespace velotone::ofx
