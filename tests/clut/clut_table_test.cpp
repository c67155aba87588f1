// Identities, inputs and conversions of the CLut family, against the plain
// reference code of lut_reference.h.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "clut/clut_identity.h"
#include "clut/clut_input.h"
#include "clut/clut_transform.h"
#include "lut_reference.h"
#include "support/gpu_fixture.h"
#include "support/half_float.h"

namespace velotone {
namespace {

using testing::Colour;
using Format = TextureDesc::PixelFormat;
using Type = CLut::Type;

// A smooth, non-linear colour transform whose channels all differ.
Colour curved(double r, double g, double b) {
    // For inputs from 0 to 1 the results stay within 0 to 1: black gives (0.2, 0, 0) and white
    // (0.9, 0.8, 1.0). Each output mixes the inputs differently, so swapped axes or channels in a
    // table show up as wrong values. Green must not be negative because of the square root.
    return {0.2 + 0.6 * r * r + 0.1 * g, 0.5 * std::sqrt(g) + 0.3 * b, 0.25 * (r + g) + 0.5 * b * b * b, 1.0};
}

// Tolerance for values stored in a texture of the format.
float tolerance(Format format) { return format == Format::rgba16float ? 1e-3f : 2e-5f; }

// The colour each texel of a table texture addresses, by layout: a 3D-shaped
// texel (x, y, z) addresses (x, y, z) / (size - 1); a square pixel (x, y)
// red x % n, green y % n, blue (y / n) * level + x / n, over n - 1.
Colour addressed(const TextureHolder& t, bool square, std::size_t x, std::size_t y, std::size_t z) {
    // A side of one texel would divide by zero, so its only texel addresses 0; the 1 x 1 x 1
    // identity relies on this.
    const auto coordinate = [](std::size_t i, std::size_t n) { return n > 1 ? double(i) / double(n - 1) : 0.0; };
    if (!square)
        return {coordinate(x, t.get_width()), coordinate(y, t.get_height()), coordinate(z, t.get_depth()), 1.0};
    // The width is level cubed, so the cube root gives the level back: 512 gives 8 and 125 gives
    // 5. Rounding matters because a root that lands just under the whole number would otherwise be
    // cut to the level below.
    const auto level = std::size_t(std::lround(std::cbrt(double(t.get_width()))));
    const std::size_t n = level * level;
    // With width 512, level is 8 and n is 64. Pixel (70, 130) then has red 70 % 64 = 6, green 130
    // % 64 = 2 and blue (130 / 64) * 8 + 70 / 64 = 17, each divided by 63.
    return {coordinate(x % n, n), coordinate(y % n, n), coordinate((y / n) * level + x / n, n), 1.0};
}

// Passes when every texel equals expected(addressed colour) within the
// format's tolerance.
::testing::AssertionResult table_matches(const std::shared_ptr<TextureHolder>& texture, bool square,
                                         const std::function<Colour(const Colour&)>& expected) {
    const std::vector<float> values = testing::texture_floats(texture);
    const std::size_t w = texture->get_width(), h = texture->get_height(), d = texture->get_depth();
    // The limit follows the format the texture really has, so a table stored in half floats gets
    // the wider one without the caller choosing it.
    const float limit = tolerance(texture->get_pixel_format());
    for (std::size_t z = 0; z < d; ++z)
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) {
                const Colour want = expected(addressed(*texture, square, x, y, z));
                for (int c = 0; c < 4; ++c) {
                    // Texels lie with x fastest, then y, then z, four floats each. In a 9 x 9 x 9
                    // table, texel (1, 2, 3) is number (3 * 9 + 2) * 9 + 1 = 262, and its red is
                    // float 1048.
                    const float got = values[4 * ((z * h + y) * w + x) + c];
                    // The comparison is written as "not within the limit" so that a NaN fails;
                    // testing for "greater than the limit" would let it pass. Alpha is compared
                    // too, so every expected function has to supply it.
                    if (!(std::fabs(got - float(want[c])) <= limit))
                        return ::testing::AssertionFailure() << "texel (" << x << ", " << y << ", " << z << ") channel "
                                                             << c << ": " << got << ", expected " << want[c];
                }
            }
    // A texture with a zero side gets here without one comparison, which is why the tests check
    // the dimensions as well.
    return ::testing::AssertionSuccess();
}

Colour identity(const Colour& c) { return c; }

// GoogleTest builds a new fixture object for each test, so no test sees a queue used by another.
class CLutTableTest : public ::testing::Test {
protected:
    // As a base class member it is built before, and destroyed after, the members of
    // CLutConversionTest, whose constructor already makes textures with it.
    testing::GpuQueue queue;
};

struct IdentityCase {
    std::string name;
    // A factory rather than a finished table, because the queue exists only once the fixture does.
    std::function<std::shared_ptr<CLut>(const void*)> make;
    std::size_t width, height, depth;
    Format format;
    TextureDesc::Type texture_type;
    // What get_lut_type() answers, kept apart from the texture's type because the two can differ:
    // the 1D identity of size 1 has an i1D texture and still reports lut_3d.
    Type reported;
    bool square;
};

// The square sizes follow from the level, the whole part of the size's square root, with sides of
// level cubed: 64 gives level 8 and 512 pixels, 33 gives level 5 and 125 pixels. Values are
// checked against the colours the texels address, so the same test covers both layouts.
TEST_F(CLutTableTest, IdentitiesHaveTheirSizesFormatsAndValues) {
    const std::vector<IdentityCase> cases = {
        {"1D 16", [](const void* q) { return std::make_shared<CLut1DIdentity>(q, 16); }, 16, 16, 16,
         Format::rgba16float, TextureDesc::Type::i3D, Type::lut_3d, false},
        {"1D 1", [](const void* q) { return std::make_shared<CLut1DIdentity>(q, 1); }, 1, 1, 1, Format::rgba32float,
         TextureDesc::Type::i1D, Type::lut_3d, false},
        {"2D 64", [](const void* q) { return std::make_shared<CLut2DIdentity>(q, 64); }, 512, 512, 1,
         Format::rgba32float, TextureDesc::Type::i2D, Type::lut_2d, true},
        {"2D 33", [](const void* q) { return std::make_shared<CLut2DIdentity>(q, 33); }, 125, 125, 1,
         Format::rgba32float, TextureDesc::Type::i2D, Type::lut_2d, true},
        {"2D 16 half",
         [](const void* q) {
             return std::make_shared<CLut2DIdentity>(q, CLut::Options{16, Format::rgba16float});
         },
         64, 64, 1, Format::rgba16float, TextureDesc::Type::i2D, Type::lut_2d, true},
        {"3D 17", [](const void* q) { return std::make_shared<CLut3DIdentity>(q, 17); }, 17, 17, 17,
         Format::rgba16float, TextureDesc::Type::i3D, Type::lut_3d, false},
        {"3D 9 float",
         [](const void* q) {
             return std::make_shared<CLut3DIdentity>(q, CLut::Options{9, Format::rgba32float});
         },
         9, 9, 9, Format::rgba32float, TextureDesc::Type::i3D, Type::lut_3d, false},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lut = c.make(queue);
        const auto& texture = lut->get_texture();
        // Fatal, since the lines below dereference the texture.
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->get_width(), c.width);
        EXPECT_EQ(texture->get_height(), c.height);
        EXPECT_EQ(texture->get_depth(), c.depth);
        EXPECT_EQ(texture->get_pixel_format(), c.format);
        EXPECT_EQ(texture->get_type(), c.texture_type);
        EXPECT_EQ(lut->get_lut_type(), c.reported);
        EXPECT_EQ(lut->get_channels(), 4u);
        EXPECT_TRUE(table_matches(texture, c.square, identity));
    }
    EXPECT_EQ(CLut2DIdentity(queue, 64).get_level(), 8u);
    EXPECT_EQ(CLut2DIdentity(queue, 33).get_level(), 5u);
    // The requested size is reported unchanged, although level 5 leaves only 5 * 5 = 25 entries
    // per axis in the texture. Code that needs the real grid has to go by the level or the width.
    EXPECT_EQ(CLut2DIdentity(queue, 33).get_lut_size(), 33u);
}

