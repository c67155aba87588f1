#pragma once

#include <cstdint>
#include <memory>

namespace velotone {

class Kernel;
class TextureHolder;

namespace grain {

// Softens `source` into `destination` to the stock's optical resolution with
// the command settings of `stage` (queue, wait flag, library): resolution
// type 0 (negative film) runs the optical-resolution pass, any other type
// the fast blur. A radius that is not finite counts as 0.
void run_resolution_pass(const Kernel& stage, uint32_t resolution_type, float radius,
                         const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination);

}  // namespace grain
}  // namespace velotone
