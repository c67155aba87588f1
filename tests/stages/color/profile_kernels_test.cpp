// The profile caches and the stages that apply profile and print tables.
#include <gtest/gtest.h>

#include <cmath>

#include "clut/profile_luts.h"
#include "gpu/cpu/device.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "stages/color/bound_value.h"
#include "stages/color/camera_profile.h"
#include "stages/color/film_print.h"
#include "stages/color/film_print_arguments.h"
#include "stages/color/film_profile.h"
#include "stages/color/film_profile_arguments.h"
#include "stages/color/profile_cache.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using velotone::testing::bound;
using velotone::testing::Image;
using velotone::testing::ProfileKind;
using velotone::testing::ProfilePacketWriter;
using velotone::testing::RecordingEncoder;
using velotone::testing::square_table_png;

// Tables of 16 entries a side: variant 0 is the identity, variant k scales
// every entry by 1 - 0.05 k.
constexpr int level = 4;

// Holds a temporary folder, a queue and helpers that write profile files and look them up. The
// profile caches are reached through instance(), so their entries outlive a single test. Clearing
// them before and after each test stops one test from being handed a profile that another one
// loaded, and releases the entries while the queue and folder still exist.
class ProfileKernels : public ::testing::Test {
protected:
    void SetUp() override { clear_caches(); }
    void TearDown() override { clear_caches(); }
    static void clear_caches() {
        impl::camera_profile_cache::instance().clear();
        impl::film_profile_cache::instance().clear();
    }

    // A film profile file with the given table variants, one per payload.
    std::string film_file(const std::string& name, std::initializer_list<int> variants) const {
        ProfilePacketWriter writer(ProfileKind::film);
        writer.attribute("nsid", name);
        // The order of the variants is the order of the tables in the profile: {0, 4, 2} puts the
        // identity in slot 0, a scale of 0.8 in slot 1 and 0.9 in slot 2.
        for (int v : variants) writer.payload(square_table_png(level, v));
        return writer.write(dir.file(name + ".mlut"));
    }
    // A camera profile carries a single table, so one variant is enough.
    std::string camera_file(const std::string& name, int variant) const {
        return ProfilePacketWriter(ProfileKind::camera)
            .payload(square_table_png(level, variant))
            .write(dir.file(name + ".clut"));
    }
    // A profile reference to a file of the temporary folder.
    states::CLutFile reference(const std::string& path) const {
        states::CLutFile file;
        // The reference stores the path relative to the storage folder, so the folder's length is
        // cut from the front. The path must therefore lie inside dir, as the paths from film_file
        // and camera_file do.
        file.set("stock", path.substr(dir.path().string().size()));
        file.set_storage_dir_path(dir.path().string());
        file.set_cache_dir_path(dir.file("cache"));
        // Set by hand, since nothing in this helper looks for the file on disk.
        file.is_exist = true;
        return file;
    }

    // Looks up the cache directly, without a kernel, so a test can vary the queue and the stream
    // space by themselves. A null result means the profile could not be loaded.
    std::shared_ptr<FilmProfile> film(const void* queue, const std::string& path, const StreamSpace& space = {}) {
        return impl::film_profile_cache::instance().get_or_load(queue, path, dir.file("cache"),
                                                                platform::profile_payload_key(), space, 2);
    }
    std::shared_ptr<CameraProfile> camera(const void* queue, const std::string& path) {
        return impl::camera_profile_cache::instance().get_or_load(queue, path, dir.file("cache"),
                                                                  platform::profile_payload_key(), StreamSpace{}, 2);
    }

    // Processes the input into a blank texture of the same size and reads that back. Both textures
    // belong to the fixture's queue, so the kernel should be built on that queue too.
    Image run(Kernel& kernel, const Image& input) {
        auto source = velotone::testing::upload(queue, input);
        auto destination = velotone::testing::blank(queue, input.width, input.height);
        kernel.process(source, destination);
        return velotone::testing::download(destination);
    }

    velotone::testing::TempDir dir;
    velotone::testing::GpuQueue queue;
};