// The size is the square of the width's cube root: 512 gives 8 * 8 = 64, and 64 gives 4 * 4 = 16.
// Loads report failure through the returned Error, which tests true when something went wrong,
// hence ASSERT_FALSE for a load that must succeed.
TEST_F(CLutTableTest, SquareInputTakesItsSizeFromTheWidth) {
    CLutSquareInput square(queue);
    EXPECT_EQ(square.get_channels(), 0u);
    EXPECT_EQ(square.get_lut_size(), 0u);
    ASSERT_FALSE(square.load_from_data(testing::square_pixels(8, curved), 512, 512));
    EXPECT_EQ(square.get_lut_size(), 64u);
    EXPECT_EQ(square.get_lut_type(), Type::lut_2d);
    EXPECT_EQ(square.get_channels(), 4u);
    // The pointer form reaches the sized load as well.
    const auto small = testing::square_pixels(4, curved);
    ASSERT_FALSE(square.load_from_data(static_cast<const void*>(small.data()), 64, 64));
    EXPECT_EQ(square.get_lut_size(), 16u);
    // A failed load keeps the size.
    EXPECT_TRUE(square.load_from_image(std::vector<uint8_t>{1, 2, 3}));
    // An image of 64 x 64 pixels needs 64 * 64 * 4 = 16384 floats, so eight are refused.
    EXPECT_TRUE(square.load_from_data(std::vector<float>(8), 64, 64));
    EXPECT_EQ(square.get_lut_size(), 16u);
}

