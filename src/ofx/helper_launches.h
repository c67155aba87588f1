#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "base/error.h"
#include "states/state.h"

namespace velotone::platform {
class User;
}

// Starting the two helper applications of the bundle: the LUT generator
// ("LookBaker"), which builds LUT files from a preset of the State, and the
// profile fetcher ("StockLoader"), which downloads film, print and camera
// profiles into the user's container. Both run from the bundle's
// Contents/Resources folder, with an argument vector (never a shell), and
// the call waits until the application has ended.
//
// Each returns the message to show the user: empty when the application
// ran, otherwise "LookBaker: " or "Profile fetcher: " and what went wrong.
namespace velotone::ofx {

// Where the helpers are found and whom they work for.
struct HelperSite {
    std::string bundle_path;   // the plug-in bundle's folder
    std::string library_path;  // the kernel library in it
    std::shared_ptr<platform::User> user;
};

using PresetWriter =
    std::function<Error(const State& state, std::ostream& out, const std::shared_ptr<platform::User>& user)>;

// Writes `state` with `write` into a new preset file in the user
// container's "tmp" folder ("<container>_<seconds>_<unique>.vtpreset") and
// runs the LUT generator on it; the file is removed when the generator has
// ended. Nothing is launched when the preset cannot be written whole.
std::string run_lut_generator(const HelperSite& site, const State& state, const PresetWriter& write);

// Runs the profile fetcher for the user's container; once it has ended
// `on_end` runs (on the launcher's thread). "--published-mode" is passed
// while VELOTONE_TEST_MODE_PROFILES is set, "--disable-print-media" when the
// tool mask lacks the print media bit.
std::string run_profile_fetcher(const HelperSite& site, const std::string& version_label, uint32_t tool_mask,
                                const std::function<void()>& on_end);

}  // namespace velotone::ofx
