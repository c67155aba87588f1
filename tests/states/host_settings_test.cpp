#include <gtest/gtest.h>

#include "states/host_settings.h"

namespace velotone {
namespace {

// Runs before anything in this process touches the settings: the values a
// process starts with, which a rejected host leaves in place.
TEST(HostSettings, StartAtTheirInitialValues) {
    EXPECT_EQ(HostSettings::host_mode(), 0);
    EXPECT_TRUE(HostSettings::camera_input_enabled());
    EXPECT_EQ(HostSettings::overlay_type(), 0);
    EXPECT_EQ(HostSettings::overlay_variant(), 0);
    EXPECT_FALSE(HostSettings::extended_input_spaces());
}

TEST(HostSettings, KeepWhatIsSet) {
    HostSettings::set_host_mode(4);
    HostSettings::set_camera_input_enabled(false);
    HostSettings::set_overlay_type(1000);
    HostSettings::set_overlay_variant(1000);
    HostSettings::set_extended_input_spaces(true);
    EXPECT_EQ(HostSettings::host_mode(), 4);
    EXPECT_FALSE(HostSettings::camera_input_enabled());
    EXPECT_EQ(HostSettings::overlay_type(), 1000);
    EXPECT_EQ(HostSettings::overlay_variant(), 1000);
    EXPECT_TRUE(HostSettings::extended_input_spaces());
}

}  // namespace
}  // namespace velotone