TEST_F(CLutTableTest, CubeInputHoldsItsEntriesAndRefusesShortData) {
    CLutCubeInput cube(queue);
    // Two entries per axis make 2 * 2 * 2 = 8 texels of four floats.
    std::vector<float> entries(32);
    // Multiples of 1/32 below 1 are exact in binary floating point, so the values read back can be
    // compared for equality instead of within a tolerance.
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = float(i) / 32.0f;
    ASSERT_FALSE(cube.load_from_data(entries, 2));
    EXPECT_EQ(cube.get_lut_size(), 2u);
    EXPECT_EQ(cube.get_lut_type(), Type::lut_3d);
    const auto& texture = cube.get_texture();
    EXPECT_EQ(texture->get_type(), TextureDesc::Type::i3D);
    EXPECT_EQ(texture->get_width() * texture->get_height() * texture->get_depth(), 8u);
    EXPECT_EQ(testing::texture_floats(texture), entries);

    // One float short of the 32 needed; the check after it makes sure the refused load left the
    // earlier entries in place.
    const Error shorter = cube.load_from_data(std::vector<float>(31), 2);
    EXPECT_EQ(shorter.code(), 603);
    EXPECT_EQ(testing::texture_floats(cube.get_texture()), entries);
    // The cube of 2^40 is 2^120, which wraps to 0 in 64 bits. A count computed without an overflow
    // check would therefore find 32 floats to be enough.
    EXPECT_EQ(cube.load_from_data(entries, std::size_t(1) << 40).code(), 603);
    // The size-only loads of a plain texture input are not supported.
    TextureInput plain(queue, Format::rgba32float);
    EXPECT_EQ(plain.load_from_data(entries, 2).code(), 300);
}

// A source table of each layout made from `curved`, and how the conversion
// kernels look it up: curves (1D) tables per channel along the grey axis.
struct Source {
    // Also the key into the conversion test's map of cases, so the names must match in both
    // places.
    std::string name;
    std::shared_ptr<CLut> lut;
    std::function<Colour(const Colour&)> look_up;
};

