/*
 * Checks how a kernel is found in a library file, turned into a pipeline and cached, and how work
 * is sized and run through it. Pipelines are cached by queue and kernel name, so a test that must
 * reach the library file needs a fresh queue or a kernel name that never built successfully.
 * Library failures are told apart by the text of the exception. Checks that could hang or crash
 * run under a time limit, with a lambda that returns true only for the expected refusal. The last
 * tests cover how an extent is split into threadgroups.
 */
#include "gpu/function.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "gpu/cpu/device.h"
#include "gpu/device/pipeline.h"
#include "gpu/test_kernels/probe_kernels_arguments.h"
#include "support/gpu_fixture.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::kernel_library;

// Path supplied by the build; this library holds the probe kernels that the main one does not.
const std::string test_library = VELOTONE_TEST_KERNEL_LIBRARY;

// Looks up the cached pipeline under the cache's own mutex. The key is the queue and the kernel
// name; the library path plays no part. The returned pointer shares ownership, so it stays valid
// after the lock is released.
std::shared_ptr<cpu::ComputePipelineState> pipeline_of(const void* queue, const std::string& name) {
    std::lock_guard lock(device::pipeline_cache_mutex);
    return device::pipeline_cache()[queue][name].state;
}

TEST(Function, SecondFunctionOfAPairReusesThePipelineWithoutReadingTheLibrary) {
    auto queue = cpu::Device::system_default().new_command_queue();
    testing::TempDir dir;
    const std::string copy = dir.file("copy.metallib");
    std::filesystem::copy_file(kernel_library(), copy);

    const Function first(queue.get(), "kernel_velotone_pass", false, copy);
    const auto state = pipeline_of(queue.get(), "kernel_velotone_pass");
    // With the file gone, the next two constructions can succeed only from the cache.
    std::filesystem::remove(copy);
    const Function second(queue.get(), "kernel_velotone_pass", false, copy);
    const Function other_path(queue.get(), "kernel_velotone_pass", false, dir.file("missing.metallib"));
    EXPECT_EQ(pipeline_of(queue.get(), "kernel_velotone_pass"), state);
    // Arguments are known without the library, and each function still reports the path it was
    // given, even one that does not exist.
    EXPECT_EQ(second.get_arguments().size(), 2u);
    EXPECT_EQ(other_path.get_library_path(), dir.file("missing.metallib"));

    // Another queue builds its own pipeline, so it reads the (now missing) file.
    auto other_queue = cpu::Device::system_default().new_command_queue();
    EXPECT_THROW(Function(other_queue.get(), "kernel_velotone_pass", false, copy), std::runtime_error);
}

TEST(Function, ReflectsTheArgumentsOfTheKernel) {
    GpuQueue queue;
    const Function pass(queue, "kernel_velotone_pass", false, kernel_library());
    ASSERT_EQ(pass.get_arguments().size(), 2u);
    EXPECT_EQ(pass.get_arguments()[0].name, "source");
    EXPECT_EQ(pass.get_arguments()[1].index, 1);
    EXPECT_EQ(pass.get_arguments()[1].type, "2");
    EXPECT_EQ(pass.get_name(), "kernel_velotone_pass");
}

TEST(Function, FindsAKernelRegisteredOnlyBehindThePrefix) {
    GpuQueue queue;
    const Function fill(queue, "kernel_prefixed_fill", true, test_library);
    auto texture = testing::blank(queue, 3, 2);
    fill.execute([&](CommandEncoder& encoder) {
        // The block binds the texture and returns the extent to cover, here one thread for each of
        // the 3 x 2 texels.
        encoder.set(texture, args::probe_kernels::prefixed_fill::destination);
        return CommandEncoder::Size{3, 2, 1};
    });
    EXPECT_TRUE(testing::images_near(testing::Image(3, 2, 0.25f), testing::download(texture), 0.0f));
}

TEST(Function, ReportsLibraryAndKernelFailuresWithTheirTexts) {
    GpuQueue queue;
    testing::TempDir dir;
    const std::string not_a_library = dir.write("broken.metallib", "not a shared object");
    // Only the start of the message is compared, because the text after the last colon depends on
    // the cause reported for the library.
    struct Case {
        std::string kernel, path, expected_start;
    } cases[] = {
        {"kernel_nowhere", test_library,
         "Velotone error: New kernel kernel_nowhere cannot be created from library " + test_library},
        // Names no Function builds elsewhere, so no cached pipeline hides the library.
        {"kernel_never_cached", dir.file("absent.metallib"),
         "Velotone error: New library " + dir.file("absent.metallib") +
             " cannot be created for kernel kernel_never_cached: "},
        {"kernel_never_cached", not_a_library,
         "Velotone error: New library " + not_a_library + " cannot be created for kernel kernel_never_cached: "},
    };
    for (const Case& c : cases) {
        try {
            Function(queue, c.kernel, false, c.path);
            // Reached only when no exception was thrown; without it a construction that succeeds
            // would pass unnoticed.
            ADD_FAILURE() << c.kernel << " from " << c.path << " did not fail";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the message begins with the expected text.
            EXPECT_EQ(std::string(e.what()).rfind(c.expected_start, 0), 0u) << e.what();
        }
    }
    // A FIFO in the library's place is refused at once, not waited on.
    const std::string fifo = dir.file("pipe.metallib");
    // Opening a FIFO for reading normally blocks until a writer appears. None ever does here, so
    // the time limit turns a wait into a failure.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(testing::finishes_within(10, [&] {
        try {
            Function(queue, "kernel_never_cached", false, fifo);
        } catch (const std::runtime_error& e) {
            return std::string(e.what()).ends_with(": The file could not be opened: it is no regular file");
        }
        return false;
    }));
}