// Eleven grey pixels from 0 to 1 in steps of 0.1, with alpha fixed at 1; pixel 3 is 0.3 in red,
// green and blue.
Image grey_ramp() {
    return Image::from(11, 1, [](std::size_t x, std::size_t, int c) { return c == 3 ? 1.0f : float(x) / 10.0f; });
}

// Entries are compared by pointer: the same pointer means the cache was hit, another one means a
// separate entry. Holding the first profile throughout keeps its address from being reused, which
// would make the inequalities meaningless.
TEST_F(ProfileKernels, CachesKeepOneEntryPerFileSpaceAndQueue) {
    const std::string path = film_file("vision", {0, 1, 2});
    velotone::testing::GpuQueue other;
    const auto first = film(queue, path);
    ASSERT_TRUE(first);
    EXPECT_EQ(film(queue, path), first);
    EXPECT_NE(film(other, path), first);
    // One space differs from the default in its id only and the other in its type only, so each
    // field is shown to be part of the key by itself.
    StreamSpace renamed, camera_type;
    renamed.id = "rec_2020_g22";
    camera_type.type = StreamSpace::camera_type;
    EXPECT_NE(film(queue, path, renamed), first);
    EXPECT_NE(film(queue, path, camera_type), first);

    const std::string clut = camera_file("alexa", 0);
    const auto camera_first = camera(queue, clut);
    ASSERT_TRUE(camera_first);
    EXPECT_EQ(camera(queue, clut), camera_first);
    EXPECT_NE(camera(other, clut), camera_first);
}

// Clearing drops the cache's own reference and nothing else. A kernel goes on with the profile it
// holds until set_state looks it up again, even when the settings are unchanged. The variable
// before keeps the old profile alive, so the new one cannot land at the same address.
TEST_F(ProfileKernels, ClearMakesTheNextLookUpReadTheFileAgain) {
    const std::string path = film_file("vision", {0, 1, 2});
    State state;
    state.film.profile = reference(path);
    FilmProfileKernel kernel(queue, state, nullptr, nullptr);
    const auto before = kernel.get_profile();
    ASSERT_TRUE(before);
    impl::film_profile_cache::instance().clear();
    EXPECT_EQ(kernel.get_profile(), before);  // a kernel keeps what it holds
    kernel.set_state(state);
    EXPECT_TRUE(kernel.get_profile());
    EXPECT_NE(kernel.get_profile(), before);
}

// A profile that cannot be read or built is never kept: once the file is
// good, the next look-up loads it. The camera cache does as the film cache.
TEST_F(ProfileKernels, FailuresAreNeverCached) {
    EXPECT_FALSE(film(queue, ""));
    EXPECT_FALSE(film(queue, dir.file("missing.mlut")));

    const std::string mlut = dir.file("damaged.mlut");
    ProfilePacketWriter(ProfileKind::film).payload_text("bm90IGEgcGljdHVyZQ==").write(mlut);
    EXPECT_FALSE(film(queue, mlut));
    const std::string clut = dir.file("damaged.clut");
    // Sixty-four equal bytes do not form a picture, so the payload is read but no table can be
    // built from it.
    ProfilePacketWriter(ProfileKind::camera).payload(std::vector<uint8_t>(64, 7)).write(clut);
    EXPECT_FALSE(camera(queue, clut));

    // The good files take the names of the damaged ones and the caches are not cleared in between,
    // so a remembered failure would come back here instead of a profile.
    ProfilePacketWriter(ProfileKind::film).payload(square_table_png(level, 0)).write(mlut);
    ProfilePacketWriter(ProfileKind::camera).payload(square_table_png(level, 0)).write(clut);
    // One table is enough for a film profile to load; whether the stage applies it is a separate
    // matter, settled by the stage itself.
    EXPECT_TRUE(film(queue, mlut));
    EXPECT_TRUE(camera(queue, clut));
}

