/*
 * Sets up the all-tools plug-in for system tests and gives them helpers to switch tools, render
 * and compare pictures. Constructing a SystemPlugin asks for the bundle path, which first fills
 * the shared stock catalogues; tests then take an all-off instance, switch on what they need and
 * render. Helper failures are recorded as test failures without stopping the test.
 */
#include "system/system_plugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image_io.h"
#include "ofx/identity.h"

namespace velotone::testing {

// The static initialiser runs once, on the first call, and the object is never deleted, so no
// destructor runs at program exit. Callers share it and may add stocks of their own.
StockCatalogues& all_tools_catalogues() {
    static StockCatalogues* catalogues = [] {
        container_home();
        auto* made = new StockCatalogues(ofx::all_tools_identity().identifier);
        EXPECT_FALSE(made->add_film(kFilmStock, film_look));
        EXPECT_FALSE(made->add_print(kPrintStock, print_look));
        return made;
    }();
    return *catalogues;
}

const std::string& stocked_all_tools_bundle() {
    all_tools_catalogues();
    return kAllToolsBundle;
}

// Returns null when the instance can't be made or the button press fails, so callers must check
// before use.
std::unique_ptr<host::Instance> SystemPlugin::all_off_instance() {
    auto made = instance();
    if (!made) return nullptr;
    if (const Error error = made->press("allDisableButton")) {
        ADD_FAILURE() << error.message();
        return nullptr;
    }
    return made;
}

void apply(host::Instance& instance, const Settings& settings) {
    for (const auto& [name, value] : settings) {
        const Error error = instance.set_value(name, value);
        EXPECT_FALSE(error) << name << ": " << error.message();
    }
}

// Only switches on: a skipped tool keeps the state it had, so start from an all-off instance to
// have it off.
void all_on(host::Instance& instance, const std::string& skip, bool with_random) {
    for (const ToolCase& each : tool_cases()) {
        if (each.tool != skip && (with_random || !each.random)) apply(instance, each.on);
    }
}

// A failed render still returns the output picture, since a fatal gtest assertion can't be used in
// a function that returns a value.
host::Image rendered(host::Instance& instance, const host::Image& source, double time) {
    host::Image output(source.width(), source.height());
    const Error error = instance.render(time, source, output);
    EXPECT_FALSE(error) << "at time " << time << ": " << error.message();
    return output;
}

// Alpha counts as a fourth channel, so a difference in colour alone is averaged over it too. Both
// pictures must have the same size.
double mean_difference(const host::Image& a, const host::Image& b) {
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 4; ++c) sum += std::abs(double(a.pixel(x, y)[c]) - b.pixel(x, y)[c]);
        }
    }
    return sum / (double(a.width()) * a.height() * 4);
}

// Blocks that don't fit whole are left out: 64 x 36 with blocks of 8 gives 8 x 4 blocks, 96
// differences over three channels.
BlockDifference block_difference(const host::Image& a, const host::Image& b, int block) {
    std::vector<double> differences;
    for (int by = 0; by + block <= a.height(); by += block) {
        for (int bx = 0; bx + block <= a.width(); bx += block) {
            for (int c = 0; c < 3; ++c) {
                double difference = 0.0;
                for (int y = by; y < by + block; ++y) {
                    for (int x = bx; x < bx + block; ++x) difference += double(a.pixel(x, y)[c]) - b.pixel(x, y)[c];
                }
                // The absolute value is taken after summing, so noise of opposite signs cancels
                // within a block while a shift of its mean remains.
                differences.push_back(std::abs(difference) / (block * block));
            }
        }
    }
    // A picture smaller than one block yields zeros, which read the same as no difference.
    if (differences.empty()) return {};
    std::ranges::sort(differences);
    return {differences[differences.size() / 2], differences.back()};
}

bool all_finite(const host::Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                if (!std::isfinite(image.pixel(x, y)[c])) return false;
            }
        }
    }
    return true;
}

void keep_for_viewing(const std::string& name, const host::Image& image) {
    const char* folder = std::getenv("VELOTONE_SYSTEM_RENDERS");
    // A variable that is set but empty counts as unset.
    if (!folder || !*folder) return;
    if (const Error error =
            render::write_picture(std::string(folder) + "/" + name + ".png", image, render::Depth::UInt8, false))
        ADD_FAILURE() << error.message();
}

}  // namespace velotone::testing