// Whether the library at `path` is refused before it is loaded, as a
// damaged bundle, in a child process: a crash in the loader fails the check
// without ending the run.
::testing::AssertionResult refused_as_damaged(GpuQueue& queue, const std::string& path) {
    return testing::finishes_within(60, [&] {
        try {
            Function(queue, "kernel_never_cached", false, path);
        } catch (const std::runtime_error& e) {
            // The whole message is compared, so a refusal for another reason, such as an error
            // from the loader, does not count as a match.
            return std::string(e.what()) == "Velotone error: New library " + path +
                                                " cannot be created for kernel kernel_never_cached: The plug-in "
                                                "bundle is damaged: its kernel library " +
                                                path +
                                                " is not the file the plug-in was built with (its SHA-256 differs); "
                                                "install the plug-in again";
        }
        return false;
    });
}

// A kernel library of full length, damaged anywhere, is checked against the
// digest the build recorded before the loader maps it: 64 bytes
// overwritten (in the header, the program headers, the code, the tables
// near the end) or a 4 KB block zeroed ended the process in the loader.
TEST(Function, ADamagedLibraryIsRefusedAsADamagedBundle) {
    GpuQueue queue;
    testing::TempDir dir;
    const std::string whole = testing::read_file(kernel_library());
    // The offsets below need room: with more than 64 KB, the blocks at 4096, at a third and near
    // the end all lie inside the file.
    ASSERT_GT(whole.size(), 64u * 1024);
    // Block offsets are rounded down to a multiple of 4096: for 100000 bytes, a third is 33333,
    // which becomes 32768. The last entry flips one bit of the middle byte, the smallest damage
    // possible.
    const struct {
        std::size_t offset, length;
        char fill;
    } damages[] = {
        {0, 64, '\x5a'},
        {64, 64, '\x5a'},
        {whole.size() / 4, 64, '\x5a'},
        {whole.size() / 2, 64, '\x5a'},
        {whole.size() - 64, 64, '\x5a'},
        {4096, 4096, 0},
        {whole.size() / 3 / 4096 * 4096, 4096, 0},
        {(whole.size() - 4096) / 4096 * 4096, 4096, 0},
        {whole.size() / 2, 1, char(whole[whole.size() / 2] ^ 1)},
    };
    for (const auto& damage : damages) {
        std::string bytes = whole;
        // As many bytes go in as come out, so the length stays right and only the contents can
        // give the damage away.
        bytes.replace(damage.offset, damage.length, damage.length, damage.fill);
        // The length is part of the name because two entries share the middle offset and would
        // otherwise write the same file.
        const std::string path = dir.write(
            "damaged-" + std::to_string(damage.offset) + "-" + std::to_string(damage.length) + ".metallib", bytes);
        EXPECT_TRUE(refused_as_damaged(queue, path)) << damage.length << " bytes at " << damage.offset;
    }
    // A whole file of another build (the test program itself) is no library
    // this program was built with.
    EXPECT_TRUE(refused_as_damaged(queue, dir.write("other.metallib", testing::read_file("/proc/self/exe"))));
}

// A kernel library cut short, as an interrupted copy leaves it, is refused
// with the text a missing one gets, before the loader maps it: mapped, the
// pages past its end would end the process.
TEST(Function, ALibraryCutShortIsRefusedBeforeItIsLoaded) {
    GpuQueue queue;
    testing::TempDir dir;
    const std::string whole = testing::read_file(kernel_library());
    // The cuts leave an empty file, the four magic bytes of an ELF file, one byte less than its
    // 64-byte header, the bare header, one page, half the file, and all but the last byte.
    const std::size_t cut_at[] = {0, 4, 63, 64, 4096, whole.size() / 2, whole.size() - 1};
    for (const std::size_t size : cut_at) {
        const std::string path = dir.write("cut-" + std::to_string(size) + ".metallib", whole.substr(0, size));
        EXPECT_TRUE(testing::finishes_within(60,
                                             [&] {
                                                 try {
                                                     Function(queue, "kernel_never_cached", false, path);
                                                 } catch (const std::runtime_error& e) {
                                                     return std::string(e.what()).starts_with(
                                                         "Velotone error: New library " + path +
                                                         " cannot be created for kernel kernel_never_cached: ");
                                                 }
                                                 // A library that loads in spite of the cut throws
                                                 // nothing and ends here, which fails the check.
                                                 return false;
                                             }))
            << size << " of " << whole.size() << " bytes";
    }
}

