#pragma once

#include <ostream>
#include <string>

#include "options.h"
#include "states/error.h"

namespace velotone::render {

// Runs what the options ask for: lists the parameters of the bundle's first
// plug-in, or renders the frames through it and writes them, with the
// software compute device as the host's GPU. Progress
// and the paths written go to `out`; a failure comes back as an error
// whose message is one line naming what went wrong.
Error run(const Options& options, std::ostream& out);

// The bundle built beside the program.
std::string default_bundle_path();

// Where frame `index` (0-based) of `count` goes: `output` itself for a
// single frame, otherwise the 1-based frame number in four digits before
// the extension ("out.png" -> "out.0001.png").
std::string frame_path(const std::string& output, int index, int count);

}  // namespace velotone::render
