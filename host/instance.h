#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "host/effect.h"
#include "host/image.h"
#include "host/param_info.h"
#include "host/param_value.h"

namespace velotone::host {

class Plugin;

// A frame of `width` x `height` pixels cut into `count` horizontal windows
// of about equal height, bottom first, as hosts split frames over threads.
std::vector<OfxRectI> horizontal_windows(int width, int height, int count);

enum class ChangeReason { UserEdit, PluginEdit, Time };

// What a plug-in answered in the clip-preferences action.
struct ClipPreferences {
    // The output differs from frame to frame although the parameters and
    // the inputs stay the same; a host that caches frames must not reuse
    // one for another time.
    bool frame_varying = false;
    bool continuous_samples = false;
    std::string output_premultiplication;
};

// One instance of a plug-in, as a node of a host's graph: its parameters
// by name, its time, and renders of RGBA float pictures. Parameter changes
// made here reach the plug-in as instance changes; values the plug-in sets
// while it handles one are reported back to it as plug-in edits, until it
// stops setting them. Errors carry the plug-in's status as their code.
// Destroying the object runs the plug-in's destroy-instance action.
class Instance {
public:
    Instance(Plugin& plugin, std::unique_ptr<Effect> effect, std::string context);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Plugin& plugin() const { return plugin_; }
    Effect& effect() { return *effect_; }
    const std::string& context() const { return context_; }

    std::vector<ParamInfo> params() const;
    Expected<ParamInfo> param(const std::string& name) const;
    // The value now, or at `time`.
    Expected<ParamValue> value(const std::string& name, std::optional<double> time = std::nullopt) const;
    // Sets the value (a key at the current time when the parameter is
    // animated) and reports the change for `reason`.
    Error set_value(const std::string& name, const ParamValue& value, ChangeReason reason = ChangeReason::UserEdit);
    // Sets an animation key and reports the change as a user edit.
    Error set_key(const std::string& name, double time, const ParamValue& value);
    // Presses a push button.
    Error press(const std::string& name);

    double time() const { return effect_->time(); }
    void set_time(double time) { effect_->set_time(time); }

    Error begin_sequence(double first, double last, double step = 1.0, bool interactive = false);
    // Renders the frame at `time` into `output`, whose size is the frame's;
    // `source` is what the source clip holds. `window` is the render window
    // the plug-in is asked for, in pixels (x1, y1, x2, y2; the whole frame
    // when not given), as a host that splits a frame over threads gives it.
    // Fails when the plug-in returns an error status or posts an error
    // message.
    Error render(double time, const Image& source, Image& output, std::optional<OfxRectI> window = std::nullopt);
    // Renders the frame at `time` in `windows`, as a host that threads
    // frames does: each window on a thread of its own, all at once, when the
    // plug-in asks for host frame threading and is not render-unsafe, else
    // one after another. The failure of the first window that failed (in
    // the order given) is the result.
    Error render_windows(double time, const Image& source, Image& output, const std::vector<OfxRectI>& windows);
    // Runs the clip-preferences action, as a host does once the clips are
    // attached and whenever a parameter the plug-in names in
    // kOfxImageEffectPropClipPreferencesSlaveParam changes. The output clip
    // takes the premultiplication the plug-in answers.
    Expected<ClipPreferences> clip_preferences();
    Error end_sequence(bool interactive = false);
    // The render scale of the renders from now on, as a host hands it over
    // for a proxy or a zoomed-out viewer (1 by default): the pictures given
    // to render() are then that much smaller than the project's frame.
    void set_render_scale(double scale) { render_scale_ = scale; }

    // Every message the plug-in posted about this instance.
    std::vector<Message> messages() const { return effect_->messages(); }
    // The instance's undo history: the user's edits and the plug-in's
    // changes, a step each unless the plug-in bracketed them in an edit
    // block.
    std::vector<UndoStep> undo_steps() const { return effect_->undo_steps(); }

private:
    Expected<Param*> find(const std::string& name, const ParamValue* value) const;
    Error report_change(const std::string& name, ChangeReason reason);
    // The windows of one frame, one after another or all at once.
    Error render_locked(double time, const Image& source, Image& output, const std::vector<OfxRectI>& windows,
                        bool at_once);
    bool render_unsafe() const;
    // Held through a render of a plug-in that declared itself unsafe.
    std::unique_lock<std::mutex> unsafe_render_lock();

    Plugin& plugin_;
    std::unique_ptr<Effect> effect_;
    std::string context_;
    // Host-side changes and sequence actions run one at a time.
    std::mutex main_mutex_;
    std::mutex render_mutex_;
    std::atomic<double> render_scale_{1.0};
};

}  // namespace velotone::host
