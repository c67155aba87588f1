#include "gpu/kernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gpu/cpu/kernel_abi.h"
#include "gpu/device/dispatch_encoder.h"
#include "gpu/function.h"
#include "gpu/kernel_arguments.h"
#include "gpu/kernels/pass_kernel_arguments.h"
#include "gpu/memory_holder.h"
#include "gpu/test_kernels/probe_kernels_arguments.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using cpu::abi::BufferSlot;
using cpu::abi::TextureSlot;
using cpu::abi::ValueSlot;
using testing::GpuQueue;
namespace pk = args::probe_kernels;
constexpr int bindings = cpu::abi::max_bindings;
const std::string test_library = VELOTONE_TEST_KERNEL_LIBRARY;

// What the probe kernel saw: texture widths, buffer lengths and values by
// index, and the grid.
struct Report {
    std::vector<uint32_t> raw;
    uint32_t grid(int axis) const { return raw[axis]; }
    uint32_t texture_width(int index) const { return raw[3 + index]; }
    uint32_t buffer_length(int index) const { return raw[3 + bindings + index]; }
    uint32_t value(int index) const { return raw[3 + 2 * bindings + index]; }
};

// A kernel over the probe that binds its report at buffer index 0 and lets
// the test add more.
class ProbeKernel : public Kernel {
public:
    ProbeKernel(const void* queue, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination)
        : Kernel(queue, pk::probe::kernel, source, destination, true, test_library),
          report_(MemoryHolder::Make(queue, std::size_t(4 * (3 + 3 * bindings)))) {}

    std::function<void(CommandEncoder&)> extra;
    std::shared_ptr<TextureHolder> last_destination_seen;

    void setup(CommandEncoder& encoder) override {
        encoder.set(report_, pk::probe::report);
        if (extra) extra(encoder);
    }
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override {
        last_destination_seen = destination;
        Kernel::set_destination(destination);
    }
    CommandEncoder::Size get_encoder_size(CommandEncoder&) override { return {5, 3, 1}; }

    Report report() {
        Report r;
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(report_->get_contents(bytes));
        r.raw.resize(bytes.size() / 4);
        std::memcpy(r.raw.data(), bytes.data(), bytes.size());
        return r;
    }

private:
    std::shared_ptr<MemoryHolder> report_;
};

TEST(Kernel, BindsSourceAndDestinationByIndexAndCoversTheDestination) {
    GpuQueue queue;
    auto small = testing::blank(queue, 7, 3), large = testing::blank(queue, 40, 33);
    struct Case {
        std::shared_ptr<TextureHolder> source, destination;
        uint32_t width0, width1, grid_w, grid_h;
    } cases[] = {
        {small, large, 7, 40, 64, 64},    // destination's extent, whole 32 x 32 groups
        {nullptr, large, 40, 0, 64, 64},  // destination alone at index 0
        {small, nullptr, 7, 0, 32, 32},   // source alone: its extent
    };
    for (const Case& c : cases) {
        ProbeKernel kernel(queue, c.source, c.destination);
        kernel.process();
        const Report r = kernel.report();
        EXPECT_EQ(r.texture_width(0), c.width0);
        EXPECT_EQ(r.texture_width(1), c.width1);
        EXPECT_EQ(r.grid(0), c.grid_w);
        EXPECT_EQ(r.grid(1), c.grid_h);
        EXPECT_EQ(r.texture_width(2), 0u);
    }
}

TEST(Kernel, WithoutTexturesAsksForTheEncoderSize) {
    GpuQueue queue;
    ProbeKernel kernel(queue, nullptr, nullptr);
    kernel.process();
    EXPECT_EQ(kernel.report().grid(0), 32u);
    Kernel plain(queue, "kernel_velotone_pass", nullptr, nullptr, false, testing::kernel_library());
    try {
        plain.process();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "get_encoder_size must be defined for kernel: kernel_velotone_pass");
    }
}

TEST(Kernel, TwoTextureProcessGoesThroughTheVirtualSetters) {
    GpuQueue queue;
    auto a = testing::blank(queue, 4, 4), b = testing::blank(queue, 8, 8);
    ProbeKernel kernel(queue, nullptr, nullptr);
    kernel.process(a, b);
    EXPECT_EQ(kernel.last_destination_seen, b);
    EXPECT_EQ(kernel.get_source(), a);
    EXPECT_EQ(kernel.report().texture_width(1), 8u);
}

