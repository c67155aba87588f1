#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "film/fixtures.h"
#include "gpu/kernel.h"
#include "platform/profile_fixture.h"
#include "stages/color/profile_cache.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"
#include "user/user.h"

namespace velotone::testing {

// A user container in a temporary data folder (XDG_DATA_HOME) with writable
// catalogues, film stocks whose profile files are real, a command queue, and
// the process-wide profile caches emptied before and after.
class UserContainerTest : public ::testing::Test {
protected:
    // Tables of 16 entries a side; variant k scales every entry by 1 - 0.05 k.
    static constexpr int table_level = 4;

    UserContainerTest() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_data_home_ = old;
        setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        user_ = std::make_unique<platform::User>("velotone-fault-test", 0u);
        clear_profile_caches();
    }
    ~UserContainerTest() override {
        clear_profile_caches();
        user_.reset();
        if (saved_data_home_)
            setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    platform::User& user() const { return *user_; }
    const std::string& container() const { return user_->get_container_dir(); }
    std::string file_of(const std::string& id) const {
        return container() + platform::film::fixtures::item(id).local_path;
    }

    // A stock of the film catalogue whose file holds the three tables of
    // `variants`.
    void add_film_stock(const std::string& id, std::vector<int> variants = {4, 4, 4}) {
        ProfilePacketWriter writer(ProfileKind::film);
        writer.attribute("nsid", id);
        for (int variant : variants) writer.payload(square_table_png(table_level, variant));
        std::filesystem::create_directories(user_->get_film_cache_dir());
        writer.write(file_of(id));
        EXPECT_FALSE(user_->film_profile_storage()->update_profile(platform::film::fixtures::item(id), false));
    }

    static void clear_profile_caches() {
        impl::camera_profile_cache::instance().clear();
        impl::film_profile_cache::instance().clear();
    }

    // The picture through `kernel`.
    Image render(Kernel& kernel, const Image& picture) const {
        auto source = upload(queue, picture);
        auto destination = blank(queue, picture.width, picture.height);
        kernel.process(source, destination);
        return download(destination);
    }

    GpuQueue queue;

private:
    TempDir data_;
    std::optional<std::string> saved_data_home_;
    std::unique_ptr<platform::User> user_;
};

// Eleven greys from black to white, opaque.
inline Image grey_ramp() {
    return Image::from(11, 1, [](std::size_t x, std::size_t, int c) { return c == 3 ? 1.0f : float(x) / 10.0f; });
}

}  // namespace velotone::testing
