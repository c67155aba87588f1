/*
 * Compares the host's reported name, in lower case, with one fixed prefix and throws when they
 * differ.
 */
#include "host_check.h"

#include <cctype>

#include "ofx/support/support.h"

namespace velotone::testing {

void require_marrowgater_host() {
    std::string name = OFX::getImageEffectHostDescription()->hostName;
    for (char& c : name) {
        // The cast matters because tolower is undefined for negative char values.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    name.resize(11, '\0');
    if (name != "marrowgater") {
        throw OFX::Exception::HostInadequate("Invalid host");
    }
}

}  // namespace velotone::testing
