// velotone-render: renders frames of a picture, or of the built-in test
// chart, through an OpenFX plug-in bundle with the host stand-in.

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "messages.h"
#include "options.h"
#include "render_job.h"

namespace {

// Failures are reported on one line, whatever line breaks a plug-in's
// message holds.
int fail(const velotone::Error& error) {
    std::cerr << "velotone-render: " << velotone::render::one_line(error.message()) << "\n";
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
    try {
        if (velotone::Error error = velotone::render::run(*options, std::cout, std::cerr)) {
            return fail(error);
        }
    } catch (const std::bad_alloc&) {
        return fail(velotone::Error(1, "out of memory"));
    }
    return 0;
}
