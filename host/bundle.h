#pragma once

#include <memory>
#include <string>

#include "base/expected.h"
#include "ofx/api/ofx_core.h"

namespace velotone::host {

// A plug-in binary opened from its bundle in the standard layout:
// <Name>.ofx.bundle/Contents/Linux-x86-64/<Name>.ofx. Closed when the last
// owner lets go; the plug-ins taken from it keep it open.
class Bundle {
public:
    // Fails with a message naming what is wrong: no such folder, not a
    // bundle, no binary, a binary that does not load or lacks the entry
    // points.
    static Expected<std::shared_ptr<Bundle>> open(const std::string& path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& path() const { return path_; }
    const std::string& binary() const { return binary_; }
    const std::string& resources() const { return resources_; }

    int plugin_count() const;
    // The plug-in record at `index`, or null outside the count.
    OfxPlugin* plugin(int index) const;

private:
    Bundle(std::string path, std::string binary, void* library);

    std::string path_;
    std::string binary_;
    std::string resources_;
    void* library_;
    int (*count_)(void) = nullptr;
    OfxPlugin* (*get_)(int) = nullptr;
};

}  // namespace velotone::host
