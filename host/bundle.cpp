/*
 * Opens a plug-in bundle by checking its folder and name, deriving the binary's path from that
 * name, loading it and looking up its two entry points. A failed step returns an error, and no
 * Bundle leaves open() without both functions. Plug-in records come from the loaded library, so
 * they must not be used after the Bundle is gone.
 */
#include "host/bundle.h"

#include <dlfcn.h>

#include <filesystem>

#include "ofx/api/ofx_image_effect.h"

namespace velotone::host {

namespace {

constexpr std::string_view kBundleSuffix = ".ofx.bundle";

Error bundle_error(const std::string& text) { return Error(kOfxStatFailed, text); }

}  // namespace

Expected<std::shared_ptr<Bundle>> Bundle::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::string folder = path;
    // A path ending in a slash has an empty filename(), which would fail the suffix check below.
    // The size test keeps "/" itself intact.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) {
        return unexpected_error(bundle_error("no plug-in bundle at " + path));
    }
    const std::string name = fs::path(folder).filename().string();
    // The length test also refuses a bare ".ofx.bundle", which would leave an empty stem.
    // "Foo.ofx.bundle" has 14 characters, 11 of them suffix, so the stem is "Foo".
    if (name.size() <= kBundleSuffix.size() || !name.ends_with(kBundleSuffix)) {
        return unexpected_error(bundle_error(path + " is not a plug-in bundle (its name must end in .ofx.bundle)"));
    }
    const std::string stem = name.substr(0, name.size() - kBundleSuffix.size());
    const std::string binary = folder + "/Contents/Linux-x86-64/" + stem + ".ofx";
    if (!fs::is_regular_file(binary, ignored)) {
        return unexpected_error(bundle_error("the bundle " + path + " has no binary " + binary));
    }
    void* library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once and kept, since dlerror() clears the error it returns.
        const char* reason = dlerror();
        return unexpected_error(bundle_error("cannot load " + binary + ": " + (reason ? reason : "unknown reason")));
    }
    // From here the Bundle owns the library, so the early return below closes it through the
    // destructor.
    std::shared_ptr<Bundle> bundle(new Bundle(folder, binary, library));
    bundle->count_ = reinterpret_cast<int (*)(void)>(dlsym(library, "OfxGetNumberOfPlugins"));
    bundle->get_ = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(library, "OfxGetPlugin"));
    if (!bundle->count_ || !bundle->get_) {
        return unexpected_error(bundle_error(binary + " does not export OfxGetNumberOfPlugins and OfxGetPlugin"));
    }
    return bundle;
}

Bundle::Bundle(std::string path, std::string binary, void* library)
    : path_(std::move(path)),
      binary_(std::move(binary)),
      resources_(path_ + "/Contents/Resources"),
      library_(library) {}

Bundle::~Bundle() { dlclose(library_); }

int Bundle::plugin_count() const { return count_(); }

OfxPlugin* Bundle::plugin(int index) const { return index >= 0 && index < plugin_count() ? get_(index) : nullptr; }

}  // namespace velotone::host
