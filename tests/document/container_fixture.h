#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "camera/fixtures.h"
#include "film/fixtures.h"
#include "film/print_lut_list.h"
#include "processor/stream_input.h"
#include "states/stream_space.h"
#include "support/temp_dir.h"
#include "user/user.h"

namespace velotone::testing {

// A source colour-space list of three entries: Rec.709 (also the default,
// and equal to a State's default space), Rec.2020 and the camera entry.
inline std::shared_ptr<processor::StreamInput> color_spaces() {
    auto spaces = std::make_shared<processor::StreamInput>();
    auto entry = [](const char* id, const char* name, int type, bool expandable) {
        StreamSpace space;
        space.id = id;
        space.name = name;
        space.type = type;
        space.expandable = expandable;
        return space;
    };
    spaces->set_default(StreamSpace());
    spaces->add(StreamSpace());
    spaces->add(entry("rec_2020_g22", "Rec.2020", 0, true));
    spaces->add(entry("camera", "Choose Camera", StreamSpace::camera_type, true));
    return spaces;
}

// A user container in a temporary data folder (XDG_DATA_HOME) with writable
// catalogues, filled by the tests. The process-wide print list is put back to
// its built-in entries afterwards.
class ContainerTest : public ::testing::Test {
protected:
    ContainerTest() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_data_home_ = old;
        setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
        user_ = std::make_unique<platform::User>(container_name, 0u);
    }
    ~ContainerTest() override {
        user_.reset();
        if (saved_data_home_)
            setenv("XDG_DATA_HOME", saved_data_home_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        PrintLutEntries builtins;
        reset_print_lut_list(builtins);
        printLutList().replace(builtins);
    }

    const platform::User* user() const { return user_.get(); }
    const std::string& container() const { return user_->get_container_dir(); }

    // Catalogue stocks at "/LUTs/<kind>/<id>.<ext>", with their file in the
    // container when asked for.
    void add_film(const std::string& id, bool with_file) {
        EXPECT_FALSE(user_->film_profile_storage()->update_profile(stock(id, "/LUTs/film/", with_file), false));
    }
    void add_print(const std::string& id) {
        EXPECT_FALSE(user_->print_profile_storage()->update_profile(stock(id, "/LUTs/print/", true), false));
    }
    void add_camera(const std::string& id, bool with_file) {
        platform::camera::Profile profile =
            platform::camera::fixtures::profile(id, "vendor", "model", "format " + id, true);
        place(profile.local_path, with_file);
        EXPECT_FALSE(user_->camera_profile_storage()->update_profile(profile));
    }

private:
    platform::film::Profile stock(const std::string& id, const std::string& folder, bool with_file) {
        platform::film::Profile profile = platform::film::fixtures::item(id);
        profile.local_path = place(folder + id + ".mlut", with_file);
        return profile;
    }
    std::string place(const std::string& local_path, bool with_file) {
        if (with_file) data_.write(std::string(container_name) + local_path, "profile " + local_path);
        return local_path;
    }

    static constexpr const char* container_name = "velotone-document-test";

    TempDir data_;
    std::optional<std::string> saved_data_home_;
    std::unique_ptr<platform::User> user_;
};

}  // namespace velotone::testing
