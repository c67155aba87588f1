#pragma once

#include <mutex>
#include <vector>

#include "host/effect.h"

namespace velotone::host {

// The action a plug-in is running on this thread: messages it posts are
// collected with the action (and kept by the effect it concerns), so the
// host reports them with the action's result. Threads spawned by the
// multi-thread suite take over the scope of the thread that spawned them.
class ActionScope {
public:
    explicit ActionScope(Effect* effect);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

    static ActionScope* current();
    // Makes `scope` current on this thread until the returned previous scope
    // is put back (for threads spawned inside an action).
    static ActionScope* enter(ActionScope* scope);

    Effect* effect() const { return effect_; }
    void post(const Message& message);
    std::vector<Message> messages() const;

private:
    Effect* effect_;
    ActionScope* previous_;
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

}  // namespace velotone::host
