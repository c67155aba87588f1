#include "host/plugin.h"

#include <algorithm>
#include <cstring>

#include "host/action_scope.h"
#include "host/instance.h"
#include "host/property_tables.h"
#include "ofx/api/ofx_status_names.h"

namespace velotone::host {

namespace {

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

std::string joined_texts(const std::vector<Message>& messages) {
    std::string joined;
    for (const Message& message : messages) {
        joined += (joined.empty() ? "" : "; ") + message.text;
    }
    return joined;
}

Plugin::Plugin(Host& host, OfxPlugin& record, std::shared_ptr<Bundle> bundle)
    : host_(host), record_(record), bundle_(std::move(bundle)) {}

Plugin::~Plugin() {
    if (loaded_ && live_instances_ == 0) {
        unload();
    }
}

std::string Plugin::identifier() const { return record_.pluginIdentifier ? record_.pluginIdentifier : ""; }

ActionResult Plugin::run(const char* action, const void* handle, PropertySet* in, PropertySet* out, Effect* effect) {
    ActionScope scope(effect);
    ActionResult result;
    try {
        result.status = record_.mainEntry(action, handle, in ? in->handle() : nullptr, out ? out->handle() : nullptr);
    } catch (...) {
        result.status = kOfxStatErrFatal;
    }
    result.messages = scope.messages();
    return result;
}

Error Plugin::failure(const std::string& what, const ActionResult& result) const {
    if (result.succeeded()) {
        return {};
    }
    std::string text = identifier() + ": " + what + " failed with " + ofx::status_name(result.status);
    const std::string posted = joined_texts(result.messages);
    if (!posted.empty()) {
        text += ": " + posted;
    }
    return Error(result.status, text);
}

Error Plugin::load() {
    if (loaded_) {
        return {};
    }
    if (!record_.pluginApi || std::strcmp(record_.pluginApi, kOfxImageEffectPluginApi) != 0 ||
        record_.apiVersion != kOfxImageEffectPluginApiVersion || !record_.mainEntry || !record_.setHost) {
        return Error(kOfxStatErrUnsupported, identifier() + " is not an image effect plug-in of API version 1");
    }
    record_.setHost(host_.record());
    const ActionResult result = run(kOfxActionLoad, nullptr, nullptr, nullptr, nullptr);
    if (Error error = failure("load", result)) {
        return error;
    }
    loaded_ = true;
    return {};
}

Error Plugin::describe() {
    if (!loaded_) {
        return Error(kOfxStatFailed, identifier() + ": describe before load");
    }
    auto descriptor = std::make_unique<Effect>(*this, false, bundle_ ? bundle_->path() : "");
    const ActionResult result = run(kOfxActionDescribe, descriptor->handle(), nullptr, nullptr, descriptor.get());
    if (Error error = failure("describe", result)) {
        return error;
    }
    descriptor_ = std::move(descriptor);
    context_descriptors_.clear();
    return {};
}

Error Plugin::describe_in_context(const std::string& context) {
    if (!descriptor_) {
        return Error(kOfxStatFailed, identifier() + ": describe-in-context before describe");
    }
    if (!contains(descriptor_->properties().get_strings(kOfxImageEffectPropSupportedContexts), context)) {
        return Error(kOfxStatErrUnsupported, identifier() + " does not support the context " + context);
    }
    auto descriptor = std::make_unique<Effect>(*this, false, bundle_ ? bundle_->path() : "");
    descriptor->properties().copy_values_from(descriptor_->properties());
    PropertySet args;
    define_describe_in_context_arguments(args);
    args.set(kOfxImageEffectPropContext, context);
    const ActionResult result =
        run(kOfxImageEffectActionDescribeInContext, descriptor->handle(), &args, nullptr, descriptor.get());
    if (Error error = failure("describe-in-context " + context, result)) {
        return error;
    }
    context_descriptors_[context] = std::move(descriptor);
    return {};
}

Error Plugin::prepare(const std::string& context) {
    if (Error error = load()) {
        return error;
    }
    if (!descriptor_) {
        if (Error error = describe()) {
            return error;
        }
    }
    if (!context_descriptor(context)) {
        return describe_in_context(context);
    }
    return {};
}

const Effect* Plugin::context_descriptor(const std::string& context) const {
    const auto found = context_descriptors_.find(context);
    return found == context_descriptors_.end() ? nullptr : found->second.get();
}

Expected<std::unique_ptr<Instance>> Plugin::create_instance(const std::string& context) {
    const Effect* described = context_descriptor(context);
    if (!described) {
        return unexpected_error(
            Error(kOfxStatFailed, identifier() + ": instance before describe-in-context " + context));
    }
    if (!contains(described->properties().get_strings(kOfxImageEffectPropSupportedPixelDepths), kOfxBitDepthFloat)) {
        return unexpected_error(Error(
            kOfxStatErrUnsupported, identifier() + " does not take 32-bit float images, the only kind this host has"));
    }
    for (const auto& clip : described->clips()) {
        if (!contains(clip->properties().get_strings(kOfxImageEffectPropSupportedComponents), kOfxImageComponentRGBA)) {
            return unexpected_error(Error(kOfxStatErrUnsupported,
                                          identifier() + ": the clip " + clip->name() + " does not take RGBA images"));
        }
    }
    auto effect = std::make_unique<Effect>(*this, true, bundle_ ? bundle_->path() : "");
    effect->instantiate(*described, context);
    const ActionResult result = run(kOfxActionCreateInstance, effect->handle(), nullptr, nullptr, effect.get());
    if (Error error = failure("create-instance", result)) {
        return unexpected_error(error);
    }
    ++live_instances_;
    return std::make_unique<Instance>(*this, std::move(effect), context);
}

void Plugin::instance_destroyed() { --live_instances_; }

Error Plugin::unload() {
    if (!loaded_) {
        return {};
    }
    if (live_instances_ > 0) {
        return Error(kOfxStatFailed, identifier() + ": unload while instances exist");
    }
    const ActionResult result = run(kOfxActionUnload, nullptr, nullptr, nullptr, nullptr);
    loaded_ = false;
    context_descriptors_.clear();
    descriptor_.reset();
    return failure("unload", result);
}

}  // namespace velotone::host
