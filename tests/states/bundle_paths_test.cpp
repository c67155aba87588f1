/*
 * Checks how the bundle path is derived from a module path by text alone, with an empty string
 * when the layout does not match, and which fixed path is used otherwise.
 */
#include <gtest/gtest.h>

#include "states/bundle_paths.h"

namespace velotone::ofx {
namespace {

TEST(BundlePaths, FindsTheBundleAroundAPluginBinary) {
    EXPECT_EQ(bundle_of_module("/opt/x/Velotone.ofx.bundle/Contents/Linux-x86-64/Velotone.ofx"),
              "/opt/x/Velotone.ofx.bundle");
    // Both the Contents folder and the .ofx.bundle suffix are required; these two paths lack one
    // each.
    EXPECT_EQ(bundle_of_module("/opt/x/Velotone.ofx.bundle/Linux-x86-64/Velotone.ofx"), "");
    EXPECT_EQ(bundle_of_module("/opt/x/Other/Contents/Linux-x86-64/Velotone.ofx"), "");
    EXPECT_EQ(bundle_of_module("/usr/bin/tests"), "");
    EXPECT_EQ(bundle_of_module(""), "");
}

TEST(BundlePaths, OutsideABundleTheInstalledPathIsUsed) {
    const std::string bundle = plugin_bundle_path();
    EXPECT_EQ(bundle, "/Library/OFX/Plugins/VelotoneMarrowgateMonitorMetal_arm64_x86_64_v7.ofx.bundle");
    EXPECT_EQ(bundle.size(), 78u);
    EXPECT_EQ(metal_library_path(), bundle + "/Contents/Resources/default.metallib");
}

}  // namespace
}  // namespace velotone::ofx
