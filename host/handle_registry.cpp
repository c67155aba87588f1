/*
 * Maps live object addresses to their handle kinds, so a handle can be checked without being
 * dereferenced. Registrations write under an exclusive lock; lookups share theirs and can run side
 * by side.
 */
#include "host/handle_registry.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace velotone::host {

namespace {

struct Registry {
    std::shared_mutex mutex;
    std::unordered_map<const void*, HandleKind> kinds;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

Registration::Registration(const void* object, HandleKind kind) : object_(object) {
    Registry& all = registry();
    std::unique_lock lock(all.mutex);
    // An address holds one kind at a time: registering it again replaces the earlier kind.
    all.kinds[object] = kind;
}

Registration::~Registration() {
    Registry& all = registry();
    std::unique_lock lock(all.mutex);
    all.kinds.erase(object_);
}

bool is_registered(const void* handle, HandleKind kind) {
    if (!handle) {
        return false;
    }
    Registry& all = registry();
    std::shared_lock lock(all.mutex);
    const auto found = all.kinds.find(handle);
    return found != all.kinds.end() && found->second == kind;
}

}  // namespace velotone::host
