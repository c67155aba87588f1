#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/handle_registry.h"
#include "host/image.h"
#include "host/message.h"
#include "host/param.h"
#include "host/property_set.h"
#include "ofx/api/ofx_image_effect.h"

namespace velotone::host {

class Effect;
class Plugin;

// A clip of an effect. During a render an instance's clip holds the picture
// it gives out: its pixels as the plug-in sees them (host memory, or a
// device buffer of the host's GPU) and their size.
class Clip {
public:
    Clip(Effect& owner, const std::string& name, bool instance);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    OfxImageClipHandle handle() const { return reinterpret_cast<OfxImageClipHandle>(const_cast<Clip*>(this)); }
    Effect& owner() const { return owner_; }
    const std::string& name() const { return name_; }
    PropertySet& properties() { return props_; }
    const PropertySet& properties() const { return props_; }

    void attach(const Image* image, void* data);
    void detach() { attach(nullptr, nullptr); }
    const Image* image() const { return image_; }
    void* data() const { return data_; }

    // What fetching the clip's image returns from now on instead of the
    // image: kOfxStatFailed (no image at that time) or kOfxStatErrMemory (the
    // host is out of memory), as a busy host may answer; kOfxStatOK fetches
    // again.
    void fail_fetches(OfxStatus status) { fetch_failure_ = status; }
    OfxStatus fetch_failure() const { return fetch_failure_; }

private:
    Effect& owner_;
    std::string name_;
    PropertySet props_;
    const Image* image_ = nullptr;
    void* data_ = nullptr;
    OfxStatus fetch_failure_ = kOfxStatOK;
    Registration registration_;
};

// The properties of an image given out by clipGetImage, until its release.
class ImageProperties : public PropertySet {
public:
    explicit ImageProperties(Effect& owner) : PropertySet(HandleKind::ImageProperties), owner_(owner) {}
    Effect& owner() const { return owner_; }

private:
    Effect& owner_;
};

// One step of an instance's undo history: the parameters one undoable
// change set, under the label a host would show for it.
struct UndoStep {
    std::string label;
    std::vector<std::string> params;
};

// An effect descriptor (from describe or describe-in-context) or instance:
// its properties, parameters and clips, the images it has given out, the
// messages posted about it, the parameter changes it made itself and its
// undo history.
class Effect {
public:
    Effect(Plugin& plugin, bool instance, const std::string& file_path);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    OfxImageEffectHandle handle() const { return reinterpret_cast<OfxImageEffectHandle>(const_cast<Effect*>(this)); }
    Plugin& plugin() const { return plugin_; }
    bool instance() const { return instance_; }
    PropertySet& properties() { return props_; }
    const PropertySet& properties() const { return props_; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }

    Clip* find_clip(std::string_view name) const;
    const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }
    // kOfxStatErrExists for a name in use, kOfxStatErrUnsupported on an
    // instance.
    OfxStatus define_clip(const char* name, Clip** result);

    // Copies a descriptor's properties, clips and parameters into this
    // instance, for `context`.
    void instantiate(const Effect& descriptor, const std::string& context);

    // A new image handle for the clip's picture; null when it holds none.
    OfxPropertySetHandle acquire_image(Clip& clip, double time);
    bool release_image(OfxPropertySetHandle image);
    void release_all_images();

    // The instance's current time on the host's timeline.
    double time() const;
    void set_time(double time);

    void post(Message message);
    std::vector<Message> messages() const;
    // The persistent message the plug-in set on this instance and has not
    // cleared; none when there is none.
    void set_persistent_message(std::optional<Message> message);
    std::optional<Message> persistent_message() const;

    // While collecting, parameters the plug-in sets itself are noted, so the
    // host can report them as changes once the action has returned.
    void collect_plugin_changes(bool collect);
    void note_plugin_change(const std::string& name);
    std::vector<std::string> take_plugin_changes();

    // The undo history as a host keeps it: each value change is a step of
    // its own, but the changes made inside an edit block (paramEditBegin to
    // paramEditEnd, nested blocks joining the outermost) are one step,
    // labelled by the block. A parameter that cannot undo
    // (kOfxParamPropCanUndo 0) makes no step.
    void begin_edit(const std::string& label);
    // False when no block is open.
    bool end_edit();
    void record_change(const Param& param);
    std::vector<UndoStep> undo_steps() const;

private:
    Plugin& plugin_;
    bool instance_;
    PropertySet props_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<ImageProperties>> images_;
    std::vector<Message> messages_;
    std::optional<Message> persistent_message_;
    std::vector<std::string> plugin_changes_;
    bool collecting_ = false;
    std::vector<UndoStep> undo_steps_;
    // The open edit block's step and how deeply blocks are nested in it.
    UndoStep open_edit_;
    int edit_depth_ = 0;
    double time_ = 0.0;
    Registration registration_;
};

}  // namespace velotone::host
