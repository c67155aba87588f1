#pragma once

#include <functional>
#include <utility>

#include "gpu/kernel.h"

namespace velotone {

// A plain kernel whose arguments beyond source and destination come from a
// callback that its owning stage installs: setup runs it when the pass is
// encoded, so the values are read at that moment.
class ArgumentKernel : public Kernel {
public:
    using Kernel::Kernel;
    using Arguments = std::function<CommandEncoder::Size(CommandEncoder&)>;

    void set_arguments(Arguments arguments) { encoder_callback = std::move(arguments); }
};

}  // namespace velotone
