/*
 * Builds an effect's clips and parameters, hands out property sets for its images, and records
 * messages, the plug-in's own changes and undo steps. A descriptor gains clips through
 * define_clip, while an instance receives copies of them through instantiate. One mutex guards the
 * images, time, messages, changes and undo data; the clip list is reached without it. A clip needs
 * a picture attached before acquire_image can give a handle for it.
 */
#include "host/effect.h"

#include <algorithm>
#include <utility>

#include "host/property_tables.h"

namespace velotone::host {

Clip::Clip(Effect& owner, const std::string& name, bool instance)
    : owner_(owner), name_(name), registration_(this, HandleKind::Clip) {
    define_clip_properties(props_, name, instance);
}

// Both pointers are borrowed: the picture and its pixels must outlive the attachment, which
// detach() ends.
void Clip::attach(const Image* image, void* data) {
    image_ = image;
    data_ = data;
}

Effect::Effect(Plugin& plugin, bool instance, const std::string& file_path)
    : plugin_(plugin), instance_(instance), params_(*this, instance), registration_(this, HandleKind::Effect) {
    define_effect_properties(props_, instance, file_path);
}

Clip* Effect::find_clip(std::string_view name) const {
    for (const auto& clip : clips_) {
        if (clip->name() == name) {
            return clip.get();
        }
    }
    return nullptr;
}

OfxStatus Effect::define_clip(const char* name, Clip** result) {
    if (!name) {
        return kOfxStatErrValue;
    }
    if (instance_) {
        return kOfxStatErrUnsupported;
    }
    if (find_clip(name)) {
        return kOfxStatErrExists;
    }
    // Held by pointer because a clip's handle is its address, which must stay the same when the
    // vector grows.
    clips_.push_back(std::make_unique<Clip>(*this, name, false));
    *result = clips_.back().get();
    return kOfxStatOK;
}

void Effect::instantiate(const Effect& descriptor, const std::string& context) {
    props_.copy_values_from(descriptor.props_);
    // Set after the copy, which would otherwise leave the descriptor's own values in place of the
    // instance's type and context.
    props_.set(kOfxPropType, std::string(kOfxTypeImageEffectInstance));
    props_.set(kOfxImageEffectPropContext, context);
    for (const auto& described : descriptor.clips_) {
        auto clip = std::make_unique<Clip>(*this, described->name(), true);
        clip->properties().copy_values_from(described->properties());
        clips_.push_back(std::move(clip));
    }
    params_.instantiate(descriptor.params_);
}

OfxPropertySetHandle Effect::acquire_image(Clip& clip, double time) {
    const Image* image = clip.image();
    if (!image || !clip.data()) {
        return nullptr;
    }
    auto props = std::make_unique<ImageProperties>(*this);
    define_image_properties(*props);
    props->set(kOfxImagePropData, clip.data());
    // Bounds run from the origin to an exclusive far corner: a 1920 by 1080 picture gives {0, 0,
    // 1920, 1080}.
    props->set_all(kOfxImagePropBounds, {0, 0, image->width(), image->height()});
    props->set_all(kOfxImagePropRegionOfDefinition, {0, 0, image->width(), image->height()});
    props->set(kOfxImagePropRowBytes, int(image->row_bytes()));
    props->set(kOfxImageEffectPropPreMultiplication,
               clip.properties().get_string(kOfxImageEffectPropPreMultiplication));
    // Built from clip name and time, so fetching one clip twice at the same time gives the same
    // identifier under two different handles.
    props->set(kOfxImagePropUniqueIdentifier, clip.name() + "@" + std::to_string(time));
    const OfxPropertySetHandle handle = props->handle();
    std::lock_guard lock(mutex_);
    images_.push_back(std::move(props));
    return handle;
}

bool Effect::release_image(OfxPropertySetHandle image) {
    std::lock_guard lock(mutex_);
    // Compares addresses without following the given handle, so an unknown or already released one
    // just yields false.
    const auto found =
        std::find_if(images_.begin(), images_.end(), [image](const auto& props) { return props->handle() == image; });
    if (found == images_.end()) {
        return false;
    }
    images_.erase(found);
    return true;
}

void Effect::release_all_images() {
    std::lock_guard lock(mutex_);
    images_.clear();
}

double Effect::time() const {
    std::lock_guard lock(mutex_);
    return time_;
}

void Effect::set_time(double time) {
    std::lock_guard lock(mutex_);
    time_ = time;
}

void Effect::post(Message message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::vector<Message> Effect::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void Effect::set_persistent_message(std::optional<Message> message) {
    std::lock_guard lock(mutex_);
    persistent_message_ = std::move(message);
}

std::optional<Message> Effect::persistent_message() const {
    std::lock_guard lock(mutex_);
    return persistent_message_;
}

void Effect::collect_plugin_changes(bool collect) {
    std::lock_guard lock(mutex_);
    collecting_ = collect;
}

void Effect::note_plugin_change(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Keeps each name once, in order of first change: setting a, b, then a again leaves a, b.
    if (collecting_ && std::find(plugin_changes_.begin(), plugin_changes_.end(), name) == plugin_changes_.end()) {
        plugin_changes_.push_back(name);
    }
}

std::vector<std::string> Effect::take_plugin_changes() {
    std::lock_guard lock(mutex_);
    // Hands over the list and leaves it empty, so a change is reported by one call only.
    return std::exchange(plugin_changes_, {});
}

void Effect::begin_edit(const std::string& label) {
    std::lock_guard lock(mutex_);
    // Only the outermost block starts a step; a nested block just deepens the count and its label
    // is dropped.
    if (edit_depth_++ == 0) open_edit_ = UndoStep{label, {}};
}

bool Effect::end_edit() {
    std::lock_guard lock(mutex_);
    if (edit_depth_ == 0) return false;
    // With blocks A and B nested, a change to x inside B is held at the first end (depth 2 to 1)
    // and stored at the second as step A with x. A block without recorded changes adds no step.
    if (--edit_depth_ == 0 && !open_edit_.params.empty()) undo_steps_.push_back(std::exchange(open_edit_, {}));
    return true;
}

void Effect::record_change(const Param& param) {
    if (param.properties().get_int(kOfxParamPropCanUndo) == 0) return;
    std::lock_guard lock(mutex_);
    if (edit_depth_ > 0) {
        open_edit_.params.push_back(param.name());
    } else {
        // Outside a block the parameter's name serves as both label and sole entry.
        undo_steps_.push_back(UndoStep{param.name(), {param.name()}});
    }
}

std::vector<UndoStep> Effect::undo_steps() const {
    std::lock_guard lock(mutex_);
    return undo_steps_;
}

}  // namespace velotone::host
