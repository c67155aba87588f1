/*
 * Drives one plug-in instance: parameter changes, sequence brackets, renders and clip-preference
 * queries go to the plug-in as actions, and their results come back as errors or values. A change
 * is stored first and then reported, and edits the plug-in makes in response are reported in
 * further rounds. A render attaches the pictures to the clips, runs the render action for each
 * window, then detaches them and takes back images still held. Changes and renders use separate
 * mutexes, so a change can arrive during a render; a further mutex, shared through the plug-in
 * object, serves render-unsafe plug-ins.
 */
#include "host/instance.h"

#include <cmath>
#include <thread>
#include <vector>

#include "host/plugin.h"
#include "host/property_tables.h"
#include "ofx/api/ofx_gpu_render.h"
#include "ofx/api/ofx_host_services.h"

namespace velotone::host {

namespace {

// Reporting a plug-in's own edits back to it stops after this many rounds,
// so two parameters that keep setting each other cannot hang the host.
constexpr int kPluginEditRounds = 16;

// UserEdit falls to the default, so a reason added to the enum is reported as a user edit until it
// gets a case here.
const char* reason_string(ChangeReason reason) {
    switch (reason) {
        case ChangeReason::PluginEdit:
            return kOfxChangePluginEdited;
        case ChangeReason::Time:
            return kOfxChangeTime;
        default:
            return kOfxChangeUserEdited;
    }
}

const char* kind_name(const ParamValue& value) {
    // Indexed by the alternative the value holds, so the order must follow the alternatives of
    // ParamValue, with one entry for each.
    static constexpr const char* kNames[] = {"a boolean", "an integer", "a number", "a pair of numbers", "a text"};
    return kNames[value.index()];
}

// Only the error and fatal types count; a message of another type, such as a warning, does not
// fail a render.
bool posted_error(const ActionResult& result) {
    for (const Message& message : result.messages) {
        if (message.type == kOfxMessageError || message.type == kOfxMessageFatal) {
            return true;
        }
    }
    return false;
}

std::string time_text(double time) {
    char text[32];
    // %g drops trailing zeros, so 24.0 reads "24" and 12.5 reads "12.5"; six significant digits
    // always fit the buffer.
    std::snprintf(text, sizeof text, "%g", time);
    return text;
}

// The device buffers of one GPU render, released when it ends.
class GpuImages {
public:
    GpuImages(GpuRenderer* gpu, const Image& source, Image& output) : gpu_(gpu) {
        if (gpu_) {
            // An empty source has no pixels to wrap and stays null, which ready() accepts. The
            // cast is there because the buffer pointer is passed on as mutable.
            source_ = source.empty() ? nullptr : gpu_->wrap(const_cast<float*>(source.data()), source.byte_size());
            output_ = gpu_->wrap(output.data(), output.byte_size());
        }
    }
    ~GpuImages() {
        if (gpu_) {
            // finish() comes first, so that neither buffer is released before it returns. This
            // also runs when wrapping failed or the source was empty, so release() has to cope
            // with null.
            gpu_->finish();
            gpu_->release(source_);
            gpu_->release(output_);
        }
    }
    // False when the device could not take the pictures.
    bool ready(const Image& source) const { return !gpu_ || (output_ && (source_ || source.empty())); }
    // Without a GPU the clips get the host memory itself, so callers need not tell the two cases
    // apart.
    void* source_data(const Image& source) const { return gpu_ ? source_ : const_cast<float*>(source.data()); }
    void* output_data(Image& output) const { return gpu_ ? output_ : output.data(); }

private:
    GpuRenderer* gpu_;
    void* source_ = nullptr;
    void* output_ = nullptr;
};

// The host's GPU when the plug-in renders on it, or null.
GpuRenderer* render_gpu(Plugin& plugin, const Effect& effect) {
    GpuRenderer* gpu = plugin.host().options().gpu.get();
    const bool supported = effect.properties().get_string(kOfxImageEffectPropMetalRenderSupported) == "true";
    return gpu && supported ? gpu : nullptr;
}

// Both properties are set in either case, so a plug-in on the CPU path reads 0 and a null queue
// rather than leftovers.
void set_gpu_arguments(PropertySet& args, GpuRenderer* gpu) {
    args.set(kOfxImageEffectPropMetalEnabled, gpu ? 1 : 0);
    args.set(kOfxImageEffectPropMetalCommandQueue, gpu ? gpu->command_queue() : nullptr);
}

}  // namespace

std::vector<OfxRectI> horizontal_windows(int width, int height, int count) {
    std::vector<OfxRectI> windows;
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from the full height, so one window ends where the next starts and
        // no row is lost to rounding: height 10 in 3 gives 0-3, 3-6 and 6-10. With more windows
        // than rows some are empty. The product height * count must fit an int.
        windows.push_back({0, height * i / count, width, height * (i + 1) / count});
    }
    return windows;
}

