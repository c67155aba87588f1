#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace velotone::host {

// What a handle given to a plug-in stands for. Every suite function looks
// its handles up here before touching them, so a stale, foreign or garbage
// handle is answered with kOfxStatErrBadHandle instead of being followed.
enum class HandleKind { PropertySet, ImageProperties, ParamSet, Param, Effect, Clip, ImageMemory, Mutex };

// Registers an object's address under its kind for the registration's life.
// Declare it as the last member, so the object leaves the registry before
// any of its parts is destroyed.
class Registration {
public:
    Registration(const void* object, HandleKind kind);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    const void* object_;
};

// True when `handle` is a live object of that kind.
bool is_registered(const void* handle, HandleKind kind);

// The object behind `handle`, or null when it is not a live object of that
// kind.
template <class Object>
Object* lookup(const void* handle, HandleKind kind) {
    return is_registered(handle, kind) ? static_cast<Object*>(const_cast<void*>(handle)) : nullptr;
}

// Objects the host makes on a plug-in's request and keeps until it asks to
// free them (image memory, mutexes), by handle.
template <class Object>
class HandleStore {
public:
    explicit HandleStore(HandleKind kind) : kind_(kind) {}

    Object* add(std::unique_ptr<Object> object) {
        std::lock_guard lock(mutex_);
        Object* added = object.get();
        objects_.emplace(added, std::move(object));
        return added;
    }

    // Runs `use` on the live object behind `handle` while holding the store,
    // so a concurrent removal cannot free it underneath; false when there is
    // none.
    template <class Use>
    bool with(const void* handle, Use&& use) {
        std::lock_guard lock(mutex_);
        Object* object = lookup<Object>(handle, kind_);
        if (!object) {
            return false;
        }
        use(*object);
        return true;
    }

    bool remove(const void* handle) {
        std::lock_guard lock(mutex_);
        return objects_.erase(lookup<Object>(handle, kind_)) == 1;
    }

private:
    HandleKind kind_;
    std::mutex mutex_;
    std::map<const Object*, std::unique_ptr<Object>> objects_;
};

}  // namespace velotone::host
