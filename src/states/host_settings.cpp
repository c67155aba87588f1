#include "states/host_settings.h"

#include <atomic>

namespace velotone::HostSettings {

namespace {

// Atomic so that a second load on another host thread never races a render
// that reads them; the values themselves never change after the first load.
std::atomic<int32_t> host_mode_value{0};
std::atomic<bool> camera_input_enabled_value{true};
std::atomic<int32_t> overlay_type_value{0};
std::atomic<int32_t> overlay_variant_value{0};
std::atomic<bool> extended_input_spaces_value{false};

}  // namespace

int32_t host_mode() { return host_mode_value.load(std::memory_order_relaxed); }
void set_host_mode(int32_t value) { host_mode_value.store(value, std::memory_order_relaxed); }

bool camera_input_enabled() { return camera_input_enabled_value.load(std::memory_order_relaxed); }
void set_camera_input_enabled(bool value) { camera_input_enabled_value.store(value, std::memory_order_relaxed); }

int32_t overlay_type() { return overlay_type_value.load(std::memory_order_relaxed); }
void set_overlay_type(int32_t value) { overlay_type_value.store(value, std::memory_order_relaxed); }

int32_t overlay_variant() { return overlay_variant_value.load(std::memory_order_relaxed); }
void set_overlay_variant(int32_t value) { overlay_variant_value.store(value, std::memory_order_relaxed); }

bool extended_input_spaces() { return extended_input_spaces_value.load(std::memory_order_relaxed); }
void set_extended_input_spaces(bool value) { extended_input_spaces_value.store(value, std::memory_order_relaxed); }

}  // namespace velotone::HostSettings
