// velotone-render: renders frames of a picture, or of the built-in test
// chart, through an OpenFX plug-in bundle with the host stand-in.

#include <iostream>
#include <string>
#include <vector>

#include "options.h"
#include "render_job.h"

namespace {

// Failures are reported on one line, whatever line breaks a plug-in's
// message holds.
std::string one_line(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!space) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

int fail(const velotone::Error& error) {
    std::cerr << "velotone-render: " << one_line(error.message()) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = velotone::render::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        return fail(options.error());
    }
    if (options->help) {
        std::cout << velotone::render::usage();
        return 0;
    }
    if (velotone::Error error = velotone::render::run(*options, std::cout)) {
        return fail(error);
    }
    return 0;
}
