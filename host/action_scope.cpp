/*
 * Keeps a per-thread chain of action scopes: construction makes a scope current and destruction
 * puts the previous one back, so nested scopes must end in reverse order.
 */
#include "host/action_scope.h"

#include <utility>

namespace velotone::host {

namespace {

thread_local ActionScope* current_scope = nullptr;

}  // namespace

ActionScope::ActionScope(Effect* effect) : effect_(effect), previous_(enter(this)) {}

ActionScope::~ActionScope() { enter(previous_); }

ActionScope* ActionScope::current() { return current_scope; }

ActionScope* ActionScope::enter(ActionScope* scope) { return std::exchange(current_scope, scope); }

// Locked because several threads can enter the same scope and post together.
void ActionScope::post(const Message& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

std::vector<Message> ActionScope::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

}  // namespace velotone::host
