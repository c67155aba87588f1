#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/expected.h"
#include "host/bundle.h"
#include "host/effect.h"
#include "host/host.h"

namespace velotone::host {

class Instance;

// What one action returned: the plug-in's status and the messages it
// posted while running it.
struct ActionResult {
    OfxStatus status = kOfxStatOK;
    std::vector<Message> messages;

    bool succeeded() const { return status == kOfxStatOK || status == kOfxStatReplyDefault; }
};

// One plug-in of a binary, driven through its life: load, describe,
// describe-in-context, instances, unload. Each step returns an Error whose
// code is the plug-in's status and whose message names the step, the
// status and what the plug-in posted. Instances must be destroyed before
// their plug-in.
class Plugin {
public:
    // `bundle` keeps the binary open; it is null for a plug-in linked into
    // the running program.
    Plugin(Host& host, OfxPlugin& record, std::shared_ptr<Bundle> bundle = nullptr);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    Host& host() const { return host_; }
    std::string identifier() const;
    unsigned int version_major() const { return record_.pluginVersionMajor; }
    unsigned int version_minor() const { return record_.pluginVersionMinor; }
    bool loaded() const { return loaded_; }

    Error load();
    Error describe();
    Error describe_in_context(const std::string& context);
    // Runs whichever of load, describe and describe-in-context has not run.
    Error prepare(const std::string& context);
    Expected<std::unique_ptr<Instance>> create_instance(const std::string& context);
    Error unload();

    // The descriptor of describe, and those of describe-in-context.
    const Effect* descriptor() const { return descriptor_.get(); }
    const Effect* context_descriptor(const std::string& context) const;

    // Runs one action on this thread, collecting what the plug-in posts.
    ActionResult run(const char* action, const void* handle, PropertySet* in, PropertySet* out, Effect* effect);
    // The error for a failed action, or no error.
    Error failure(const std::string& what, const ActionResult& result) const;

    // Renders of a plug-in that declared itself unsafe run one at a time.
    std::mutex& unsafe_render_mutex() { return unsafe_render_mutex_; }
    void instance_destroyed();

private:
    Host& host_;
    OfxPlugin& record_;
    std::shared_ptr<Bundle> bundle_;
    bool loaded_ = false;
    std::atomic<int> live_instances_ = 0;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> context_descriptors_;
    std::mutex unsafe_render_mutex_;
};

// The "Messages" part of an error text: the texts the plug-in posted,
// joined with "; ", or an empty string.
std::string joined_texts(const std::vector<Message>& messages);

}  // namespace velotone::host
