#include "ofx/finite_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using PF = TextureDesc::PixelFormat;

// Every channel that is not a finite number becomes one in the texture's
// own precision: +inf its largest finite value (a blown highlight stays the
// brightest value; it was a black dot), -inf its lowest, NaN 0. Finite
// values stay as they are, in the rows with such values and the rows
// without.
TEST(FiniteSource, InfinitiesBecomeTheLargestValuesOfThePrecisionAndNaNZero) {
    GpuQueue queue;
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        PF format;
        float largest;
    } precisions[] = {{PF::rgba32float, std::numeric_limits<float>::max()}, {PF::rgba16float, 65504.0f}};
    for (const auto& precision : precisions) {
        SCOPED_TRACE(precision.format == PF::rgba16float ? "half floats" : "floats");
        Image source = Image::pattern(5, 3);
        const float row[] = {inf, -inf, std::nanf(""), 0.5f, -inf, 2.0f, inf, -std::nanf("")};
        for (int i = 0; i < 8; ++i) source.at(std::size_t(1 + i / 4), 1, i % 4) = row[i];
        Image expected = testing::as_stored(source, precision.format);
        const float made[] = {
            precision.largest, -precision.largest, 0.0f, 0.5f, -precision.largest, 2.0f, precision.largest, 0.0f};
        for (int i = 0; i < 8; ++i) expected.at(std::size_t(1 + i / 4), 1, i % 4) = made[i];

        const auto texture = testing::upload(queue, source, precision.format);
        FiniteSource(queue).apply(texture);
        const Image result = testing::download(texture);
        for (std::size_t i = 0; i < result.pixels.size(); ++i)
            EXPECT_EQ(result.pixels[i], expected.pixels[i]) << "value " << i;
    }
}

}  // namespace
}  // namespace velotone