struct ConversionCase {
    Type to;
    // Entries per axis asked for; 0 takes over the size of the source.
    uint64_t size;
    const char* kernel;
    std::size_t width, height, depth;
    Format format;
};

class CLutConversionTest : public CLutTableTest {
protected:
    // A square number, 3 * 3, so that a square of level 3 (27 x 27 pixels) holds exactly the same
    // 9 entries per axis as the cube. That lets the 3D and 2D sources share one reference lookup.
    static constexpr int source_size = 9;

    CLutConversionTest() {
        cube_entries = testing::cube_entries(source_size, curved);
        auto cube = std::make_shared<CLutCubeInput>(queue);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_FALSE(cube->load_from_data(cube_entries, source_size));
        auto square = std::make_shared<CLutSquareInput>(queue);
        EXPECT_FALSE(square->load_from_data(testing::square_pixels(3, curved), 27, 27));
        // A curves table: the cube's grey-axis curves, made by the 3D to 1D kernel.
        auto curves = std::make_shared<CLutTransform>(queue, *cube, Type::lut_1d, 0, StreamSpace{}, 0);
        // The reference looks tables up in the entries they hold.
        curve_entries = testing::texture_floats(curves->get_texture());
        // The inner lambda captures the table by value, since it is stored in sources and called
        // long after this parameter is gone.
        const auto tetrahedral_in = [](const testing::ReferenceTable& table) {
            return [table](const Colour& c) { return testing::reference_tetrahedral(table, c[0], c[1], c[2]); };
        };
        const auto tetrahedral = tetrahedral_in(testing::table_of(cube_entries, source_size));
        const auto curve_table = tetrahedral_in(testing::table_of(curve_entries, source_size));
        // Each channel is read at the grey point of its own input: for (0.2, 0.5, 0.8) red comes
        // from the entry at (0.2, 0.2, 0.2), green from (0.5, 0.5, 0.5) and blue from (0.8, 0.8,
        // 0.8).
        const auto grey_curves = [curve_table](const Colour& c) {
            return Colour{curve_table({c[0], c[0], c[0], 1})[0], curve_table({c[1], c[1], c[1], 1})[1],
                          curve_table({c[2], c[2], c[2], 1})[2], 1.0};
        };
        sources = {{"3D", cube, tetrahedral}, {"2D", square, tetrahedral}, {"1D", curves, grey_curves}};
    }

    std::vector<float> cube_entries;
    std::vector<float> curve_entries;
    std::vector<Source> sources;
};

