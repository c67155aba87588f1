#pragma once

#include <cstdint>

// Process-wide values that depend on the host application. The plug-in's
// load step sets them once it has recognised the host; the pipeline reads
// them when it builds its stages. Before that they hold their initial
// values: camera input enabled, everything else zero.
namespace velotone::HostSettings {

int32_t host_mode();
void set_host_mode(int32_t value);

bool camera_input_enabled();
void set_camera_input_enabled(bool value);

int32_t overlay_type();
void set_overlay_type(int32_t value);

int32_t overlay_variant();
void set_overlay_variant(int32_t value);

bool extended_input_spaces();
void set_extended_input_spaces(bool value);

}  // namespace velotone::HostSettings