TEST(CommandEncoder, ValueBindersPassTheirBytesAndKernelsReadThemZeroExtended) {
    GpuQueue queue;
    ProbeKernel kernel(queue, nullptr, nullptr);
    math::float4 color{1.0f, 2.0f, 3.0f, 4.0f};
    CommandEncoder::float4x4 matrix;
    matrix.fill(0.5f);
    kernel.extra = [&](CommandEncoder& e) {
        e.set(true, ValueSlot<bool>{2});
        e.set(int16_t(-2), ValueSlot<int16_t>{3});
        e.set(int32_t(-2), ValueSlot<int32_t>{4});
        e.set(1.0f, ValueSlot<float>{5});
        e.set(color, ValueSlot<std::array<float, 4>>{6});
        e.set(matrix, ValueSlot<std::array<float, 16>>{7});
        e.set(CommandEncoder::int2{7, 9}, ValueSlot<CommandEncoder::int2>{8});
        e.set(CommandEncoder::uchar3{1, 2, 3}, ValueSlot<CommandEncoder::uchar3>{9});
        e.set(uint8_t(200), ValueSlot<uint8_t>{10});
        e.set(uint8_t(1), ValueSlot<uint8_t>{11});
        e.set(uint32_t(77), ValueSlot<uint32_t>{11});  // a second bind replaces the first
    };
    kernel.process();
    const Report r = kernel.report();
    struct Case {
        int index;
        uint32_t length, value;
    } cases[] = {
        {2, 1, 1},           {3, 2, 0xfffe}, {4, 4, 0xfffffffe}, {5, 4, 0x3f800000}, {6, 16, 0x3f800000},
        {7, 64, 0x3f000000}, {8, 8, 7},      {9, 3, 0x030201},   {10, 1, 200},       {11, 4, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.buffer_length(c.index), c.length) << c.index;
        EXPECT_EQ(r.value(c.index), c.value) << c.index;
    }
    EXPECT_EQ(r.buffer_length(12), 0u);
}

TEST(CommandEncoder, TexturesAndBuffersHaveSeparateTables) {
    GpuQueue queue;
    auto texture = testing::blank(queue, 6, 2);
    ProbeKernel kernel(queue, nullptr, nullptr);
    kernel.extra = [&](CommandEncoder& e) {
        e.set(texture, TextureSlot{2});
        e.set(int32_t(5), ValueSlot<int32_t>{2});
    };
    kernel.process();
    EXPECT_EQ(kernel.report().texture_width(2), 6u);
    EXPECT_EQ(kernel.report().value(2), 5u);
}

TEST(CommandEncoder, TransientEncoderOnlyAnswersSizes) {
    GpuQueue queue;
    const auto pipeline = device::find_or_build_pipeline(queue, args::pass_kernel::kernel, testing::kernel_library());
    device::DispatchEncoder encoder(nullptr, pipeline.state.get(), nullptr);
    EXPECT_EQ(encoder.ask_compute_size(64, 64, 1).grid.width, 2u);
    auto texture = testing::blank(queue, 2, 2);
    const auto message = [](const std::function<void()>& bind) {
        try {
            bind();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { encoder.set(texture, args::pass_kernel::source); }),
              "Unable to pass texture to null kernel");
    EXPECT_EQ(message([&] { encoder.set(MemoryHolder::Make(queue, std::size_t(4)), BufferSlot<float>{0}); }),
              "Unable to pass buffer to null kernel");
    EXPECT_EQ(message([&] { encoder.set(1.0f, ValueSlot<float>{2}); }), "Unable to pass bytes to null kernel");
}

TEST(Device, InPlaceKernelReadsASnapshotOfItsSource) {
    GpuQueue queue;
    const testing::Image image = testing::Image::pattern(9, 4);
    auto texture = testing::upload(queue, image);
    Kernel shift(queue, pk::shift_right::kernel, texture, texture, true, test_library);
    shift.process();
    const testing::Image expected =
        testing::Image::from(9, 4, [&](std::size_t x, std::size_t y, int c) { return image.at(x ? x - 1 : 0, y, c); });
    EXPECT_TRUE(testing::images_near(expected, testing::download(texture), 0.0f));
}

