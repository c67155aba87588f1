/*
 * Tests the stream transform through what it binds, what its cache returns and what it does to a
 * picture. Binding tests call setup on a recording encoder and read the arguments back by slot,
 * without running a kernel. Picture tests upload a small image, run the transform and compare the
 * download with the same mapping worked out in double precision. Throughout, direction 1 goes into
 * the working encoding and uses the inverse table, direction 0 comes back out and uses the forward
 * one, and other directions change nothing. The table cache is one instance shared by the whole
 * process, so the test that counts its entries clears it first.
 */
#include "clut/stream_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "clut/clut_input.h"
#include "clut/lut_reference.h"
#include "clut/stream_tables.h"
#include "clut/stream_transform_arguments.h"
#include "gpu/cpu/device.h"
#include "gpu/texture_holder.h"
#include "support/gpu_fixture.h"
#include "support/half_float.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;

using testing::RecordingEncoder;
namespace st = args::stream_transform;

// Sets only the id and the tables. The function keeps its default, so any change to a picture
// comes from the table.
StreamSpace space_with(const char* id, const StreamSpace::TransformTable& table) {
    StreamSpace space;
    space.id = id;
    space.transform_lut = table;
    return space;
}

// The id matters as well as the tables: this exact string also turns on the is_aces_cct argument.
StreamSpace aces_cct() { return space_with("aces_cct_ap1", named_table_pair(NamedTablePair::aces_cct)); }

StreamSpace cineon_input() {
    StreamSpace space = space_with("cineon_log", named_table_pair(NamedTablePair::cineon));
    // Takes away the table for one direction only: direction 0 still finds its forward table,
    // direction 1 finds none.
    space.transform_lut.inverse = StreamSpace::TableDescriptor{false, 0, 0, nullptr};
    return space;
}

// The source and destination may be null because only setup runs. The encoder is returned by value
// and is read after the transform is gone.
RecordingEncoder bound(const void* queue, const StreamSpace& space, int32_t direction) {
    StreamTransform transform(queue, nullptr, nullptr, space, direction, 1.0f);
    RecordingEncoder encoder;
    transform.setup(encoder);
    return encoder;
}

class StreamTransformTest : public ::testing::Test {
protected:
    GpuQueue queue;
};

