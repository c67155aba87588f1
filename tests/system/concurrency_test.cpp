// Eight host threads render 100 frames of each of two instances of the
// all-tools plug-in (four threads an instance, taking its frames in turn)
// while a ninth changes their parameters and a tenth puts new stocks into
// the catalogues and has both instances refresh their lists; and one
// instance renders, whole and in windows, while string choices change.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ofx/image_difference.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

// Each instance renders this many frames, shared out over its four threads.
constexpr int frames_per_instance = 100;

// The first fault any thread saw, and how many.
class Faults {
public:
    void add(const std::string& what) {
        std::lock_guard lock(mutex_);
        if (count_++ == 0) first_ = what;
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    std::string first() const {
        std::lock_guard lock(mutex_);
        return first_;
    }

private:
    mutable std::mutex mutex_;
    int count_ = 0;
    std::string first_;
};

TEST(SystemConcurrency, EightRenderThreadsWhileParametersAndCataloguesChange) {
    SystemPlugin plugin;
    // The first instance runs every tool that draws no noise, so each of its
    // frames must be one of the two renders of the vignette setting the
    // ninth thread flips; the second runs all eighteen.
    auto steady = plugin.all_off_instance();
    auto everything = plugin.all_off_instance();
    ASSERT_TRUE(steady && everything);
    all_on(*steady, {}, false);
    all_on(*everything);
    const host::Image source = outdoor_portrait(48, 27);
    const double vignette[] = {-1.0, -0.4};
    std::vector<host::Image> alone;
    for (const double exposure : vignette) {
        ASSERT_FALSE(steady->set_value("vignetteExposure", exposure));
        alone.push_back(rendered(*steady, source));
    }
    ASSERT_GT(largest_difference(alone[0], alone[1]), 0.0);

    Faults faults;
    std::atomic<int> rendering = 8;
    std::thread changes([&] {
        for (int round = 0; rendering > 0; ++round) {
            if (steady->set_value("vignetteExposure", vignette[round % 2])) faults.add("vignette change refused");
            if (everything->set_value("grainAmount", round % 2 ? 30.0 : 60.0)) faults.add("grain change refused");
            if (everything->set_value("halationPower", round % 2 ? 20.0 : 60.0)) faults.add("halation change refused");
        }
    });
    std::thread refreshes([&] {
        StockCatalogues& catalogues = all_tools_catalogues();
        for (int round = 0; rendering > 0; ++round) {
            if (catalogues.add_film("refresh-" + std::to_string(round % 5), film_look, round / 5 + 1) ||
                catalogues.add_print("refresh-print-" + std::to_string(round % 3), print_look, round / 3 + 1))
                faults.add("a stock was not stored");
            // The presses report that the profile fetcher is not installed;
            // the lists are refreshed all the same.
            steady->press("updateButton");
            everything->press("updateButton");
        }
    });
    std::vector<std::thread> renders;
    for (int thread = 0; thread < 8; ++thread) {
        renders.emplace_back([&, thread] {
            host::Instance& instance = thread % 2 ? *everything : *steady;
            for (int frame = thread / 2; frame < frames_per_instance; frame += 4) {
                host::Image output(source.width(), source.height());
                if (const Error error = instance.render(double(frame), source, output)) {
                    faults.add(error.message());
                } else if (!all_finite(output)) {
                    faults.add("a frame that is not finite");
                } else if (&instance == steady.get() && largest_difference(output, alone[0]) != 0.0 &&
                           largest_difference(output, alone[1]) != 0.0) {
                    faults.add("frame " + std::to_string(frame) + " differs from both renders alone");
                }
            }
            --rendering;
        });
    }
    for (auto& thread : renders) thread.join();
    changes.join();
    refreshes.join();
    EXPECT_EQ(faults.count(), 0) << faults.first();
}

// Renders, whole and in eight windows at once, while another thread keeps
// changing string choices (the film and print stock lists with ids of
// several lengths, the precision): each render reads the texts the host
// holds as they are being replaced.
TEST(SystemConcurrency, RendersWhileAnotherThreadChangesStringChoices) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    all_on(*instance);
    const host::Image source = outdoor_portrait(48, 27);
    const std::string long_id(300, 'v');
    const Settings rounds[] = {
        {{"profileList", kFilmStock}, {"printProfileList", kPrintStock}, {"precisionComputation", std::string("half")}},
        {{"profileList", long_id},
         {"printProfileList", long_id + "-print"},
         {"precisionComputation", std::string("normal")}},
    };
    Faults faults;
    std::atomic<bool> rendering = true;
    std::thread changes([&] {
        for (int round = 0; rendering; ++round) {
            for (const auto& [name, value] : rounds[round % 2]) {
                if (instance->set_value(name, value)) faults.add(name + " change refused");
            }
        }
    });
    for (int frame = 0; frame < 16; ++frame) {
        host::Image output(source.width(), source.height());
        const Error error =
            frame % 2 ? instance->render(double(frame), source, output)
                      : instance->render_windows(double(frame), source, output, host::horizontal_windows(48, 27, 8));
        // A stock id the catalogues do not hold renders with a warning.
        if (error) faults.add(error.message());
        if (!all_finite(output)) faults.add("a frame that is not finite");
    }
    rendering = false;
    changes.join();
    EXPECT_EQ(faults.count(), 0) << faults.first();
}

}  // namespace
}  // namespace velotone::testing