TEST_F(CLutConversionTest, EveryLayoutPairRunsItsKernelIntoATargetOfItsSize) {
    // Per source layout: target type, size, kernel and target texture.
    const std::map<std::string, std::vector<ConversionCase>> cases = {
        {"3D",
         {{Type::lut_3d, 0, "kernel_resample3DLut_to_3DLut", 9, 9, 9, Format::rgba16float},
          {Type::lut_3d, 5, "kernel_resample3DLut_to_3DLut", 5, 5, 5, Format::rgba16float},
          {Type::lut_2d, 16, "kernel_convert3DLut_to_2DLut", 64, 64, 1, Format::rgba32float},
          {Type::lut_1d, 13, "kernel_convert3DLut_to_1DLut", 13, 13, 13, Format::rgba16float},
          {Type::hald, 0, "kernel_resample3DLut_to_3DLut", 9, 9, 9, Format::rgba16float}}},
        {"2D",
         {{Type::lut_3d, 0, "kernel_convert2DLut_to_3DLut", 9, 9, 9, Format::rgba16float},
          {Type::lut_2d, 0, "kernel_resample2DLut_to_2DLut", 27, 27, 1, Format::rgba32float},
          {Type::lut_2d, 16, "kernel_resample2DLut_to_2DLut", 64, 64, 1, Format::rgba32float},
          {Type::lut_1d, 7, "kernel_convert2DLut_to_1DLut", 7, 7, 7, Format::rgba16float},
          {Type::hald, 0, "kernel_resample2DLut_to_2DLut", 27, 27, 1, Format::rgba32float}}},
        {"1D",
         {{Type::lut_3d, 0, "kernel_convert1DLut_to_3DLut", 9, 9, 9, Format::rgba16float},
          {Type::lut_2d, 16, "kernel_convert1DLut_to_2DLut", 64, 64, 1, Format::rgba32float},
          {Type::lut_1d, 5, "kernel_resample3DLut_to_3DLut", 5, 5, 5, Format::rgba16float},
          {Type::hald, 0, "kernel_resample3DLut_to_3DLut", 9, 9, 9, Format::rgba16float}}},
    };
    for (const Source& source : sources) {
        // The lookup with at() throws for a source without cases, so a new source cannot be
        // skipped silently.
        for (const ConversionCase& c : cases.at(source.name)) {
            SCOPED_TRACE(source.name + " to type " + std::to_string(int(c.to)) + " size " + std::to_string(c.size));
            CLutTransform transform(queue, *source.lut, c.to, c.size, StreamSpace{}, 1);
            EXPECT_EQ(transform.get_kernel_name(), c.kernel);
            EXPECT_EQ(transform.get_lut_type(), c.to);
            // The curves source was itself made with size 0 from the cube, so it too passes on 9.
            EXPECT_EQ(transform.get_lut_size(), c.size ? c.size : source.lut->get_lut_size());
            const auto& texture = transform.get_texture();
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->get_width(), c.width);
            EXPECT_EQ(texture->get_height(), c.height);
            EXPECT_EQ(texture->get_depth(), c.depth);
            EXPECT_EQ(texture->get_pixel_format(), c.format);
            // The layout follows the kernel and not the target type: a Hald target comes out as a
            // 27 x 27 square from the 2D source but as a 9 x 9 x 9 table from the 3D one.
            const bool square = std::string(c.kernel).find("to_2DLut") != std::string::npos;
            // A 1D target made from a 3D or 2D source keeps only the source's grey axis, one curve
            // per channel. The 1D source's look_up already reads that way, so it needs no
            // wrapping.
            const bool curves_target = c.to == Type::lut_1d && source.name != "1D";
            const auto& look_up = source.look_up;
            EXPECT_TRUE(table_matches(texture, square, [&](const Colour& at) {
                if (!curves_target) return look_up(at);
                return Colour{look_up({at[0], at[0], at[0], 1})[0], look_up({at[1], at[1], at[1], 1})[1],
                              look_up({at[2], at[2], at[2], 1})[2], 1.0};
            }));
        }
    }
}

// Level 8 gives the square 64 entries per axis, and size 0 gives the target as many. Its texels
// fall on the source's grid points, so the result is compared with curved itself and not with an
// interpolated reference.
TEST_F(CLutConversionTest, SquareOf512BecomesA64CubeThatKeepsTheTable) {
    CLutSquareInput square(queue);
    ASSERT_FALSE(square.load_from_data(testing::square_pixels(8, curved), 512, 512));
    const StreamSpace space = [] {
        StreamSpace s;
        s.id = "aces_cct_ap1";
        return s;
    }();
    CLutTransform transform(queue, square, Type::lut_3d, 0, space, 2);
    EXPECT_EQ(transform.get_kernel_name(), "kernel_convert2DLut_to_3DLut");
    EXPECT_EQ(transform.get_space().id, "aces_cct_ap1");
    EXPECT_EQ(transform.get_direction(), 2);
    const auto& texture = transform.get_texture();
    EXPECT_EQ(texture->get_width(), 64u);
    EXPECT_EQ(texture->get_height(), 64u);
    EXPECT_EQ(texture->get_depth(), 64u);
    EXPECT_EQ(texture->get_pixel_format(), Format::rgba16float);
    // Same entries per axis: every entry is the square's own.
    EXPECT_TRUE(table_matches(texture, false, [](const Colour& c) { return curved(c[0], c[1], c[2]); }));
}

