/*
 * Cuts path strings at their last slash or dot.
 */
#include "base/utility.h"

namespace velotone {

std::string path_basename(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string path_strip_extension(const std::string& name) {
    // Expects a bare name: "a.tar.gz" gives "a.tar", but "a.b/c" would give "a".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace velotone