TEST_F(ProfileKernels, FilmAndPrintStocksOfOneFileShareAnEntry) {
    State state;
    // Both stocks get the same reference, so the two kernels ask for the same file on the same
    // queue and should end up with one shared profile.
    state.film.profile = state.print_options.print_media.profile = reference(film_file("stock", {0, 1, 2}));
    FilmProfileKernel negative(queue, state, nullptr, nullptr);
    FilmPrintProfileKernel paper(queue, state, nullptr, nullptr);
    // Checked first because two null profiles would also compare equal.
    ASSERT_TRUE(negative.get_profile());
    EXPECT_EQ(negative.get_profile(), paper.get_profile());
}

// Film and paper are given the same profile, iso and compression settings, so a difference between
// the two recordings comes from the kernels. The paper must bind compression as false although its
// own setting is on.
TEST_F(ProfileKernels, FilmProfileBindsItsTablesTheIsoTermAndNoCompressionForThePaper) {
    State state;
    state.film.profile = state.print_options.print_media.profile = reference(film_file("stock", {0, 1, 2}));
    state.film.iso_index = state.print_options.print_media.iso_index = 0.5f;
    state.film.compression_enabled = state.print_options.print_media.compression_enabled = true;
    state.film.compression_impact.value = 40;
    state.film.compensate_paper = true;
    FilmProfileKernel negative(queue, state, nullptr, nullptr);
    FilmPrintProfileKernel paper(queue, state, nullptr, nullptr);
    RecordingEncoder film, print;
    negative.setup(film);
    paper.setup(print);
    namespace fp = args::film_profile;
    // Slot order matters here: table n of the profile has to arrive at texture argument n, since
    // the shader tells the tables apart by position.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(bound(film, fp::tables[std::size_t(slot)]), negative.get_profile()->get_clut(slot)->get_texture());
    EXPECT_FLOAT_EQ(bound(film, fp::impact), 1.0f);
    EXPECT_FLOAT_EQ(bound(film, fp::iso), 0.5f);
    EXPECT_FLOAT_EQ(bound(film, fp::iso_weight), 0.60653066f);  // exp(-0.5)
    EXPECT_TRUE(bound(film, fp::compression));
    EXPECT_FLOAT_EQ(bound(film, fp::compression_impact), 0.4f);
    EXPECT_TRUE(bound(film, fp::compensate_paper));
    EXPECT_FALSE(bound(print, fp::compression));

    // At iso 0 the weight is exp(0), which is exactly 1, so this is compared without a tolerance.
    state.film.iso_index = 0.0f;
    negative.set_state(state);
    RecordingEncoder zero;
    negative.setup(zero);
    EXPECT_EQ(bound(zero, fp::iso_weight), 1.0f);
}

// The three tables scale by different amounts, so the brightness of the output tells how they were
// used. Each case changes one thing against a plain stock.
TEST_F(ProfileKernels, StocksApplyTheirTablesAndPassThePictureWithoutAllThree) {
    const Image ramp = grey_ramp();
    State state;
    state.film.profile = reference(film_file("stock", {0, 4, 2}));  // identity, 0.8, 0.9
    // Compression starts switched off so that the plain case shows the first table alone.
    state.film.compression_enabled = false;
    const auto through = [&](const std::function<void(states::FilmProfile&)>& set) {
        // Works on a copy, so that one case's change does not leak into the next.
        State s = state;
        set(s.film);
        FilmProfileKernel kernel(queue, s, nullptr, nullptr);
        return run(kernel, ramp);
    };
    const auto expect_scaled = [&](const Image& out, double scale, const char* what) {
        SCOPED_TRACE(what);
        // Checking green alone is enough, because the ramp is grey and each table scales all its
        // entries alike. The tolerance leaves room for the rounding of stored table entries and
        // interpolation.
        for (std::size_t x = 0; x < ramp.width; ++x) EXPECT_NEAR(out.at(x, 0, 1), ramp.at(x, 0, 1) * scale, 2e-3) << x;
    };
    expect_scaled(through([](auto&) {}), 1.0, "the stock");
    expect_scaled(through([](auto& f) { f.compensate_paper = true; }), 0.9, "compensated for the paper");
    // Half compression gives 0.9, the midpoint of the first two tables: 0.5 x 1.0 + 0.5 x 0.8.
    expect_scaled(through([](auto& f) {
                      f.compression_enabled = true;
                      f.compression_impact.value = 50;
                  }),
                  0.9, "half compressed");
    // A push of one stop doubles the light.
    expect_scaled(through([](auto& f) { f.iso_index = 1.0f; }), std::pow(2.0, 1.0 / 2.2), "pushed");

    // Both tables scale by 0.9, so applying either would darken the ramp. The profile itself
    // loads, yet with only two tables the picture has to come through unchanged, hence the zero
    // tolerance.
    state.film.profile = reference(film_file("two_tables", {2, 2}));
    FilmProfileKernel incomplete(queue, state, nullptr, nullptr);
    ASSERT_TRUE(incomplete.get_profile());
    EXPECT_TRUE(velotone::testing::images_near(ramp, run(incomplete, ramp), 0.0f));
}