Instance::Instance(Plugin& plugin, std::unique_ptr<Effect> effect, std::string context)
    : plugin_(plugin), effect_(std::move(effect)), context_(std::move(context)) {}

Instance::~Instance() {
    // The plug-in gets its destroy action while the effect and its handle still exist. Only then
    // are images it kept taken back and the plug-in told that the instance is gone. The action's
    // result is dropped, as a destructor cannot return it.
    plugin_.run(kOfxActionDestroyInstance, effect_->handle(), nullptr, nullptr, effect_.get());
    effect_->release_all_images();
    plugin_.instance_destroyed();
}

std::vector<ParamInfo> Instance::params() const {
    std::vector<ParamInfo> all;
    for (const auto& param : effect_->params().params()) {
        all.push_back(describe_param(*param));
    }
    return all;
}

// Looks a parameter up and, when a value is given, also checks that the parameter can hold that
// kind; null skips the check for callers that only read or press.
Expected<Param*> Instance::find(const std::string& name, const ParamValue* value) const {
    Param* param = effect_->params().find(name);
    if (!param) {
        return unexpected_error(Error(kOfxStatErrUnknown, "no parameter named " + name));
    }
    if (value && !param->same_kind(*value)) {
        return unexpected_error(
            Error(kOfxStatErrValue, "the parameter " + name + " does not hold " + kind_name(*value)));
    }
    return param;
}

Expected<ParamInfo> Instance::param(const std::string& name) const {
    auto param = find(name, nullptr);
    if (!param) {
        return unexpected_error(param.error());
    }
    return describe_param(**param);
}

Expected<ParamValue> Instance::value(const std::string& name, std::optional<double> time) const {
    auto param = find(name, nullptr);
    if (!param) {
        return unexpected_error(param.error());
    }
    if (!(*param)->has_value()) {
        return unexpected_error(Error(kOfxStatErrValue, "the parameter " + name + " holds no value"));
    }
    // Without a time the effect's current time is used, so an animated parameter gives its value
    // at the present frame.
    return (*param)->value_at(time.value_or(effect_->time()));
}

Error Instance::set_value(const std::string& name, const ParamValue& value, ChangeReason reason) {
    // The mutex stays held while the plug-in handles the change and is not recursive. Code called
    // on this thread meanwhile, such as a message listener, must not call set_value, set_key,
    // press or another method that takes it.
    std::lock_guard lock(main_mutex_);
    auto param = find(name, &value);
    if (!param) {
        return param.error();
    }
    (*param)->set_value(value, effect_->time());
    // Recorded before the report, so the host's change comes ahead of edits the plug-in makes in
    // response.
    effect_->record_change(**param);
    return report_change(name, reason);
}

Error Instance::set_key(const std::string& name, double time, const ParamValue& value) {
    std::lock_guard lock(main_mutex_);
    auto param = find(name, &value);
    if (!param) {
        return param.error();
    }
    // set_key returns false for a parameter that does not animate; nothing is then recorded or
    // reported.
    if (!(*param)->set_key(time, value)) {
        return Error(kOfxStatErrValue, "the parameter " + name + " does not animate");
    }
    effect_->record_change(**param);
    return report_change(name, ChangeReason::UserEdit);
}