TEST_F(StreamTransformTest, BindsTheTableOnlyWhereTheSpaceHasOneForTheDirection) {
    struct Case {
        const char* name;
        StreamSpace space;
        int32_t direction;
        bool in_use;
        std::size_t table_width;
        const float* data;  // the table's first entry, when bound in use
    };
    // Copies of a space carry the same data pointers, so the expected pointer can be taken from
    // the local space while the case holds its own copy.
    const StreamSpace cct = aces_cct(), cineon = cineon_input();
    const std::vector<Case> cases = {
        {"ACEScct back", cct, 0, true, 65, cct.transform_lut.forward.data},
        {"ACEScct in", cct, 1, true, 65, cct.transform_lut.inverse.data},
        {"ACEScct direction 2", cct, 2, false, 1, nullptr},
        {"ACEScct direction -1", cct, -1, false, 1, nullptr},
        {"Cineon input back", cineon, 0, true, 65, cineon.transform_lut.forward.data},
        {"Cineon input in: no inverse table", cineon, 1, false, 1, nullptr},
        {"default Rec.709", StreamSpace{}, 1, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingEncoder encoder = bound(queue, c.space, c.direction);
        EXPECT_EQ(encoder.value(st::table_in_use) != 0, c.in_use);
        const auto table = encoder.texture(st::table);
        // The slot is filled even when the space has no table for the direction: a 1D texture of a
        // single zero entry takes its place, and table_in_use tells the kernel not to apply it.
        ASSERT_TRUE(table);
        EXPECT_EQ(table->get_width(), c.table_width);
        EXPECT_EQ(table->get_type(), c.table_width == 1 ? TextureDesc::Type::i1D : TextureDesc::Type::i3D);
        const std::vector<float> entries = testing::texture_floats(table);
        // Compares all 65^3 * 4 = 1098500 floats exactly. Forward and inverse data differ, so a
        // swapped direction fails here although both tables have the same size.
        if (c.data) {
            EXPECT_TRUE(std::equal(entries.begin(), entries.end(), c.data));
        } else {
            EXPECT_EQ(entries, std::vector<float>(4, 0.0f));
        }
    }
}

TEST_F(StreamTransformTest, BindsTheSpacesFunctionDirectionAndAmount) {
    StreamSpace space = aces_cct();
    space.transform_func.is_identity = false;
    space.transform_func.params_a.flag = true;
    space.transform_func.params_a.values[0] = 1.5f;
    space.transform_func.matrix_b(1, 0) = 0.25f;
    StreamTransform transform(queue, nullptr, nullptr, space, 1, 0.75f);
    RecordingEncoder encoder;
    transform.setup(encoder);
    const std::vector<uint8_t>& params_a = encoder.bytes(st::params_a);
    // One flag byte, three bytes of padding and six floats: 4 + 24 = 28.
    ASSERT_EQ(params_a.size(), 28u);
    EXPECT_EQ(params_a[0], 1);
    // The padding is bound along with the rest, so it has to be zero rather than whatever memory
    // held.
    EXPECT_EQ(std::vector<uint8_t>(params_a.begin() + 1, params_a.begin() + 4), std::vector<uint8_t>(3, 0));
    float exponent;
    std::memcpy(&exponent, params_a.data() + 4, 4);
    EXPECT_EQ(exponent, 1.5f);
    // Nothing was set in params_b, so its flag and values all arrive as zero bytes.
    EXPECT_EQ(encoder.bytes(st::params_b), std::vector<uint8_t>(44, 0));
    ASSERT_EQ(encoder.bytes(st::matrix_b).size(), 64u);
    float element;
    // Element (1, 0) at byte 4 shows that the matrix is laid out column after column; row after
    // row it would be at byte 16.
    std::memcpy(&element, encoder.bytes(st::matrix_b).data() + 4, 4);  // column 0, row 1
    EXPECT_EQ(element, 0.25f);
    int32_t direction;
    std::memcpy(&direction, encoder.bytes(st::direction).data(), 4);
    EXPECT_EQ(direction, 1);
    EXPECT_TRUE(encoder.value(st::function_in_use) != 0);
    EXPECT_TRUE(encoder.value(st::is_aces_cct) != 0);
    float amount;
    std::memcpy(&amount, encoder.bytes(st::amount).data(), 4);
    EXPECT_EQ(amount, 0.75f);

    // Only the exact id marks ACEScct.
    for (const char* id : {"aces_cct_ap1 ", "ACES_CCT_AP1", "aces_cct", ""}) {
        space.id = id;
        // Reuses the same transform, so this also checks that a new space replaces what the
        // earlier setup bound. The tables stay those of ACEScct, which leaves the id as the only
        // difference.
        transform.set_space(space);
        RecordingEncoder other;
        transform.setup(other);
        EXPECT_FALSE(other.value(st::is_aces_cct) != 0) << id;
    }
}

TEST_F(StreamTransformTest, CacheSharesATablePerQueueAndTable) {
    StreamLutCache& cache = StreamLutCache::instance();
    // Other tests in the same process may have left entries behind, and the sizes below are exact
    // counts.
    cache.clear();
    const StreamSpace cct = aces_cct();
    const auto first = StreamTransform::get_cached_lut(queue, cct, 0);
    // Compares pointers: a second request must return the same object, not an equal copy.
    EXPECT_EQ(StreamTransform::get_cached_lut(queue, cct, 0), first);
    EXPECT_EQ(first->get_lut_size(), 65u);
    // Another direction is another table; another queue another texture.
    EXPECT_NE(StreamTransform::get_cached_lut(queue, cct, 1), first);
    GpuQueue other;
    const auto elsewhere = StreamTransform::get_cached_lut(other, cct, 0);
    EXPECT_NE(elsewhere, first);
    // The second queue gets its own texture, but with the same contents.
    EXPECT_EQ(testing::texture_floats(elsewhere->get_texture()), testing::texture_floats(first->get_texture()));
    // Spaces are told apart by their tables, not by a sum of their fields.
    StreamSpace look_alike = space_with("aces_cct_ap1", named_table_pair(NamedTablePair::mrg_wg_rec709));
    EXPECT_NE(StreamTransform::get_cached_lut(queue, look_alike, 0), first);
    // The four are forward and inverse on the first queue, forward on the other queue, and the
    // look-alike's forward table.
    EXPECT_EQ(cache.size(), 4u);
    // A table that cannot be uploaded gives nothing and is not kept.
    StreamSpace three_channels = cct;
    three_channels.transform_lut.forward.channels = 3;
    EXPECT_FALSE(StreamTransform::get_cached_lut(queue, three_channels, 0));
    const RecordingEncoder encoder = bound(queue, three_channels, 0);
    EXPECT_FALSE(encoder.value(st::table_in_use) != 0);
    // Unlike a space without a table, which gets the one-entry placeholder, a table that fails to
    // upload leaves the slot empty.
    EXPECT_FALSE(encoder.texture(st::table));
    EXPECT_EQ(cache.size(), 4u);
    // The other queue ends with this test, so its entry should not stay in the shared cache.
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// A picture of working colours in 0..1 with alpha 0.5.
Image working_picture() {
    // The remainder by 17 gives 0 to 16, so colours are sixteenths that a float holds exactly,
    // both ends included. For x = 3, y = 2, green: 3 * 2 * 7 + 2 * 2 * 5 = 62, 62 % 17 = 11, 11 /
    // 16 = 0.6875. Since 17 is prime, each row of 17 pixels holds every level once in each colour
    // channel.
    return Image::from(17, 9, [](std::size_t x, std::size_t y, int c) {
        if (c == 3) return 0.5f;
        return float((x * (c + 1) * 7 + y * (3 - c) * 5) % 17) / 16.0f;
    });
}

// Downloads straight after process, so the work has to be finished when process returns.
Image run(const void* queue, const Image& picture, const StreamSpace& space, int32_t direction, float amount = 1.0f) {
    const auto destination = testing::blank(queue, picture.width, picture.height);
    StreamTransform transform(queue, testing::upload(queue, picture), destination, space, direction, amount, true);
    transform.process();
    return testing::download(destination);
}

// Applies f to red, green and blue of every pixel; alpha stays.
Image map_colours(const Image& picture, const std::function<testing::Colour(const testing::Colour&)>& f) {
    // Starting from a copy keeps the source alpha. The mapping is handed 1.0 as its fourth value,
    // and what it returns there is ignored.
    Image out = picture;
    for (std::size_t y = 0; y < picture.height; ++y)
        for (std::size_t x = 0; x < picture.width; ++x) {
            const testing::Colour c = f({picture.at(x, y, 0), picture.at(x, y, 1), picture.at(x, y, 2), 1.0});
            for (int k = 0; k < 3; ++k) out.at(x, y, k) = float(c[k]);
        }
    return out;
}

// A space other than ACEScct is its tables (here the ACEScct pair, which the
// host mode with "ACES/linear" alone gives that space), interpolated.
TEST_F(StreamTransformTest, AppliesTheTableOfTheDirection) {
    // With an id other than the ACEScct one, the kernel's is_aces_cct argument is off and the
    // table alone decides the result.
    const StreamSpace tables = space_with("aces_linear", named_table_pair(NamedTablePair::aces_cct));
    const Image picture = working_picture();
    for (const auto& [direction, table] :
         {std::pair{0, tables.transform_lut.forward}, {1, tables.transform_lut.inverse}}) {
        SCOPED_TRACE(direction);
        // The reference table keeps a reference to this vector, not a copy, so the vector must
        // live as long as the reference is used.
        const std::vector<float> entries(table.data, table.data + 65 * 65 * 65 * 4);
        const testing::ReferenceTable reference = testing::table_of(entries, 65);
        const Image expected = map_colours(picture, [&](const testing::Colour& c) {
            return testing::reference_tetrahedral(reference, c[0], c[1], c[2]);
        });
        // The expected picture is worked out in double and the tolerance covers only float
        // rounding. The unchanged pictures below are compared with a tolerance of 0.
        EXPECT_TRUE(testing::images_near(expected, run(queue, picture, tables, direction), 2e-6f));
    }
    // Other directions leave the picture as it is, for ACEScct too.
    EXPECT_TRUE(testing::images_near(picture, run(queue, picture, tables, 3), 0.0f));
    EXPECT_TRUE(testing::images_near(picture, run(queue, picture, aces_cct(), 3), 0.0f));
}

TEST_F(StreamTransformTest, KernelAppliesHalfFloatTablesAsFloatOnes) {
    // A 9^3 half-float table bound straight to the kernel, as a profile table
    // would be.
    const std::vector<float> entries = testing::cube_entries(9, [](double r, double g, double b) {
        // Each channel depends on the inputs in a different way, so swapped axes or channels would
        // show up in the result.
        return testing::Colour{0.1 + 0.8 * r * g, 0.9 * std::sqrt(b), 0.5 * (r + b * b), 1.0};
    });
    std::vector<uint16_t> halves(entries.size());
    kernels::float_to_half_row(entries.data(), halves.data(), halves.size());
    TextureDesc desc;
    desc.width = desc.height = desc.depth = 9;
    desc.type = TextureDesc::Type::i3D;
    desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
    const auto table = desc.make(queue, halves.data());
    const Image picture = working_picture();
    const auto source = testing::upload(queue, picture);
    const auto destination = testing::blank(queue, picture.width, picture.height);
    Function kernel(queue, st::kernel, true, "");
    // The callback binds the arguments and returns the grid to run, one kernel call per pixel.
    kernel.execute([&](CommandEncoder& encoder) {
        encoder.set(source, st::source);
        encoder.set(destination, st::destination);
        encoder.set(table, st::table);
        encoder.set(int32_t(0), st::direction);
        // With the table on, the function off and an amount of 1, the table lookup is the only
        // step left to compare.
        encoder.set(1u, st::table_in_use);
        encoder.set(0u, st::function_in_use);
        encoder.set(1.0f, st::amount);
        return CommandEncoder::Size{picture.width, picture.height, 1};
    });
    // The reference is built from what the texture really holds. Rounding to half floats moves an
    // entry by up to about 0.00024, far more than the 2e-6 allowed below, so the original floats
    // would not do.
    const std::vector<float> stored = testing::texture_floats(table);
    const testing::ReferenceTable reference = testing::table_of(stored, 9);
    const Image expected = map_colours(
        picture, [&](const testing::Colour& c) { return testing::reference_tetrahedral(reference, c[0], c[1], c[2]); });
    EXPECT_TRUE(testing::images_near(expected, testing::download(destination), 2e-6f));
}

TEST_F(StreamTransformTest, AppliesTheCurveAndMatricesEachWay) {
    // A curve y = 0.8 * spow(1.25 x - 0.1, 1.6) + 0.05 from working values x
    // to the space's codes y, and into the working encoding a matrix that
    // swaps red and blue and lifts green by 0.1; out of it, its inverse.
    StreamSpace space;
    space.id = "test_curve";
    // A reference into the space: changes made through it later, such as setting is_identity,
    // reach the runs that follow.
    auto& function = space.transform_func;
    function.is_identity = false;
    function.params_a.flag = true;
    // In the order the parameters take them: exponent 1.6, inner offset -0.1, inner factor 1.25,
    // outer offset 0.05, outer factor 0.8.
    const float curve[6] = {1.6f, -0.1f, 1.25f, 0.05f, 0.8f, 0.0f};
    std::copy(std::begin(curve), std::end(curve), function.params_a.values);
    function.params_b.flag = true;
    function.matrix_a.zeros();
    // The ones at (0, 2) and (2, 0) swap red and blue, and (1, 3) in the fourth column adds to
    // green.
    function.matrix_a(0, 2) = function.matrix_a(1, 1) = function.matrix_a(2, 0) = function.matrix_a(3, 3) = 1.0f;
    function.matrix_a(1, 3) = 0.1f;
    // Swapping twice restores the order, so the inverse is the same matrix with only the offset's
    // sign turned.
    function.matrix_b = function.matrix_a;
    function.matrix_b(1, 3) = -0.1f;
    // The sign is kept outside the power because pow of a negative base with a fractional exponent
    // is NaN. Such bases do occur: for x = 0 the base is -0.1, and the curve gives 0.8 * -0.0251 +
    // 0.05, about 0.03.
    const auto spow = [](double v, double e) { return v < 0 ? -std::pow(-v, e) : std::pow(v, e); };
    const auto forward = [&](double x) { return 0.8 * spow(1.25 * x - 0.1, 1.6) + 0.05; };
    const auto inverse = [&](double y) { return (spow((y - 0.05) / 0.8, 1 / 1.6) + 0.1) / 1.25; };

    const Image picture = working_picture();
    // Into the working encoding the curve's inverse, then the matrix; out of
    // it the matrix, then the curve.
    const Image into = map_colours(picture, [&](const testing::Colour& c) {
        // The 0.1 is added after the curve on this way in, and on the way out below it is
        // subtracted before the curve; the other order would give a different green.
        return testing::Colour{inverse(c[2]), inverse(c[1]) + 0.1, inverse(c[0]), 1};
    });
    const Image result = run(queue, picture, space, 1);
    EXPECT_TRUE(testing::images_near(into, result, 2e-6f));
    EXPECT_TRUE(testing::images_near(
        map_colours(picture,
                    [&](const testing::Colour& c) {
                        return testing::Colour{forward(c[2]), forward(c[1] - 0.1), forward(c[0]), 1};
                    }),
        run(queue, picture, space, 0), 2e-6f));
    // Sends the kernel's own output back, so the two directions are also checked against each
    // other and not just against the formulas.
    EXPECT_TRUE(testing::images_near(picture, run(queue, result, space, 0), 2e-6f));

    // Half the amount mixes halfway; an identity function does nothing.
    Image half = picture;
    // Every fourth float is alpha, which the amount does not mix.
    for (std::size_t i = 0; i < half.pixels.size(); ++i)
        if (i % 4 != 3) half.pixels[i] = 0.5f * (picture.pixels[i] + into.pixels[i]);
    EXPECT_TRUE(testing::images_near(half, run(queue, picture, space, 1, 0.5f), 2e-6f));
    function.is_identity = true;
    // The curve and matrices are still set, so the flag alone has to stop them, and the tolerance
    // of 0 demands an untouched picture.
    EXPECT_TRUE(testing::images_near(picture, run(queue, picture, space, 1), 0.0f));
}

// The chain leaves out a transform that reports itself an identity, so the
// report has to hold exactly where the kernel returns its source unchanged.
TEST_F(StreamTransformTest, IsAnIdentityExactlyWhereTheKernelChangesNothing) {
    StreamSpace curve;
    curve.transform_func.is_identity = false;
    curve.transform_func.params_a.flag = true;
    const float values[6] = {1.6f, -0.1f, 1.25f, 0.05f, 0.8f, 0.0f};
    std::copy(std::begin(values), std::end(values), curve.transform_func.params_a.values);
    StreamSpace flat_curve = curve;  // without an exponent the curve is not applied
    flat_curve.transform_func.params_a.values[0] = 0.0f;
    StreamSpace matrix;
    matrix.transform_func.is_identity = false;
    matrix.transform_func.params_b.flag = true;
    // Both matrices get the red offset, so each direction has something to change, whichever
    // matrix it uses.
    matrix.transform_func.matrix_a(0, 3) = matrix.transform_func.matrix_b(0, 3) = 0.25f;
    StreamSpace switched_off = matrix;
    // Keeps its matrices but declares them unused, so the report must follow the flag and not the
    // contents.
    switched_off.transform_func.is_identity = true;
    const StreamSpace cct = aces_cct();
    struct Case {
        const char* name;
        StreamSpace space;
        int32_t direction;
        bool identity;
    };
    const Case cases[] = {
        {"default Rec.709 in", StreamSpace{}, 1, true},
        {"default Rec.709 back", StreamSpace{}, 0, true},
        {"curve in", curve, 1, false},
        {"curve back", curve, 0, false},
        {"curve, direction 2", curve, 2, true},
        {"curve without exponent", flat_curve, 1, true},
        {"matrix in", matrix, 1, false},
        {"matrix back", matrix, 0, false},
        {"function switched off", switched_off, 1, true},
        {"ACEScct table in", cct, 1, false},
        {"ACEScct table back", cct, 0, false},
        {"ACEScct, direction 2", cct, 2, true},
        {"Cineon input in: no inverse table", cineon_input(), 1, true},
    };
    const Image picture = working_picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamTransform(queue, nullptr, nullptr, c.space, c.direction, 1.0f).is_identity(), c.identity);
        // Compares the pixels exactly and in both senses: a reported identity must leave every
        // float equal, and a transform that reports otherwise must change at least one.
        EXPECT_EQ(run(queue, picture, c.space, c.direction).pixels == picture.pixels, c.identity);
    }
}

}  // namespace
}  // namespace velotone
