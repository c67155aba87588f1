/*
 * Finds the bundle by asking the dynamic loader which file holds this code, then cutting folders
 * off that path. The work is on text alone: whether the bundle or the library exists on disk is
 * not checked here.
 */
#include "states/bundle_paths.h"

#include <dlfcn.h>

#include "base/utility.h"

namespace velotone::ofx {

namespace {

constexpr const char* installed_bundle =
    "/Library/OFX/Plugins/VelotoneMarrowgateMonitorMetal_arm64_x86_64_v7.ofx.bundle";
constexpr const char* library_in_bundle = "/Contents/Resources/default.metallib";

// The file of the loaded module that contains this code.
std::string this_module_path() {
    Dl_info info{};
    // dladdr returns 0 when it finds no module; the empty path then leads to the installed bundle.
    if (dladdr(reinterpret_cast<void*>(&this_module_path), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

std::string strip_last_component(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The size test must come first: for a shorter text the unsigned subtraction would wrap and
// compare would throw.
bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// For "/p/A.ofx.bundle/Contents/MacOS/A.ofx" the three cuts give ".../Contents/MacOS",
// ".../Contents" and "/p/A.ofx.bundle".
std::string bundle_of_module(const std::string& module_path) {
    const std::string architecture_dir = strip_last_component(module_path);
    const std::string contents_dir = strip_last_component(architecture_dir);
    if (path_basename(contents_dir) != "Contents") return {};
    const std::string bundle = strip_last_component(contents_dir);
    return ends_with(bundle, ".ofx.bundle") ? bundle : std::string();
}

std::string plugin_bundle_path() {
    const std::string bundle = bundle_of_module(this_module_path());
    return bundle.empty() ? std::string(installed_bundle) : bundle;
}

std::string metal_library_path() { return plugin_bundle_path() + library_in_bundle; }

}  // namespace velotone::ofx