// A kernel that writes only its own rows may take over a new texture's zero
// fill band by band; whatever it leaves unwritten still reads zero, also
// when the texture's memory held another picture before and the grid misses
// rows of the texture, and a new texture a kernel reads is zero (also to a
// kernel that reads it in place, pixel by pixel, as it writes it).
TEST(Device, NewTexturesReadZeroWhereTheirFirstKernelWritesNothing) {
    GpuQueue queue;
    constexpr std::size_t width = 600, height = 320;  // large enough for pooled, reused memory
    const Function mark(queue, pk::mark_first_column::kernel, true, test_library);
    const Function shift(queue, pk::shift_right::kernel, true, test_library);
    const Function add_in_place(queue, pk::add_to_first_column::kernel, true, test_library);
    struct Case {
        const char* what;
        std::size_t grid_height;
        bool read;      // the new texture is the source of a copy
        bool in_place;  // the new texture is source and destination of a kernel reading only its own pixel
    } cases[] = {{"whole grid", height, false, false},
                 {"a part of the rows", 128, false, false},  // whole thread groups: the grid is not rounded up
                 {"read", height, true, false},              // whole groups
                 {"read in place", height, false, true},
                 {"read in place, a part of the rows", 128, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::upload(queue, testing::Image(width, height, 7.0f)).reset();  // leaves its memory to the next
        auto texture = testing::blank(queue, width, height);
        auto copy = c.read ? testing::blank(queue, width, height) : nullptr;
        (c.read       ? shift
         : c.in_place ? add_in_place
                      : mark)
            .execute([&](CommandEncoder& encoder) {
                encoder.set(texture, c.read       ? pk::shift_right::source
                                     : c.in_place ? pk::add_to_first_column::source
                                                  : pk::mark_first_column::destination);
                if (copy) encoder.set(copy, pk::shift_right::destination);
                if (c.in_place) encoder.set(texture, pk::add_to_first_column::destination);
                return CommandEncoder::Size{width, c.grid_height, 1};
            });
        const testing::Image expected = testing::Image::from(width, height, [&](std::size_t x, std::size_t y, int) {
            return !c.read && x == 0 && y < c.grid_height ? 0.25f : 0.0f;
        });
        EXPECT_TRUE(testing::images_near(expected, testing::download(c.read ? copy : texture), 0.0f));
    }
}

// The kernel's argument list is the contract: a dispatch that leaves a
// required argument unbound, or a kernel that reads an index its list does
// not declare, fails with a message naming the kernel and the argument.
TEST(Device, ArgumentsOutsideTheKernelsListFailTheDispatchByName) {
    GpuQueue queue;
    auto texture = testing::upload(queue, testing::Image::pattern(4, 3));
    struct Case {
        const char* kernel;
        bool bind_source;
        const char* message;
    };
    for (const Case& c : {Case{"kernel_shift_right", false,
                               "kernel_shift_right reads argument \"source\" (texture 0), which is not bound"},
                          Case{"kernel_undeclared_value", true,
                               "kernel_undeclared_value reads buffer 1, which its argument list does not declare"}}) {
        SCOPED_TRACE(c.kernel);
        const Function function(queue, c.kernel, true, test_library);
        try {
            function.execute([&](CommandEncoder& encoder) {
                if (c.bind_source) {
                    encoder.set(texture, pk::undeclared_value::destination);
                    encoder.set(0.75f, pk::undeclared_value::undeclared);
                } else {
                    encoder.set(texture, pk::shift_right::destination);
                }
                return CommandEncoder::Size{texture->get_width(), texture->get_height(), 1};
            });
            ADD_FAILURE() << "the dispatch ran";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A value argument's declared size is part of the contract too: a dispatch
// that binds it with another size (plain bytes or a buffer) fails before it
// runs, with a message naming the kernel, the argument and both sizes; the
// declared size runs.
TEST(Device, ValuesBoundWithAnotherSizeThanDeclaredFailTheDispatchByName) {
    GpuQueue queue;
    namespace dv = pk::declared_value;
    const uint32_t level = dv::level.index;
    struct Case {
        const char* what;
        std::function<void(CommandEncoder&)> bind;
        const char* message;  // null: the dispatch runs
    } cases[] = {
        {"a float", [](CommandEncoder& e) { e.set(0.75f, dv::level); }, nullptr},
        {"one byte", [&](CommandEncoder& e) { e.set(uint8_t(1), ValueSlot<uint8_t>{level}); },
         "kernel_declared_value reads argument \"level\" (buffer 1) as 4 bytes, but 1 are bound"},
        {"a double", [&](CommandEncoder& e) { e.set(0.75, ValueSlot<double>{level}); },
         "kernel_declared_value reads argument \"level\" (buffer 1) as 4 bytes, but 8 are bound"},
        {"a buffer of two floats",
         [&](CommandEncoder& e) { e.set(MemoryHolder::Make(queue, std::size_t(8)), BufferSlot<float>{level}); },
         "kernel_declared_value reads argument \"level\" (buffer 1) as 4 bytes, but 8 are bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto texture = testing::blank(queue, 4, 3);
        const Function function(queue, dv::kernel, true, test_library);
        std::string error;
        try {
            function.execute([&](CommandEncoder& encoder) {
                encoder.set(texture, dv::destination);
                c.bind(encoder);
                return CommandEncoder::Size{texture->get_width(), texture->get_height(), 1};
            });
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (!c.message) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(testing::images_near(testing::Image(4, 3, 0.75f), testing::download(texture), 0.0f));
        } else {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            EXPECT_TRUE(testing::images_near(testing::Image(4, 3, 0.0f), testing::download(texture), 0.0f));
        }
    }
}

}  // namespace
}  // namespace velotone