// Without a profile the stage copies the picture exactly. With variant 4 it scales by 1 - 0.05 x 4
// = 0.8, so an input of 0.5 comes out near 0.4.
TEST_F(ProfileKernels, CameraProfileMapsThroughItsTableOrPassesThePicture) {
    const Image ramp = grey_ramp();
    State state;
    CameraProfileKernel without(queue, state, nullptr, nullptr);
    EXPECT_FALSE(without.get_profile());
    EXPECT_TRUE(velotone::testing::images_near(ramp, run(without, ramp), 0.0f));

    state.input.camera.profile = reference(camera_file("log", 4));
    CameraProfileKernel with(queue, state, nullptr, nullptr);
    ASSERT_TRUE(with.get_profile());
    const Image out = run(with, ramp);
    for (std::size_t x = 0; x < ramp.width; ++x) EXPECT_NEAR(out.at(x, 0, 0), 0.8f * ramp.at(x, 0, 0), 2e-3f);
}

// Strength is 0 when nothing is corrected and 1 as soon as the range limiter is on. Between those,
// small corrections fade the print in: an exposure of 0.003 gives log(1.5), about 0.41, and so
// does a mapped contrast of 0.001. The sign does not matter, and larger corrections stop at 1.
TEST(PrintStrength, FollowsTheCorrectionsAndTheRangeLimiter) {
    struct Case {
        float exposure, contrast, density;
        bool limiter;
        float strength;
    };
    const Case cases[] = {
        {0, 0, 0, false, 0.0f},
        {0, 0, 0, true, 1.0f},
        {-0.003f, 0, 0, false, std::log(1.5f)},
        {0, 0.1f, 0, false, std::log(1.5f)},  // 0.1 maps to 0.001
        {0, 0, -1, false, 1.0f},
        {2, 40, 80, true, 1.0f},
    };
    for (const Case& c : cases) {
        states::Print print;
        print.exposure = c.exposure;
        print.tonal_contrast.value = c.contrast;
        print.color_density.value = c.density;
        print.print_film_emulation = c.limiter;
        EXPECT_NEAR(print_strength(print), c.strength, 1e-5f)
            << c.exposure << " " << c.contrast << " " << c.density << " " << c.limiter;
    }
}

// Prints through a new kernel for each call, starting from default settings that the caller edits.
// Its results serve as the reference for tests that reuse or skip steps on a kernel of their own.
class FilmPrint : public ::testing::Test {
protected:
    Image print(const std::function<void(states::Print&)>& set, const Image& input) {
        State state;
        set(state.print_options);
        FilmPrintKernel kernel(queue, state, nullptr, nullptr);
        kernel.set_state(state);
        auto source = velotone::testing::upload(queue, input);
        auto destination = velotone::testing::blank(queue, input.width, input.height);
        kernel.process(source, destination);
        return velotone::testing::download(destination);
    }
    velotone::testing::GpuQueue queue;
};

