/*
 * Loads image payloads into camera and film profiles and checks the tables that result, or the
 * error and what is left in place after it. Payloads are square PNG tables whose entries follow a
 * formula in level and variant, and the same formula gives the expected values after read-back.
 * Camera payloads travel through a written and parsed record, film payloads mostly go in directly
 * as a list. A load returns an Error that tests false on success, which is why successful loads
 * are wrapped in ASSERT_FALSE or EXPECT_FALSE.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "clut/clut_input.h"
#include "clut/profile_luts.h"
#include "lut_reference.h"
#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "support/gpu_fixture.h"
#include "support/picture_files.h"

namespace velotone {
namespace {

using testing::ProfileKind;
using testing::ProfilePacketWriter;

// What entry (r, g, b) of testing::square_table_png(level, variant) holds
// once decoded: the 16-bit code of each index, read as code / 65536.
testing::Colour payload_entry(int level, int variant, int r, int g, int b) {
    // A table of some level has level * level entries per axis. Each variant lowers the top value
    // by 5 percent, so tables of different variants cannot pass for each other. Level 2, variant
    // 1: n is 4, scale is 65535 * 0.95 / 3 = 20752.75, and index 3 gives code 62258, read as about
    // 0.95. The cast drops the fraction rather than rounding.
    const int n = level * level;
    const double scale = 65535.0 * (1.0 - 0.05 * variant) / (n - 1);
    const auto code = [scale](int i) { return double(uint16_t(i * scale)) / 65536.0; };
    return {code(r), code(g), code(b), 1.0};
}

// Passes when the 3D table holds the payload's entries (half floats).
::testing::AssertionResult holds_payload(const std::shared_ptr<CLutTransform>& table, int level, int variant) {
    // A missing table is reported as a failed assertion here, before the pointer is used below.
    if (!table) return ::testing::AssertionFailure() << "no table";
    const auto& texture = table->get_texture();
    const std::size_t n = std::size_t(level * level);
    if (texture->get_width() != n || texture->get_height() != n || texture->get_depth() != n)
        return ::testing::AssertionFailure() << "table of " << texture->get_width() << " entries, expected " << n;
    const std::vector<float> values = testing::texture_floats(texture);
    // Red runs fastest, then green, then blue. With n = 4, texel 27 is red 27 % 4 = 3, green 6 % 4
    // = 2 and blue 6 / 4 = 1.
    for (std::size_t i = 0; i < n * n * n; ++i) {
        const testing::Colour want = payload_entry(level, variant, int(i % n), int(i / n % n), int(i / n / n));
        // The comparison is negated so that a NaN in the table fails too. Half floats between 0.5
        // and 1 lie about 0.0005 apart, so 1e-3 leaves room for their rounding.
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(values[4 * i + c] - want[c]) <= 1e-3))
                return ::testing::AssertionFailure()
                       << "entry " << i << " channel " << c << ": " << values[4 * i + c] << ", expected " << want[c];
    }
    return ::testing::AssertionSuccess();
}

// An empty payload means a record with no payload at all, which a load answers differently (604)
// from a payload that is no image (400). The path matters because the 604 message quotes it.
CameraProfileMeta camera_record(const std::vector<uint8_t>& payload, const std::string& path = "/lab/camera.clut") {
    ProfilePacketWriter writer(ProfileKind::camera);
    if (!payload.empty()) writer.payload(payload);
    auto record = CameraProfileMeta::parse(writer.packet(), platform::profile_payload_key(), path);
    if (!record) throw record.error();
    return *record;
}

// Payloads are written in list order, and that order decides the slot each one fills.
FilmProfileMeta film_record(const std::vector<std::vector<uint8_t>>& payloads) {
    ProfilePacketWriter writer(ProfileKind::film);
    for (const auto& payload : payloads) writer.payload(payload);
    auto record = FilmProfileMeta::parse(writer.packet(), platform::profile_payload_key(), "/lab/film.mlut");
    if (!record) throw record.error();
    return *record;
}

const std::vector<uint8_t> undecodable{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};

// A PNG cut off after its header (signature and IHDR chunk) that declares
// width x height pixels of 8-bit RGB.
std::vector<uint8_t> png_header(uint32_t width, uint32_t height) {
    // A PNG has an 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of type, 13 of data
    // and 4 of checksum. Width therefore starts at byte 16, height at byte 20, and the chunk ends
    // at 33. Both numbers are stored high byte first: 16384 becomes 0, 0, 64, 0. The checksum
    // stays that of the 8 x 8 image.
    std::vector<uint8_t> bytes = testing::black_image(8, 8);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    bytes.resize(33);
    return bytes;
}

class ProfileLutsTest : public ::testing::Test {
protected:
    // A recognisable id, so a test can see that the profile's space reaches the table.
    ProfileLutsTest() { space.id = "rec_2020_g22"; }
    testing::GpuQueue queue;
    StreamSpace space;
};

TEST_F(ProfileLutsTest, CameraProfileConvertsItsPayloadInto3DTable) {
    CameraProfile profile(queue, space, 2);
    EXPECT_FALSE(profile.get_clut());
    ASSERT_FALSE(profile.load(camera_record(testing::square_table_png(8, 1))));
    const auto& table = profile.get_clut();
    EXPECT_TRUE(holds_payload(table, 8, 1));
    EXPECT_EQ(table->get_lut_type(), CLut::Type::lut_3d);
    // Level 8 is an image of 512 x 512 pixels and a table of 8 * 8 = 64 entries per axis.
    EXPECT_EQ(table->get_lut_size(), 64u);
    EXPECT_EQ(table->get_kernel_name(), "kernel_convert2DLut_to_3DLut");
    EXPECT_EQ(table->get_space().id, "rec_2020_g22");
    EXPECT_EQ(table->get_direction(), 2);
}

TEST_F(ProfileLutsTest, CameraProfileKeepsItsTableWhenALoadFails) {
    CameraProfile profile(queue, space, 2);
    const Error none = profile.load(camera_record({}));
    EXPECT_EQ(none.code(), 604);
    EXPECT_EQ(none.message(), "Velotone error: clut xmp file /lab/camera.clut could not be parsed");
    EXPECT_FALSE(profile.get_clut());

    ASSERT_FALSE(profile.load(camera_record(testing::square_table_png(4, 0))));
    // A copy of the pointer, which also keeps the first table alive: the comparison below then
    // proves that it is the same object and not a new one at a reused address.
    const auto first = profile.get_clut();
    EXPECT_EQ(profile.load(camera_record(undecodable)).code(), 400);
    EXPECT_EQ(profile.load(camera_record({})).code(), 604);
    EXPECT_EQ(profile.get_clut(), first);
}

// A code of 0 stands for a load without error.
struct FilmCase {
    const char* name;
    std::vector<std::vector<uint8_t>> payloads;
    int code;
    std::vector<bool> filled;  // slots 0 to 3
};

TEST_F(ProfileLutsTest, FilmProfileFillsASlotPerPayloadUpToFour) {
    const auto table = [](int variant) { return testing::square_table_png(4, variant); };
    // A fifth payload is ignored without an error. An undecodable one ends the load: the slot
    // before it stays filled, and the good payload after it is not loaded.
    const std::vector<FilmCase> cases = {
        {"no payload", {}, 0, {false, false, false, false}},
        {"two payloads", {table(0), table(1)}, 0, {true, true, false, false}},
        {"five payloads", {table(0), table(1), table(2), table(3), table(4)}, 0, {true, true, true, true}},
        {"second undecodable", {table(0), undecodable, table(2)}, 400, {true, false, false, false}},
    };
    for (const FilmCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case, so that no slot is still filled from the case before.
        FilmProfile profile(queue, space, 1);
        EXPECT_EQ(profile.load(c.payloads).code(), c.code);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(bool(profile.get_clut(slot)), c.filled[slot]) << "slot " << slot;
            if (c.filled[slot]) {
                // The variants were numbered in payload order, so passing the slot as the variant
                // also proves that each payload landed in its own slot.
                EXPECT_TRUE(holds_payload(profile.get_clut(slot), 4, slot));
            }
        }
        // Slots outside 0 to 3 give an empty pointer instead of an error.
        EXPECT_FALSE(profile.get_clut(-1));
        EXPECT_FALSE(profile.get_clut(4));
    }
}

// A payload must be a square table of level 2 to 16: level^3 pixels a side
// (8 to 4096), level^2 entries per axis (4 to 256). Anything else is
// refused by its header before it is decoded: a 16384 x 1 image was taken
// for a table of 625 entries per axis (2 GB of table), one declaring 16384 x
// 16384 decoded to 4 GB of pixels.
TEST_F(ProfileLutsTest, APayloadThatIsNoSquareTableOfASaneLevelIsRefused) {
    // Each case breaks one part of the rule: 512 is 8^3 but the other side differs, 511 is square
    // but no cube, and levels 1 and 17 (17^3 = 4913) lie just outside the range. The header-only
    // images have no pixels to decode, so they can only be refused by their declared size.
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"16384 x 1", testing::black_image(16384, 1)},
        {"512 x 1", testing::black_image(512, 1)},
        {"512 x 64", testing::black_image(512, 64)},
        {"511 x 511", testing::black_image(511, 511)},
        {"level 1", testing::black_image(1, 1)},
        {"level 17", testing::black_image(4913, 4913)},
        {"16384 x 16384", png_header(16384, 16384)},
        {"4096 x 0", png_header(4096, 0)},
        {"TIFF of 512 x 1", testing::black_image(512, 1, ".tiff")},
    };
    for (const auto& [name, payload] : refused) {
        SCOPED_TRACE(name);
        FilmProfile film(queue, space, 1);
        // The refused payload sits between two good ones: slot 0 must keep its table, and slot 2
        // must stay empty because the load stops at the error.
        const Error error = film.load({testing::square_table_png(2, 0), payload, testing::square_table_png(2, 2)});
        EXPECT_EQ(error.code(), 400);
        // An undecodable payload gives code 400 as well, so only the message shows that the size
        // check refused this one.
        EXPECT_NE(error.message().find("is no square table"), std::string::npos) << error.message();
        EXPECT_TRUE(film.get_clut(0));
        EXPECT_FALSE(film.get_clut(1));
        EXPECT_FALSE(film.get_clut(2));
        CameraProfile camera(queue, space, 2);
        EXPECT_EQ(camera.load(camera_record(payload)).code(), 400);
        EXPECT_FALSE(camera.get_clut());
    }
    // The smallest and largest sides accepted: 8 = 2^3 gives 4 entries per axis, 4096 = 16^3 gives
    // 256.
    for (const int side : {8, 4096}) {
        CLutSquareInput square(queue);
        EXPECT_FALSE(square.load_from_image(testing::black_image(side, side))) << side;
        EXPECT_EQ(square.get_lut_size(), side == 8 ? 4u : 256u);
    }
    FilmProfile film(queue, space, 1);
    EXPECT_FALSE(film.load({testing::square_table_png(2, 0), testing::square_table_png(16, 1)}));
    EXPECT_TRUE(holds_payload(film.get_clut(0), 2, 0));
    EXPECT_EQ(film.get_clut(1)->get_lut_size(), 256u);
    // A refused image leaves the table it replaced.
    CLutSquareInput square(queue);
    ASSERT_FALSE(square.load_from_image(testing::black_image(8, 8, ".tiff")));
    // Holds the accepted table, so that pointer equality after each refusal shows it was not
    // replaced, not even by an equal one.
    const auto table = square.get_texture();
    EXPECT_EQ(square.load_from_image(testing::black_image(512, 1, ".tiff")).code(), 400);
    EXPECT_EQ(square.get_texture(), table);
    EXPECT_EQ(square.get_lut_size(), 4u);
    // Bytes given by pointer meet the same check.
    const std::vector<uint8_t> row = testing::black_image(512, 1);
    EXPECT_EQ(square.load_from_image(row.data(), row.size()).code(), 400);
    EXPECT_EQ(square.get_texture(), table);
}

// A payload whose header does not read is refused as it stands, never
// decoded to learn its size: a JPEG without its end marker declaring 8000
// x 8000 pixels was decoded (2.44 GB, 3.3 s) before the square check
// refused it, and one of a square table's size cut short was taken.
TEST_F(ProfileLutsTest, APayloadWhoseHeaderDoesNotReadIsRefusedWithoutDecoding) {
    // 512 is 8^3, so by its size this image would pass as a level 8 table; only its missing end
    // can get it refused. Random pixels compress badly, so the file is mostly pixel data and
    // cutting it in half leaves the header in front whole.
    cv::Mat noise(512, 512, CV_8UC3);
    cv::randu(noise, 0, 256);
    std::vector<uint8_t> table_sized, declaring_8000;
    ASSERT_TRUE(cv::imencode(".jpg", noise, table_sized));
    // Must come before the halving below, since it is built from the complete file.
    declaring_8000 = testing::jpeg_declaring(table_sized, 8000, 8000);
    table_sized.resize(table_sized.size() / 2);
    // The last two bytes of a JPEG are its end-of-image marker, so this file lacks nothing else.
    declaring_8000.resize(declaring_8000.size() - 2);
    for (const auto& payload : {table_sized, declaring_8000}) {
        CLutSquareInput square(queue);
        const Error error = square.load_from_image(payload);
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(
            error.message(),
            "Velotone error: The table image cannot be read: its JPEG data is cut short (no end-of-image marker)");
        EXPECT_FALSE(square.get_texture());
        EXPECT_EQ(square.get_lut_size(), 0u);
    }
}

TEST_F(ProfileLutsTest, FilmProfileReadsThePayloadsOfItsRecord) {
    FilmProfile profile(queue, space, 1);
    // Two levels in one film: each slot keeps the size of its own payload.
    ASSERT_FALSE(profile.load(film_record({testing::square_table_png(8, 0), testing::square_table_png(4, 1)})));
    EXPECT_TRUE(holds_payload(profile.get_clut(0), 8, 0));
    EXPECT_TRUE(holds_payload(profile.get_clut(1), 4, 1));
    EXPECT_FALSE(profile.get_clut(2));
}

TEST_F(ProfileLutsTest, FilmProfileOfAnotherTypeStoresTablesOfThatLayout) {
    FilmProfile profile(queue, CLut::Type::lut_2d, space, 0);
    // In the square layout the texture is level^3 wide: level 4 gives 16 entries per axis and 64
    // pixels, level 3 gives 9 entries and 27 pixels.
    ASSERT_FALSE(profile.load({testing::square_table_png(4, 0), testing::square_table_png(3, 0)}));
    const auto& first = profile.get_clut(0);
    const auto& second = profile.get_clut(1);
    EXPECT_EQ(first->get_lut_type(), CLut::Type::lut_2d);
    EXPECT_EQ(first->get_kernel_name(), "kernel_resample2DLut_to_2DLut");
    EXPECT_EQ(first->get_texture()->get_width(), 64u);
    EXPECT_EQ(second->get_lut_size(), 9u);
    EXPECT_EQ(second->get_texture()->get_width(), 27u);
    EXPECT_EQ(second->get_direction(), 0);
}

}  // namespace
}  // namespace velotone
