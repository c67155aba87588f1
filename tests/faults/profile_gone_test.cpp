// A stock's profile file removed between the catalogue's listing and the
// load: the render passes the picture through, the reader gives its message,
// the catalogue keeps the stock, and the file's return brings the stock back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/profile_resolution.h"
#include "film/profile_storage.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_payload_key.h"
#include "stages/color/film_profile.h"
#include "user_container.h"

namespace velotone {
namespace {

using Strings = std::vector<std::string>;

class ProfileGoneTest : public testing::UserContainerTest {};

TEST_F(ProfileGoneTest, RenderPassesThePictureThroughAndTheCatalogueKeepsTheStock) {
    add_film_stock("vision");
    const platform::film::ProfileStorage& storage = *user().film_profile_storage();
    ASSERT_EQ(storage.get_profile_ids(-1), Strings{"vision"});
    State state;
    state.film.compression_enabled = false;
    ASSERT_FALSE(resolve_film_profile(state, "vision", &user()));
    ASSERT_TRUE(state.film.profile.is_exist);

    const std::string path = file_of("vision");
    const std::string kept = testing::read_file(path);
    std::filesystem::remove(path);

    const testing::Image ramp = testing::grey_ramp();
    FilmProfileKernel kernel(queue, state, nullptr, nullptr);
    EXPECT_FALSE(kernel.get_profile());
    EXPECT_TRUE(testing::images_near(ramp, render(kernel, ramp), 0.0f));

    // What the reader says of the file, for the diagnostics.
    const auto load = FilmProfileMeta::load(path, platform::profile_payload_key(), user().get_film_cache_dir(), false);
    ASSERT_FALSE(load);
    EXPECT_EQ(load.error().code(), 602);
    EXPECT_EQ(load.error().message(), "Velotone error: mlut xmp file " + path + " could not be opened or found");

    // The catalogue still lists the stock; the reference now knows its file
    // is gone.
    EXPECT_EQ(storage.get_profile_ids(-1), Strings{"vision"});
    ASSERT_TRUE(storage.get_profile("vision", -1));
    ASSERT_FALSE(resolve_film_profile(state, "vision", &user()));
    EXPECT_FALSE(state.film.profile.is_exist);

    // A failed load is not kept: once the file is back, the stock applies.
    std::ofstream(path, std::ios::binary) << kept;
    ASSERT_FALSE(resolve_film_profile(state, "vision", &user()));
    kernel.set_state(state);
    ASSERT_TRUE(kernel.get_profile());
    const testing::Image rendered = render(kernel, ramp);
    for (std::size_t x = 0; x < ramp.width; ++x) EXPECT_NEAR(rendered.at(x, 0, 1), 0.8f * ramp.at(x, 0, 1), 2e-3) << x;
}

}  // namespace
}  // namespace velotone