// Two recordings are needed because the settings are split: the profile's setup binds what the
// table is rendered from, while the kernel's setup binds the finished table and the strength.
TEST_F(FilmPrint, BindsItsTableSettingsAndStrength) {
    State state;
    auto& p = state.print_options;
    p.exposure = 0.5f;
    p.print_film_emulation = true;
    p.tonal_contrast.value = 25;
    p.print_density = 3.0f;
    p.color_density.value = -50;
    p.print_model = 7;
    FilmPrintKernel kernel(queue, state, nullptr, nullptr);
    RecordingEncoder table, apply;
    kernel.get_profile()->setup(table);
    kernel.setup(apply);
    namespace lut = args::film_print::lut;
    namespace print = args::film_print::print;
    EXPECT_FLOAT_EQ(bound(table, lut::exposure), 0.5f);
    EXPECT_TRUE(bound(table, lut::film_emulation));
    // Contrast and colour density are divided by 100, so 25 gives 0.25 and -50 gives -0.5;
    // exposure, print density and the model number are bound as stored.
    EXPECT_FLOAT_EQ(bound(table, lut::contrast), 0.25f);
    EXPECT_FLOAT_EQ(bound(table, lut::print_density), 3.0f);
    EXPECT_FLOAT_EQ(bound(table, lut::color_density), -0.5f);
    EXPECT_EQ(bound(table, lut::print_model), 7);
    EXPECT_EQ(bound(apply, print::table), kernel.get_profile()->get_print_table()->get_texture());
    // The range limiter is on, which puts the strength at exactly 1.
    EXPECT_EQ(bound(apply, print::strength), 1.0f);
}

TEST_F(FilmPrint, NeutralSettingsLeaveThePictureAndAFreshKernelBuildsItsTable) {
    const Image ramp = grey_ramp();
    // Default settings give strength 0, so the table must leave no trace at all and the tolerance
    // is zero.
    EXPECT_TRUE(velotone::testing::images_near(ramp, print([](auto&) {}, ramp), 0.0f));

    // Without set_state the first run still renders the table.
    State state;
    state.print_options.exposure = 1.0f;
    FilmPrintKernel fresh(queue, state, nullptr, nullptr);
    auto source = velotone::testing::upload(queue, ramp);
    auto destination = velotone::testing::blank(queue, ramp.width, 1);
    // Runs straight after construction; the reference print calls set_state first, and both ways
    // have to give the same picture.
    fresh.process(source, destination);
    EXPECT_TRUE(velotone::testing::images_near(print([](auto& p) { p.exposure = 1.0f; }, ramp),
                                               velotone::testing::download(destination), 1e-6f));
}

// A stage that is handed new settings prints with a table rendered for them.
TEST_F(FilmPrint, PrintsWithTheTableOfItsLatestSettings) {
    const Image ramp = grey_ramp();
    State state;
    state.print_options.exposure = 1.0f;
    FilmPrintKernel kernel(queue, state, nullptr, nullptr);
    kernel.set_state(state);
    auto source = velotone::testing::upload(queue, ramp);
    auto destination = velotone::testing::blank(queue, ramp.width, 1);
    kernel.process(source, destination);
    // The second exposure is the opposite of the first and both runs write to the same
    // destination. A table left over from the first run would show as a picture one stop brighter
    // instead of one stop darker.
    state.print_options.exposure = -1.0f;
    kernel.set_state(state);
    kernel.process(source, destination);
    EXPECT_TRUE(velotone::testing::images_near(print([](auto& p) { p.exposure = -1.0f; }, ramp),
                                               velotone::testing::download(destination), 1e-6f));
}

