#pragma once

#include <string>

namespace velotone::testing {

// The test effects accept the same hosts as the Velotone plug-in: a host
// whose OFX name, lower-cased and cut or padded to eleven characters, reads
// "marrowgater". Throws OFX::Exception::HostInadequate("Invalid host")
// otherwise.
void require_marrowgater_host();

}  // namespace velotone::testing
