#pragma once

#include <cstddef>

namespace velotone::host {

// A compute device the host renders with, as the GPU render properties of
// OFX 1.5 hand it to a plug-in: one command queue, and image pixels as the
// device's buffers. When the host has one and the plug-in declares Metal
// rendering, a render sets kOfxImageEffectPropMetalEnabled, passes
// command_queue() as kOfxImageEffectPropMetalCommandQueue and gives every
// image's kOfxImagePropData as wrap() of its pixels; after the render it
// waits with finish() and releases the buffers.
class GpuRenderer {
public:
    virtual ~GpuRenderer() = default;

    virtual void* command_queue() = 0;
    // A device buffer over `bytes` bytes of host pixels, read and written in
    // place.
    virtual void* wrap(float* pixels, size_t bytes) = 0;
    virtual void release(void* buffer) = 0;
    // Waits until the work the plug-in queued has finished.
    virtual void finish() = 0;
};

}  // namespace velotone::host
