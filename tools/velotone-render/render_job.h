#pragma once

#include <iostream>
#include <ostream>
#include <string>

#include "base/error.h"
#include "options.h"

namespace velotone::render {

// Runs what the options ask for: lists the parameters of the bundle's first
// plug-in, or renders the frames through it and writes them, with the
// software compute device as the host's GPU. Progress and the paths written
// go to `out`; every message the plug-in posts goes to `notes` as it comes,
// with its level, and so does a note for each setting outside its
// parameter's range (the host uses the nearest end of the range). A failure
// comes back as an error whose message is one line naming what went wrong:
// also a push button whose press, or a run in which the plug-in, posted an
// error.
Error run(const Options& options, std::ostream& out, std::ostream& notes = std::cerr);

// The bundle built beside the program.
std::string default_bundle_path();

// Where frame `index` (0-based) of `count` goes: `output` itself for a
// single frame, otherwise the 1-based frame number in four digits before
// the extension ("out.png" -> "out.0001.png").
std::string frame_path(const std::string& output, int index, int count);

}  // namespace velotone::render
