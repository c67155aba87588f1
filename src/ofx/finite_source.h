#pragma once

#include <memory>

#include "gpu/function.h"
#include "gpu/texture_holder.h"

namespace velotone {

// Makes the uploaded source fit for the chain, in place, so that no
// neighbourhood stage spreads a value that is not a finite number: +inf
// becomes the largest finite value of the texture's precision (65504 in
// half floats), -inf the lowest, NaN 0. A pass that only reads rows of
// finite values; the kernel is "kernel_finite_source".
class FiniteSource : public Function {
public:
    explicit FiniteSource(const void* command_queue);
    ~FiniteSource() override;

    void apply(const std::shared_ptr<TextureHolder>& texture) const;
};

}  // namespace velotone
