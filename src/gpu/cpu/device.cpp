/*
 * Makes the software device's objects and hands them out as shared pointers, with null for a
 * refusal. Textures and buffers take their memory from Storage, and each object is given a pointer
 * to the device that made it. Texture and queue creation also count towards the faults set by
 * plan_faults(), as dispatches do through dispatch_fails().
 */
#include "gpu/cpu/device.h"

#include <cstring>

#include "gpu/cpu/parallel.h"

namespace velotone::cpu {

namespace {

constexpr uint64_t default_registry_id = 0x56454c4f00000001ull;

// Widening the first factor keeps the whole product in std::size_t: 1920 x 1080 x 1 in rgba32float
// gives 33177600 bytes.
std::size_t texture_bytes(const TextureDescriptor& d) {
    return std::size_t(d.width) * d.height * d.depth * abi::bytes_per_pixel(d.format);
}

}  // namespace

// Built on the first call; later calls return the same object.
Device& Device::system_default() {
    static Device device(default_registry_id, "Velotone CPU");
    return device;
}

std::vector<Device*> Device::all() { return {&system_default()}; }

std::shared_ptr<Texture> Device::new_texture(const TextureDescriptor& descriptor, bool zero) {
    // Empty sizes return before the fault counter, so they do not use up a planned count.
    if (descriptor.width == 0 || descriptor.height == 0 || descriptor.depth == 0) return nullptr;
    if (texture_fault_.hits()) return nullptr;
    auto storage = Storage::allocate(texture_bytes(descriptor), zero);
    if (!storage) return nullptr;
    return std::make_shared<Texture>(this, descriptor, std::move(storage));
}

std::shared_ptr<CommandQueue> Device::new_command_queue() {
    if (queue_fault_.hits()) return nullptr;
    return std::make_shared<CommandQueue>(this);
}

// Each call restarts all three counts: with texture_fault 3, the third texture from here is
// refused and the fourth is tried normally.
void Device::plan_faults(uint64_t texture_fault, uint64_t dispatch_fault, uint64_t queue_fault) {
    texture_fault_.plan(texture_fault);
    dispatch_fault_.plan(dispatch_fault);
    queue_fault_.plan(queue_fault);
}

bool Device::dispatch_fails() { return dispatch_fault_.hits(); }

std::shared_ptr<Buffer> Device::new_buffer(std::size_t length, StorageMode storage_mode, bool zero) {
    if (length == 0) return nullptr;
    auto storage = Storage::allocate(length, zero);
    if (!storage) return nullptr;
    return std::make_shared<Buffer>(this, length, storage_mode, std::move(storage));
}

std::shared_ptr<Buffer> Device::new_buffer(const void* bytes, std::size_t length, StorageMode storage_mode) {
    if (length == 0 || !bytes) return nullptr;
    auto storage = Storage::allocate(length, false);
    if (!storage) return nullptr;
    parallel_copy(storage->data(), bytes, length);
    // The storage was allocated without a zero fill, so bytes beyond length are cleared here:
    // length 100 in 128 bytes clears 28.
    std::memset(storage->data() + length, 0, storage->size() - length);
    return std::make_shared<Buffer>(this, length, storage_mode, std::move(storage));
}

// The caller must keep the memory alive while the buffer is in use.
std::shared_ptr<Buffer> Device::new_buffer_no_copy(void* memory, std::size_t length, StorageMode storage_mode) {
    if (length == 0 || !memory) return nullptr;
    return std::make_shared<Buffer>(this, length, storage_mode, Storage::wrap(memory, length));
}

// Writes error only on failure; on success its old text stays.
std::shared_ptr<ComputePipelineState> Device::new_compute_pipeline_state(const std::shared_ptr<Function>& function,
                                                                         std::string& error) {
    if (!function) {
        error = "No function";
        return nullptr;
    }
    return std::make_shared<ComputePipelineState>(function);
}

}  // namespace velotone::cpu