Error Instance::press(const std::string& name) {
    std::lock_guard lock(main_mutex_);
    auto param = find(name, nullptr);
    if (!param) {
        return param.error();
    }
    if ((*param)->type() != kOfxParamTypePushButton) {
        return Error(kOfxStatErrValue, "the parameter " + name + " is not a push button");
    }
    // A press changes no value, so there is nothing to record; the report alone is what the
    // plug-in reacts to.
    return report_change(name, ChangeReason::UserEdit);
}

// Sends begin, the change itself, the plug-in's follow-up edits and end. A failure does not cut
// the sequence short, so the end action always runs, and the first error met is the one returned.
// The caller must hold main_mutex_.
Error Instance::report_change(const std::string& name, ChangeReason reason) {
    PropertySet bracket;
    define_change_bracket_arguments(bracket);
    bracket.set(kOfxPropChangeReason, std::string(reason_string(reason)));
    PropertySet args;
    define_instance_changed_arguments(args);
    args.set(kOfxPropTime, effect_->time());

    // Collecting starts before the begin action, so edits made while the plug-in handles that one
    // are reported too.
    effect_->collect_plugin_changes(true);
    Error error = plugin_.failure(
        "begin-instance-changed",
        plugin_.run(kOfxActionBeginInstanceChanged, effect_->handle(), &bracket, nullptr, effect_.get()));
    // The same argument set serves all reports: the time stays, while name and reason are
    // overwritten each time.
    auto change = [&](const std::string& changed, ChangeReason why) {
        args.set(kOfxPropName, changed);
        args.set(kOfxPropChangeReason, std::string(reason_string(why)));
        if (Error failed = plugin_.failure(
                "instance-changed " + changed,
                plugin_.run(kOfxActionInstanceChanged, effect_->handle(), &args, nullptr, effect_.get()));
            failed && !error) {
            error = failed;
        }
    };
    change(name, reason);
    // Each round reports what the plug-in set during the one before. If a change to A makes it set
    // B, round 0 reports B, and round 1 finds nothing and stops.
    for (int round = 0; round < kPluginEditRounds; ++round) {
        const std::vector<std::string> edited = effect_->take_plugin_changes();
        if (edited.empty()) {
            break;
        }
        for (const std::string& changed : edited) {
            change(changed, ChangeReason::PluginEdit);
        }
    }
    effect_->collect_plugin_changes(false);
    // Drops what the last permitted round left behind; otherwise those edits would turn up in the
    // report of the next, unrelated change.
    effect_->take_plugin_changes();
    if (Error failed = plugin_.failure(
            "end-instance-changed",
            plugin_.run(kOfxActionEndInstanceChanged, effect_->handle(), &bracket, nullptr, effect_.get()));
        failed && !error) {
        error = failed;
    }
    return error;
}

Error Instance::begin_sequence(double first, double last, double step, bool interactive) {
    std::lock_guard lock(main_mutex_);
    // The clips get the range before the action runs, so the plug-in can already read it from them
    // there.
    for (const auto& clip : effect_->clips()) {
        clip->properties().set_all(kOfxImageEffectPropFrameRange, {first, last});
    }
    PropertySet args;
    define_sequence_arguments(args, true);
    args.set_all(kOfxImageEffectPropFrameRange, {first, last});
    args.set(kOfxImageEffectPropFrameStep, step);
    args.set(kOfxPropIsInteractive, interactive ? 1 : 0);
    set_gpu_arguments(args, render_gpu(plugin_, *effect_));
    return plugin_.failure("begin-sequence-render", plugin_.run(kOfxImageEffectActionBeginSequenceRender,
                                                                effect_->handle(), &args, nullptr, effect_.get()));
}

