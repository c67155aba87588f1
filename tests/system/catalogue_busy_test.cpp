// The film catalogue held locked by another process (the profile fetcher)
// for longer than the busy timeout. No frame is reported OK with a look
// other than the chosen stock's: the stock chosen before keeps its look
// while the catalogue is busy, and one chosen meanwhile fails the render,
// saying the catalogue is busy, until the catalogue is free and its look
// applies.
#include <gtest/gtest.h>

#include <string>

#include "ofx/api/ofx_core.h"
#include "ofx/api/ofx_host_services.h"
#include "support/locking_process.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

std::unique_ptr<host::Instance> film_only(SystemPlugin& plugin, const std::string& id) {
    auto instance = plugin.all_off_instance();
    if (instance) apply(*instance, {{"profileList", id}, {"profileEnabled", true}});
    return instance;
}

// The look of a print stock, used here as a second film stock's.
Rgb second_look(Rgb rgb) { return print_look(rgb); }

TEST(CatalogueBusy, NoFrameIsOkWithAnotherStocksLookWhileTheCatalogueIsLocked) {
    ASSERT_FALSE(all_tools_catalogues().add_film("busy-before", film_look));
    ASSERT_FALSE(all_tools_catalogues().add_film("busy-chosen", second_look));
    SystemPlugin plugin;
    const host::Image source = outdoor_portrait(48, 27);
    const host::Image chosen_look = rendered(*film_only(plugin, "busy-chosen"), source);
    auto instance = film_only(plugin, "busy-before");
    ASSERT_TRUE(instance);
    const host::Image before_look = rendered(*instance, source);
    ASSERT_GT(mean_difference(before_look, chosen_look), 0.01) << "two looks to tell apart";

    const std::string catalogue = all_tools_catalogues().user().get_container_dir() + "/film_profiles_1_4.db";
    LockingProcess fetcher(catalogue, R"(UPDATE "profiles" SET "updated_at" = "updated_at" + 1)");
    ASSERT_TRUE(fetcher.locked());

    // The catalogue changed and is busy: the stock chosen before keeps its
    // own resolution.
    for (const double time : {1.0, 2.0}) {
        const host::Image frame = rendered(*instance, source, time);
        EXPECT_EQ(mean_difference(frame, before_look), 0.0) << time;
    }

    // Another stock chosen: its look-up waits out the busy timeout and
    // fails; every frame until the catalogue is free fails, saying why.
    ASSERT_FALSE(instance->set_value("profileList", std::string("busy-chosen")));
    const std::string busy = "The film catalogue is busy: the film stock \"busy-chosen\" will apply when it is free.";
    for (const double time : {3.0, 4.0, 5.0}) {
        SCOPED_TRACE(time);
        host::Image frame(source.width(), source.height());
        const Error error = instance->render(time, source, frame);
        EXPECT_EQ(error.code(), kOfxStatFailed);
        EXPECT_NE(error.message().find(busy), std::string::npos) << error.message();
        EXPECT_EQ(instance->messages().back().type, kOfxMessageError);
        EXPECT_EQ(instance->messages().back().text, busy);
    }

    ASSERT_TRUE(fetcher.release());
    for (const double time : {6.0, 7.0}) {
        const host::Image frame = rendered(*instance, source, time);
        EXPECT_EQ(mean_difference(frame, chosen_look), 0.0) << time;
    }
    EXPECT_FALSE(instance->effect().persistent_message());
}

}  // namespace
}  // namespace velotone::testing