// A Hald table of level 2: an 8 x 8 image whose pixels in raster order are
// the 4^3 entries.
class HaldTable : public CLutTable {
public:
    // The size is given separately from the side, so a test can build a table whose claimed size
    // does not fit its pixels.
    HaldTable(const void* queue, const std::vector<float>& pixels, std::size_t side, uint64_t size, Format format)
        : CLutTable(size) {
        TextureDesc desc;
        desc.width = desc.height = side;
        desc.pixel_format = format;
        std::vector<uint16_t> halves(pixels.size());
        // Converted whatever the format is; the half values are used only when the texture is to
        // be rgba16float.
        kernels::float_to_half_row(pixels.data(), halves.data(), halves.size());
        texture_ = desc.make(queue, format == Format::rgba16float ? static_cast<const void*>(halves.data())
                                                                  : static_cast<const void*>(pixels.data()));
    }
    Type get_lut_type() const override { return Type::hald; }
};

TEST_F(CLutTableTest, HaldTablesBecome3DTablesWhenWholeAndFloat) {
    // 4 * 4 * 4 = 64 entries fill the 8 x 8 image exactly.
    const std::vector<float> entries = testing::cube_entries(4, curved);
    const HaldTable hald(queue, entries, 8, 4, Format::rgba32float);
    CLutHaldTo3DTransform filled(queue, hald);
    EXPECT_EQ(filled.get_lut_size(), 4u);
    EXPECT_EQ(testing::texture_floats(filled.get_texture()), entries);

    CLutTransform converted(queue, hald, Type::lut_2d, 0, StreamSpace{}, 0);
    // The kernel is the one for 3D sources, so the Hald table is treated as a 3D table on its way
    // to the square. Size 0 keeps 4 entries per axis, which is level 2 and a width of 8.
    EXPECT_EQ(converted.get_kernel_name(), "kernel_convert3DLut_to_2DLut");
    EXPECT_EQ(converted.get_texture()->get_width(), 8u);

    // A Hald target from a Hald source has no conversion.
    try {
        // Constructors report failure by throwing the Error that the loads return, so the line
        // after this one is reached only if nothing was thrown.
        CLutTransform none(queue, hald, Type::hald, 0, StreamSpace{}, 0);
        ADD_FAILURE() << "converted a Hald table into a Hald table";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), 300);
    }
    // Too few pixels for the size, or half floats: 603.
    for (const HaldTable& bad :
         {HaldTable(queue, entries, 8, 5, Format::rgba32float), HaldTable(queue, entries, 8, 4, Format::rgba16float)}) {
        try {
            // Size 5 would need 125 pixels where the image has 64; the second table has the right
            // number of pixels and is refused for its format alone.
            CLutHaldTo3DTransform refused(queue, bad);
            ADD_FAILURE() << "filled a 3D table from a Hald table it does not fit";
        } catch (const Error& error) {
            EXPECT_EQ(error.code(), 603);
        }
    }
}

// An input that was never loaded has no texture to read. Its code, 400, differs from the 300 of an
// unsupported conversion and the 603 of data that does not fit, so callers can tell the three
// apart.
TEST_F(CLutTableTest, ConvertingATableWithoutTextureIsRefused) {
    CLutSquareInput empty(queue);
    try {
        CLutTransform transform(queue, empty, Type::lut_3d, 0, StreamSpace{}, 0);
        ADD_FAILURE() << "converted a table without a texture";
    } catch (const Error& error) {
        EXPECT_EQ(error.code(), 400);
    }
}

}  // namespace
}  // namespace velotone
