#pragma once

#include <string>

namespace velotone::ofx {

// The plug-in bundle's folder, without a trailing "/". When the code runs
// from a plug-in binary inside a bundle (<bundle>.ofx.bundle/Contents/<arch>/
// <name>.ofx) that bundle is used, so a bundle in a build tree or any install
// location works; otherwise the fixed installation path
// "/Library/OFX/Plugins/VelotoneMarrowgateMonitorMetal_arm64_x86_64_v7.ofx.bundle".
std::string plugin_bundle_path();

// The kernel library of the bundle: plugin_bundle_path() followed by
// "/Contents/Resources/default.metallib". Never empty.
std::string metal_library_path();

// The bundle that holds a plug-in binary at `module_path`, or an empty
// string when the path does not lie inside a bundle.
std::string bundle_of_module(const std::string& module_path);

}  // namespace velotone::ofx