Error Instance::end_sequence(bool interactive) {
    std::lock_guard lock(main_mutex_);
    PropertySet args;
    define_sequence_arguments(args, false);
    args.set(kOfxPropIsInteractive, interactive ? 1 : 0);
    set_gpu_arguments(args, render_gpu(plugin_, *effect_));
    return plugin_.failure("end-sequence-render", plugin_.run(kOfxImageEffectActionEndSequenceRender, effect_->handle(),
                                                              &args, nullptr, effect_.get()));
}

// An instance's clips hold one picture at a time, so its renders take turns
// even when the plug-in is fully safe; an unsafe plug-in renders one
// instance at a time. The windows of one frame share the frame's pictures.
Error Instance::render(double time, const Image& source, Image& output, std::optional<OfxRectI> window) {
    // Both render methods take the plug-in's lock first and the instance's second. Keep that
    // order, since two renders taking them in opposite orders could block each other. The lock
    // needs a name to last until the return.
    const auto unsafe = unsafe_render_lock();
    std::lock_guard lock(render_mutex_);
    return render_locked(time, source, output, {window.value_or(OfxRectI{0, 0, output.width(), output.height()})},
                         false);
}

bool Instance::render_unsafe() const {
    return effect_->properties().get_string(kOfxImageEffectPluginRenderThreadSafety) == kOfxImageEffectRenderUnsafe;
}

std::unique_lock<std::mutex> Instance::unsafe_render_lock() {
    // Made unlocked and locked only for an unsafe plug-in, so callers can hold the result in
    // either case.
    std::unique_lock unsafe(plugin_.unsafe_render_mutex(), std::defer_lock);
    if (render_unsafe()) {
        unsafe.lock();
    }
    return unsafe;
}

Error Instance::render_windows(double time, const Image& source, Image& output, const std::vector<OfxRectI>& windows) {
    // Threading needs both the plug-in's request for it and a plug-in that is not render-unsafe,
    // as the unsafe lock is taken once for the whole frame and would not keep its windows apart.
    const bool at_once =
        effect_->properties().get_int(kOfxImageEffectPluginPropHostFrameThreading) != 0 && !render_unsafe();
    const auto unsafe = unsafe_render_lock();
    std::lock_guard lock(render_mutex_);
    return render_locked(time, source, output, windows, at_once);
}

