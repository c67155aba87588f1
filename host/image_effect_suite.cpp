/*
 * Implements the image effect suite as C functions over the host's effects, clips and image
 * memory. Effect and clip calls turn the plug-in's opaque handle into an object of the expected
 * kind and answer with a bad-handle status when that fails. Pictures are lent by the effect that
 * owns the clip and go back to that same effect on release. Memory blocks live in a store of their
 * own, tied to no effect, until they are freed.
 */
#include <memory>
#include <new>

#include "host/effect.h"
#include "host/suites.h"

namespace velotone::host {

namespace {

Effect* find_effect(OfxImageEffectHandle handle) { return lookup<Effect>(handle, HandleKind::Effect); }

Clip* find_clip(OfxImageClipHandle handle) { return lookup<Clip>(handle, HandleKind::Clip); }

// Memory the host lends for images, by handle. Locking does not move it; a
// lock count is kept only to refuse unlocking memory that is not locked.
struct ImageMemory {
    // A size of 0 still allocates one byte, so that locking hands out the address of real storage.
    // make_unique also zeroes the bytes.
    explicit ImageMemory(size_t size) : bytes(std::make_unique<std::byte[]>(size ? size : 1)) {}
    std::unique_ptr<std::byte[]> bytes;
    int locks = 0;
    // Declared last, so it is made after the bytes and destroyed before them.
    Registration registration{this, HandleKind::ImageMemory};
};

HandleStore<ImageMemory>& image_memories() {
    static HandleStore<ImageMemory> store(HandleKind::ImageMemory);
    return store;
}

OfxStatus getPropertySet(OfxImageEffectHandle handle, OfxPropertySetHandle* props) {
    Effect* effect = find_effect(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    if (!props) {
        return kOfxStatErrValue;
    }
    *props = effect->properties().handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle handle, OfxParamSetHandle* params) {
    Effect* effect = find_effect(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    if (!params) {
        return kOfxStatErrValue;
    }
    *params = effect->params().handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle handle, const char* name, OfxPropertySetHandle* props) {
    Effect* effect = find_effect(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    Clip* clip = nullptr;
    const OfxStatus status = effect->define_clip(name, &clip);
    // The clip is read only after define_clip reports success, as it may still be null otherwise.
    // A caller that does not want the properties passes null for props.
    if (status == kOfxStatOK && props) {
        *props = clip->properties().handle();
    }
    return status;
}

OfxStatus clipGetHandle(OfxImageEffectHandle handle, const char* name, OfxImageClipHandle* clip_handle,
                        OfxPropertySetHandle* props) {
    Effect* effect = find_effect(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    if (!name || !clip_handle) {
        return kOfxStatErrValue;
    }
    Clip* clip = effect->find_clip(name);
    if (!clip) {
        return kOfxStatErrUnknown;
    }
    *clip_handle = clip->handle();
    if (props) {
        *props = clip->properties().handle();
    }
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle handle, OfxPropertySetHandle* props) {
    Clip* clip = find_clip(handle);
    if (!clip) {
        return kOfxStatErrBadHandle;
    }
    if (!props) {
        return kOfxStatErrValue;
    }
    *props = clip->properties().handle();
    return kOfxStatOK;
}

OfxStatus clipGetImage(OfxImageClipHandle handle, OfxTime time, const OfxRectD*, OfxPropertySetHandle* image) {
    Clip* clip = find_clip(handle);
    // The handle of a clip whose effect is not an instance resolves, but is refused all the same.
    if (!clip || !clip->owner().instance()) {
        return kOfxStatErrBadHandle;
    }
    if (!image) {
        return kOfxStatErrValue;
    }
    // A failure set on the clip takes the place of the fetch and is returned as it is; the output
    // is cleared so that the caller keeps no stale handle.
    if (clip->fetch_failure() != kOfxStatOK) {
        *image = nullptr;
        return clip->fetch_failure();
    }
    *image = clip->owner().acquire_image(*clip, time);
    return *image ? kOfxStatOK : kOfxStatFailed;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    auto* props = lookup<ImageProperties>(image, HandleKind::ImageProperties);
    if (!props) {
        return kOfxStatErrBadHandle;
    }
    // A handle that resolves can still be refused here, when the owning effect does not release
    // it.
    return props->owner().release_image(image) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle handle, OfxTime, OfxRectD* bounds) {
    Clip* clip = find_clip(handle);
    if (!clip || !clip->owner().instance()) {
        return kOfxStatErrBadHandle;
    }
    if (!bounds) {
        return kOfxStatErrValue;
    }
    // The bounds are the attached picture's size in pixels from the origin: 1920 x 1080 gives 0,
    // 0, 1920, 1080. A clip without a picture gets an empty rectangle and still an OK status.
    const Image* image = clip->image();
    *bounds = image ? OfxRectD{0, 0, double(image->width()), double(image->height())} : OfxRectD{0, 0, 0, 0};
    return kOfxStatOK;
}

// Zero tells the plug-in to carry on; this host never asks it to stop a render.
int abort(OfxImageEffectHandle) { return 0; }

OfxStatus imageMemoryAlloc(OfxImageEffectHandle instance, size_t bytes, OfxImageMemoryHandle* memory) {
    // A null instance is accepted; only a handle that is given has to resolve.
    if (instance && !find_effect(instance)) {
        return kOfxStatErrBadHandle;
    }
    if (!memory) {
        return kOfxStatErrValue;
    }
    // Running out of memory has to leave as a status, since an exception must not cross the
    // suite's C interface.
    try {
        *memory = reinterpret_cast<OfxImageMemoryHandle>(image_memories().add(std::make_unique<ImageMemory>(bytes)));
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    }
    return kOfxStatOK;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle memory) {
    return image_memories().remove(memory) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle memory, void** pointer) {
    if (!pointer) {
        return kOfxStatErrValue;
    }
    const bool found = image_memories().with(memory, [pointer](ImageMemory& locked) {
        ++locked.locks;
        *pointer = locked.bytes.get();
    });
    return found ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle memory) {
    bool was_locked = false;
    // The count stops at 0: after two locks, two unlocks succeed and a third changes nothing and
    // returns a value error. was_locked carries this out of the callback, which keeps the case
    // apart from an unknown handle.
    const bool found = image_memories().with(memory, [&was_locked](ImageMemory& locked) {
        was_locked = locked.locks > 0;
        locked.locks -= was_locked ? 1 : 0;
    });
    if (!found) {
        return kOfxStatErrBadHandle;
    }
    return was_locked ? kOfxStatOK : kOfxStatErrValue;
}

// Entries are matched to the suite's fields by position. imageMemoryFree and imageMemoryUnlock
// have the same signature, so swapping them would still compile.
constexpr OfxImageEffectSuiteV1 kSuite{
    getPropertySet,
    getParamSet,
    clipDefine,
    clipGetHandle,
    clipGetPropertySet,
    clipGetImage,
    clipReleaseImage,
    clipGetRegionOfDefinition,
    abort,
    imageMemoryAlloc,
    imageMemoryFree,
    imageMemoryLock,
    imageMemoryUnlock,
};

}  // namespace

const OfxImageEffectSuiteV1* image_effect_suite() { return &kSuite; }

}  // namespace velotone::host