// A kernel with settings rendered before takes the stored table and renders
// none; a stored table is never written again when its kernel moves on.
TEST_F(FilmPrint, TakesTheStoredTableOfSettingsRenderedBefore) {
    const Image ramp = grey_ramp();
    State state;
    // No other test in these files prints with this exposure, so the first kernel has a table of
    // its own to render.
    state.print_options.exposure = 0.8125f;
    state.print_options.color_density.value = 30;
    FilmPrintKernel first(queue, state, nullptr, nullptr);
    auto source = velotone::testing::upload(queue, ramp);
    auto destination = velotone::testing::blank(queue, ramp.width, 1);
    first.process(source, destination);
    const auto table = first.get_profile()->get_print_table();
    const Image printed = velotone::testing::download(destination);

    FilmPrintKernel second(queue, state, nullptr, nullptr);
    // The stored table is already there after construction, before the second kernel has processed
    // anything.
    EXPECT_EQ(second.get_profile()->get_print_table(), table);
    const auto dispatches = [&] { return cpu::queue_from_handle(queue)->dispatch_count(); };
    const uint64_t before = dispatches();
    second.process(source, destination);
    // Rendering a table would add a dispatch of its own, so a count of one proves that the stored
    // table was used.
    EXPECT_EQ(dispatches() - before, 1u);  // the print alone

    // Moves the first kernel to other settings while the second still holds the old table. Had the
    // new table been rendered into the same texture, the second kernel's print below would no
    // longer match the earlier picture exactly.
    state.print_options.exposure = -0.8125f;
    first.set_state(state);
    first.process(source, destination);
    EXPECT_NE(first.get_profile()->get_print_table(), table);
    second.process(source, destination);
    EXPECT_TRUE(velotone::testing::images_near(printed, velotone::testing::download(destination), 0.0f));
}

// The print's characteristic curve: straight through middle grey, soft
// toward the paper white and black under the range limiter, exposure in
// stops and colour density in the dyes.
TEST_F(FilmPrint, FollowsACharacteristicCurveInDensity) {
    // Middle grey, 18% of the light, encoded with a 2.2 power: about 0.46.
    const float grey = std::pow(0.18f, 1.0f / 2.2f);
    // Four pixels in a row: middle grey, white, black and a warm colour. The checks below address
    // them by x from 0 to 3.
    const Image patches = Image::from(4, 1, [&](std::size_t x, std::size_t, int c) {
        const float values[4][3] = {{grey, grey, grey}, {1, 1, 1}, {0, 0, 0}, {0.7f, 0.4f, 0.2f}};
        return c == 3 ? 1.0f : values[x][c];
    });
    const Image limited = print([](auto& p) { p.print_film_emulation = true; }, patches);
    EXPECT_NEAR(limited.at(0, 0, 1), grey, 0.01f);
    // The limiter must hold white below full, but not by much: between 0.85 and 0.97.
    EXPECT_LT(limited.at(1, 0, 1), 0.97f);
    EXPECT_GT(limited.at(1, 0, 1), 0.85f);
    EXPECT_GT(limited.at(2, 0, 1), 0.0f);  // the paper's black: 10^-4 of white
    // Encoded with the 2.2 power, 10^-4 is about 0.015, which lies inside these bounds.
    EXPECT_LT(limited.at(2, 0, 1), 0.03f);
    const Image shallow = print(
        [](auto& p) {
            p.print_film_emulation = true;
            p.print_density = 2.0f;
        },
        patches);
    // A lower print density gives a weaker black. By the definition of density, 2 passes 10^-2 of
    // the light, about 0.12 when encoded, so black has to come out lighter than before.
    EXPECT_GT(shallow.at(2, 0, 1), limited.at(2, 0, 1));

    const Image brighter = print([](auto& p) { p.exposure = 1.0f; }, patches);
    // Decoded back to light, one stop takes 0.18 to 0.36, a ratio of 2.
    EXPECT_NEAR(std::pow(brighter.at(0, 0, 1), 2.2f) / 0.18f, 2.0f, 0.05f);

    const Image denser = print([](auto& p) { p.color_density.value = 50; }, patches);
    // Compares the distance between red and blue in the colour patch, which is 0.7 - 0.2 = 0.5 in
    // the input; more colour density must widen it.
    EXPECT_GT(denser.at(3, 0, 0) - denser.at(3, 0, 2), patches.at(3, 0, 0) - patches.at(3, 0, 2));
}

}  // namespace
}  // namespace velotone