// Expects the caller to hold render_mutex_, and the plug-in's lock if it is unsafe, because the
// clips, the project size and the lent images belong to the whole instance.
Error Instance::render_locked(double time, const Image& source, Image& output, const std::vector<OfxRectI>& windows,
                              bool at_once) {
    if (output.empty()) {
        return Error(kOfxStatErrValue, "render of an empty output picture");
    }
    Clip* output_clip = effect_->find_clip(kOfxImageEffectOutputClipName);
    if (!output_clip) {
        return Error(kOfxStatErrUnsupported, plugin_.identifier() + " has no output clip");
    }
    Clip* source_clip = effect_->find_clip(kOfxImageEffectSimpleSourceClipName);
    GpuRenderer* gpu = render_gpu(plugin_, *effect_);
    // Lives until the function returns, so the device buffers outlast every window and are
    // released after the clips have let go of them. The early return below releases them as well.
    GpuImages device(gpu, source, output);
    if (!device.ready(source)) {
        return Error(kOfxStatErrMemory, "the GPU device cannot take pictures of " + std::to_string(output.width()) +
                                            " x " + std::to_string(output.height()));
    }
    // A plug-in without a source clip, such as a generator, still renders. An empty source is
    // attached as null, not as a picture of no size.
    if (source_clip) {
        source_clip->attach(source.empty() ? nullptr : &source, source.empty() ? nullptr : device.source_data(source));
    }
    output_clip->attach(&output, device.output_data(output));

    PropertySet& props = effect_->properties();
    // The project's frame is the picture at full scale.
    const double scale = render_scale_.load();
    // At scale 0.5 an output of 960 x 540 stands for a project of 1920 x 1080. The scale is read
    // once, so all windows agree even if it is set during the render; it must not be 0.
    props.set_all(kOfxImageEffectPropProjectSize, {output.width() / scale, output.height() / scale});
    props.set_all(kOfxImageEffectPropProjectExtent, {output.width() / scale, output.height() / scale});
    // Sized up front so that each window writes its own slot: threads need no lock, and results
    // keep the order of the windows whichever finishes first.
    std::vector<ActionResult> results(windows.size());
    const auto render_window = [&](std::size_t i) {
        const OfxRectI& window = windows[i];
        // Built anew for each window, because windows running at once must not share an argument
        // set.
        PropertySet args;
        define_render_arguments(args);
        args.set(kOfxPropTime, time);
        args.set_all(kOfxImageEffectPropRenderScale, {scale, scale});
        args.set_all(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
        set_gpu_arguments(args, gpu);
        results[i] = plugin_.run(kOfxImageEffectActionRender, effect_->handle(), &args, nullptr, effect_.get());
    };
    if (at_once && windows.size() > 1) {
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < windows.size(); ++i) threads.emplace_back(render_window, i);
        // All windows must be done before the clips are detached, and the threads use this
        // function's locals by reference.
        for (std::thread& thread : threads) thread.join();
    } else {
        for (std::size_t i = 0; i < windows.size(); ++i) render_window(i);
    }

    output_clip->detach();
    if (source_clip) {
        source_clip->detach();
    }
    // Takes back images the plug-in fetched and did not release, before the pictures behind them
    // go back to the caller.
    effect_->release_all_images();
    const std::string what = "render at time " + time_text(time);
    // All windows have run by now, even if an early one failed. Within a window an error status
    // comes before a posted message.
    for (const ActionResult& result : results) {
        if (Error error = plugin_.failure(what, result)) {
            return error;
        }
        // A plug-in may post an error and still return a good status; that counts as a failed
        // render too.
        if (posted_error(result)) {
            return Error(kOfxStatFailed,
                         plugin_.identifier() + ": " + what + " reported: " + joined_texts(result.messages));
        }
    }
    return {};
}

Expected<ClipPreferences> Instance::clip_preferences() {
    std::lock_guard lock(main_mutex_);
    std::vector<std::string> clips;
    for (const auto& clip : effect_->clips()) clips.push_back(clip->name());
    Clip* source = effect_->find_clip(kOfxImageEffectSimpleSourceClipName);
    Clip* output = effect_->find_clip(kOfxImageEffectOutputClipName);
    // The source clip's premultiplication is the default answer, the output clip's when there is
    // no source, and unpremultiplied when there is neither.
    const Clip* premultiplied_like = source ? source : output;
    PropertySet answers;
    define_clip_preferences_arguments(
        answers, clips,
        premultiplied_like ? premultiplied_like->properties().get_string(kOfxImageEffectPropPreMultiplication)
                           : std::string(kOfxImageUnPreMultiplied));
    // The defaults sit in the out arguments, so a preference the plug-in leaves alone reads back
    // as its default.
    const ActionResult result =
        plugin_.run(kOfxImageEffectActionGetClipPreferences, effect_->handle(), nullptr, &answers, effect_.get());
    if (Error error = plugin_.failure("clip-preferences", result)) {
        return unexpected_error(error);
    }
    ClipPreferences preferences{answers.get_int(kOfxImageEffectFrameVarying) != 0,
                                answers.get_int(kOfxImageClipPropContinuousSamples) != 0,
                                answers.get_string(kOfxImageEffectPropPreMultiplication)};
    // Reached only after a successful action, so a failure leaves the output clip's
    // premultiplication as it was.
    if (output) {
        output->properties().set(kOfxImageEffectPropPreMultiplication, preferences.output_premultiplication);
    }
    return preferences;
}

}  // namespace velotone::host
