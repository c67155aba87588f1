/*
 * Pins the arithmetic that places a gate window on a frame, using built-in formats and one centred
 * copy so that the expected numbers can be worked out by hand. The tests build on each other:
 * window size and centre feed the fit scale, the fit scale feeds the zoom and lens zoom, and the
 * zoom sets the tile size. The last test covers looking up a shape by its id, including the error
 * for an unknown one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "stages/overscan/gate_definitions.h"

namespace velotone {
namespace {

TextureDesc desc(std::size_t width, std::size_t height) {
    TextureDesc d;
    d.width = width;
    d.height = height;
    return d;
}

// Counts from 1, so row(5) is index 4 of the table. Returns a reference into the table itself,
// which the address comparisons in the shape look-up test rely on.
const OverscanBundleDefinition& row(std::size_t number) { return gate_definitions().at(number - 1); }

states::OverscanSettings with_scale(float value) {
    states::OverscanSettings overscan;
    overscan.scale.value = value;
    return overscan;
}

states::OverscanSettings with_lens_zoom(float value) {
    states::OverscanSettings overscan;
    overscan.lens_zoom.value = value;
    return overscan;
}

// Row 2's window moved to the middle of the image, so that only the fit counts.
OverscanBundleDefinition centred() {
    // A copy, as the table is const. The original window spans 620 to 3490 with its middle at
    // 2055; moving it left by 7 puts the middle at 2048, half of 4096. Vertically 50 to 2204 is
    // already centred on 1127.
    OverscanBundleDefinition d = row(2);
    d.geometry.top_left = {613, 50};
    d.geometry.bottom_left = {613, 2204};
    d.geometry.top_right = {3483, 50};
    d.geometry.bottom_right = {3483, 2204};
    return d;
}

TEST(GateGeometry, WindowSizeAndCentre) {
    EXPECT_FLOAT_EQ(row(1).geometry.window_size()(0), 2860.0f);
    EXPECT_FLOAT_EQ(row(1).geometry.window_size()(1), 2154.0f);
    // The centre is a fraction of the image size: (780 + 3640) / 2 = 2210, and 2210 / 4096 =
    // 0.5395508.
    EXPECT_FLOAT_EQ(row(1).geometry.window_center()(0), 0.5395508f);
    EXPECT_FLOAT_EQ(row(1).geometry.window_center()(1), 0.5f);
    EXPECT_FLOAT_EQ(row(7).geometry.window_size()(0), 7210.0f);
    EXPECT_FLOAT_EQ(row(7).geometry.window_size()(1), 2700.0f);
    EXPECT_FLOAT_EQ(row(7).geometry.window_center()(0), 0.4994048f);
    EXPECT_FLOAT_EQ(row(7).geometry.window_center()(1), 0.4985755f);
}

TEST(GateGeometry, FitScaleGrowsWithTheWindowsDistanceFromTheCentre) {
    // The window width equals Q's, so the plain fit is 1 and the rest comes from the offset: the
    // centre lies 0.0395508 off the middle, and 1 plus the square root of that is 1.1988738.
    EXPECT_FLOAT_EQ(row(1).fit_scale(desc(1920, 1080), desc(2860, 2154)), 1.1988738f);
    // A centred window: off = 1, so the result is the plain fit, Q.w / wx here.
    EXPECT_FLOAT_EQ(centred().fit_scale(desc(1920, 1080), desc(2870, 2154)), 1.0f);
    EXPECT_FLOAT_EQ(centred().fit_scale(desc(1920, 1080), desc(5740, 2154)), 2.0f);
}

TEST(GateGeometry, ZoomScaleMapsTheScaleSettingOntoOneToFit) {
    const OverscanBundleDefinition d = centred();
    const TextureDesc p = desc(1920, 1080), q = desc(5740, 2154);
    // With a fit of 2 the setting moves linearly from 1 to 2, so 50 gives 1 + 0.5 * (2 - 1) = 1.5.
    EXPECT_FLOAT_EQ(d.zoom_scale(with_scale(0), p, q), 1.0f);
    EXPECT_FLOAT_EQ(d.zoom_scale(with_scale(50), p, q), 1.5f);
    EXPECT_FLOAT_EQ(d.zoom_scale(with_scale(100), p, q), 2.0f);
}

TEST(GateGeometry, LensZoomScaleIsOneAtTheMaximumAndTheSmallerRatioAtTheMinimum) {
    const OverscanBundleDefinition d = centred();
    const TextureDesc p = desc(1920, 1080);
    const TextureDesc r_two = desc(5740, 2154), r_half = desc(1435, 2154);
    // The expectations below hold only for these two ratios, so the test stops here if the fit
    // itself has changed.
    ASSERT_FLOAT_EQ(d.fit_scale(p, r_two), 2.0f);
    ASSERT_FLOAT_EQ(d.fit_scale(p, r_half), 0.5f);
    // A ratio of 2 is turned over to 1 / 2, while 0.5 is taken as it is; both therefore start from
    // 0.5. Halfway up to 1 is then 0.75.
    EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(0), p, r_two), 0.5f);
    EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(0), p, r_half), 0.5f);
    EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(100), p, r_two), 1.0f);
    EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(50), p, r_two), 0.75f);
    // r <= 0 (a zero-width Q) and r not a number (zero-sized P) give 1 for every setting.
    for (const float setting : {0.0f, 50.0f, 100.0f}) {
        EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(setting), p, desc(0, 2154)), 1.0f);
        EXPECT_FLOAT_EQ(d.lens_zoom_scale(with_lens_zoom(setting), desc(0, 0), r_two), 1.0f);
    }
}

TEST(GateGeometry, TileDescKeepsTheScanAspect) {
    TextureDesc scan = desc(4096, 2254);
    // Values set on the scan alone, to show that the result takes its format, flags and label from
    // the scan and not from the target.
    scan.pixel_format = TextureDesc::PixelFormat::rgba8uint;
    scan.mem_flags = 8;
    scan.label = "gate scan";
    const TextureDesc target = desc(1920, 1080);

    // With the last argument true the target's height is kept: 1080 * 4096 / 2254 = 1962.57, cut
    // to 1962. With false the width is kept and the height becomes 1920 * 2254 / 4096 = 1056.56,
    // cut to 1056.
    const TextureDesc strip = row(5).tile_desc(with_scale(0), target, scan, true);
    EXPECT_EQ(strip.width, 1962u);
    EXPECT_EQ(strip.height, 1080u);
    EXPECT_EQ(strip.pixel_format, TextureDesc::PixelFormat::rgba8uint);
    EXPECT_EQ(strip.mem_flags, 8u);
    EXPECT_EQ(strip.label, "gate scan");

    const TextureDesc plain = row(5).tile_desc(with_scale(0), target, scan, false);
    EXPECT_EQ(plain.width, 1920u);
    EXPECT_EQ(plain.height, 1056u);
    EXPECT_EQ(plain.label, "gate scan");
    // At full scale the zoom is fit_scale = 1.4271777 * 1.0413399.
    const TextureDesc zoomed = row(5).tile_desc(with_scale(100), target, scan, false);
    // The factor is 1.4861771, so the width is 2853.46. The height follows from unrounded values,
    // 1056.5625 * 1.4861771 = 1570.24; starting from the cut width 2853 would give 1569.
    EXPECT_EQ(zoomed.width, 2853u);
    EXPECT_EQ(zoomed.height, 1570u);
}

TEST(GateGeometry, TileDescOfEmptyDescriptionsIsEmpty) {
    const TextureDesc target = desc(1920, 1080);
    // A scan without height has no aspect to keep; the width must come out as 0 and not as the
    // result of a division by zero.
    EXPECT_EQ(row(5).tile_desc(with_scale(0), target, desc(4096, 0), true).width, 0u);
    const TextureDesc empty = row(5).tile_desc(with_scale(100), desc(0, 0), desc(0, 0), false);
    EXPECT_EQ(empty.width, 0u);
    EXPECT_EQ(empty.height, 0u);
}

TEST(FindShape, MatchesShapeIdsByteForByte) {
    // Compares addresses: the look-up returns the element of the definition, not a copy.
    EXPECT_EQ(&row(3).find_shape("film_gate_neat_Sharp"), &row(3).shapes[1]);
    for (std::size_t s = 0; s < 4; ++s) {
        EXPECT_EQ(&row(1).find_shape(row(1).shapes[s].state.id), &row(1).shapes[s]);
    }
    // Caught by hand because the message text is checked as well; it ends in a colon and a space
    // with nothing after them.
    try {
        row(3).find_shape("film_gate_neat_sharp");
        FAIL() << "no shape of row 3 has that id";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Velotone error: Gate film_gate_neat_sharp not found: ");
    }
    // Perforation variants are never searched.
    EXPECT_THROW(row(1).find_shape("film_perforations_super_8mm_133"), std::runtime_error);
    EXPECT_THROW(row(1).find_shape(""), std::runtime_error);
}

}  // namespace
}  // namespace velotone
