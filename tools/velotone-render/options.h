#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/expected.h"

namespace velotone::render {

// What the command line asks for.
struct Options {
    std::string bundle;                // empty: the bundle built beside the program
    std::optional<std::string> input;  // none: the built-in test chart
    std::string output = "velotone-render.png";
    std::vector<std::pair<std::string, std::string>> settings;  // --set name=value, in order
    double time = 0.0;
    int frames = 1;
    bool list_params = false;
    std::optional<std::string> host_name;
    bool help = false;
};

// Reads the arguments after the program name. An error's message is the
// one line to print.
Expected<Options> parse_options(const std::vector<std::string>& arguments);

// The text of --help.
std::string usage();

}  // namespace velotone::render
