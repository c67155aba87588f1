#pragma once

#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/property_set.h"

// The properties each kind of object carries, with their types, dimensions
// and defaults as the standard gives them.
namespace velotone::host {

void define_host_properties(PropertySet& props, const HostOptions& options);
// An effect descriptor, or an instance (which also carries the
// descriptor's properties).
void define_effect_properties(PropertySet& props, bool instance, const std::string& file_path);
void define_clip_properties(PropertySet& props, const std::string& name, bool instance);
void define_image_properties(PropertySet& props);
// The parameter types the stand-in holds: double, 2D double, integer,
// boolean, choice, string-valued choice, string, push button, group, page.
bool is_supported_param_type(const std::string& type);
void define_param_properties(PropertySet& props, const std::string& type, const std::string& name, bool instance);

// The arguments of the actions the host sends.
void define_describe_in_context_arguments(PropertySet& args);
void define_change_bracket_arguments(PropertySet& args);
void define_instance_changed_arguments(PropertySet& args);
void define_sequence_arguments(PropertySet& args, bool begin);
// The clip-preferences action's answers, at the defaults a host gives them:
// every clip RGBA float with square pixels, the output premultiplied as
// `premultiplication` says, neither frame-varying nor continuous.
void define_clip_preferences_arguments(PropertySet& args, const std::vector<std::string>& clips,
                                       const std::string& premultiplication);
void define_render_arguments(PropertySet& args);

}  // namespace velotone::host