TEST(Function, EmptyBlocks) {
    GpuQueue queue;
    const Function pass(queue, "kernel_velotone_pass", false, kernel_library());
    // This form needs the block to learn the extent, so an empty one throws when called. The next
    // form is given the size beforehand and accepts an empty block.
    EXPECT_THROW(pass.execute(std::function<CommandEncoder::Size(CommandEncoder&)>()), std::bad_function_call);
    EXPECT_NO_THROW(pass.execute(pass.ask_compute_size(4, 4, 1), std::function<void(CommandEncoder&)>()));
}

TEST(Function, WaitFlagIsExchanged) {
    GpuQueue queue;
    Function pass(queue, "kernel_velotone_pass", false, kernel_library());
    // The setter returns the previous value: false from construction, then true from the call
    // before.
    EXPECT_FALSE(pass.set_wait_completed(true));
    EXPECT_TRUE(pass.get_wait_completed());
    EXPECT_TRUE(pass.set_wait_completed(false));
}

TEST(Function, SizesFollowTheDeviceLimits) {
    GpuQueue queue;
    const Function pass(queue, "kernel_velotone_pass", false, kernel_library());
    EXPECT_EQ(pass.get_texture_size_limit(TextureDesc::Type::i3D).depth, 2048u);
    EXPECT_EQ(pass.get_texture_size_limit(TextureDesc::Type::i2D).width, 16384u);
    EXPECT_EQ(pass.get_max_threads_per_threadgroup(), 1024u);
    // A group of 32 x 32 uses all 1024 threads allowed. The grid counts groups, rounded up: 1920 /
    // 32 = 60, and 1080 / 32 = 33.75 becomes 34.
    const CommandEncoder::ComputeSize size = pass.ask_compute_size(1920, 1080, 1);
    EXPECT_EQ(size.threads.width, 32u);
    EXPECT_EQ(size.threads.height, 32u);
    EXPECT_EQ(size.grid.width, 60u);
    EXPECT_EQ(size.grid.height, 34u);
    EXPECT_EQ(size.groups, 60u * 34u);
    // An empty extent gives no groups at all; it is not rounded up to one.
    EXPECT_EQ(pass.ask_compute_size(0, 10, 1).grid.width, 0u);
}

// The generic rule of the abstract binder, with a chosen thread limit.
class FixedLimitEncoder : public CommandEncoder {
public:
    // The limit stands in for a device's, so the sizing rule can be tried with values of the
    // test's choosing.
    explicit FixedLimitEncoder(std::size_t limit) : limit_(limit) {}
    std::size_t get_max_threads_per_threadgroup() const override { return limit_; }
    // The bindings do nothing, since the sizing rule under test depends only on the limit and the
    // extent.
    void set(const std::shared_ptr<TextureHolder>&, int) override {}
    void set(const std::shared_ptr<MemoryHolder>&, int) override {}
    void set(const void*, std::size_t, int) override {}
    using CommandEncoder::set;

private:
    std::size_t limit_;
};

TEST(CommandEncoder, GenericRuleCoversTheExtentWithWholeGroups) {
    struct Case {
        // Width times height equals the limit in each case, and where a square does not fit, the
        // width is the larger: 1024 gives 64 x 16.
        std::size_t limit, tw, th;
    } cases[] = {{256, 16, 16}, {1024, 64, 16}, {2048, 64, 32}};
    for (const Case& c : cases) {
        FixedLimitEncoder encoder(c.limit);
        const CommandEncoder::ComputeSize size = encoder.ask_compute_size(100, 50, 2);
        EXPECT_EQ(size.threads.width, c.tw) << c.limit;
        EXPECT_EQ(size.threads.height, c.th) << c.limit;
        // Here the grid is measured in threads, not groups: it must be a multiple of the group
        // size and at least the extent. With groups 64 wide, a width of 100 needs 128 or more.
        EXPECT_EQ(size.grid.width % c.tw, 0u);
        EXPECT_GE(size.grid.width, 100u);
        EXPECT_EQ(size.grid.height % c.th, 0u);
        EXPECT_GE(size.grid.height, 50u);
        // Depth is not grouped, so it passes through unchanged.
        EXPECT_EQ(size.grid.depth, 2u);
    }
}

}  // namespace
}  // namespace velotone
