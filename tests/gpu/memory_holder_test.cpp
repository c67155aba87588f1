/*
 * Checks device buffers from creation through read-back: made from host bytes, made by length, or
 * placed around storage that already exists. Read-back reports trouble through a returned Error,
 * which tests false on success, while creation and wrapping throw a std::runtime_error whose text
 * failure_of captures. Each test declares its queue before the buffers made from it, so the queue
 * object outlives them.
 */
#include "gpu/memory_holder.h"

#include <gtest/gtest.h>

#include "gpu/cpu/device.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;

// Returns the message of the std::runtime_error that the callable throws, or an empty string when
// it returns normally, so a missing failure shows up as a mismatch with the expected text. Other
// exception types pass through and fail the test.
std::string failure_of(const std::function<void()>& make) {
    try {
        make();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(MemoryHolder, MakesFillsAndReadsBack) {
    GpuQueue queue;
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
    auto buffer = MemoryHolder::Make(queue, data);
    EXPECT_EQ(buffer->get_length(), 5u);
    std::vector<uint8_t> back;
    EXPECT_FALSE(buffer->get_contents(back));
    EXPECT_EQ(back, data);
    std::vector<uint8_t> zeros;
    // The cast to std::size_t picks the overload that takes a length; such a buffer starts as
    // zeros.
    EXPECT_FALSE(MemoryHolder::Make(queue, std::size_t(3))->get_contents(zeros));
    EXPECT_EQ(zeros, std::vector<uint8_t>(3, 0));
    EXPECT_NE(buffer->get_pointer(), nullptr);
}

TEST(MemoryHolder, ReadBackErrors) {
    GpuQueue queue;
    auto private_buffer = MemoryHolder::Make(queue, nullptr, 16, 8);
    uint8_t memory[16];
    const Error private_error = private_buffer->get_contents(memory, 16);
    EXPECT_EQ(private_error.code(), 605);
    EXPECT_EQ(private_error.message(), "Velotone error: Device memory object is private");
    // The destination offers 8 bytes for a 16-byte buffer, so the read is refused rather than cut
    // to fit.
    const Error short_error = MemoryHolder::Make(queue, std::size_t(16))->get_contents(memory, 8);
    EXPECT_EQ(short_error.code(), 603);
    EXPECT_EQ(short_error.message(), "Velotone error: Device memory length greater then buffer allocated");
}

TEST(MemoryHolder, CreationFailures) {
    GpuQueue queue;
    EXPECT_EQ(failure_of([&] { MemoryHolder::Make(queue, nullptr, 0, 1); }),
              "Device memory could not be allocated with size: 0");
    // The typed null selects the overload that takes a native buffer handle.
    EXPECT_EQ(failure_of([&] { MemoryHolder::Make(queue, static_cast<const void*>(nullptr)); }),
              "Device memory could not bind with device handler object");
    const std::size_t absurd = std::size_t(1) << 60;
    EXPECT_EQ(failure_of([&] { MemoryHolder::Make(queue, nullptr, absurd, 1); }),
              "Device memory could not be allocated with size: " + std::to_string(absurd));
}

TEST(MemoryHolder, WrapsANativeBufferWithoutOwningIt) {
    GpuQueue queue;
    auto native = cpu::Device::system_default().new_buffer(32, cpu::StorageMode::shared);
    const MemoryDesc wrap{0, 1, 1};
    auto wrapped = MemoryHolder::Make(queue, native.get(), wrap);
    EXPECT_EQ(wrapped->get_memory(), native.get());
    // The descriptor's leading 0 does not become the length: the 32 comes from the native buffer.
    EXPECT_EQ(wrapped->get_length(), 32u);
    const float values[2] = {1.5f, 2.5f};
    auto made = MemoryDesc{8, 0, 1}.make(queue, values);
    std::vector<uint8_t> back;
    EXPECT_FALSE(made->get_contents(back));
    EXPECT_EQ(std::memcmp(back.data(), values, 8), 0);
}

TEST(MemoryHolder, WrapsHostMemoryInPlace) {
    GpuQueue queue;
    std::vector<uint8_t> host = {1, 2, 3, 4, 5, 6};
    // Covers 4 of the 6 host bytes. The vector must not reallocate while wrapped, because the
    // buffer points into its storage.
    auto wrapped = MemoryHolder::Wrap(queue, host.data(), 4);
    EXPECT_EQ(wrapped->get_length(), 4u);
    auto* native = static_cast<cpu::Buffer*>(wrapped->get_memory());
    EXPECT_EQ(static_cast<void*>(native->bytes()), static_cast<void*>(host.data()));
    native->bytes()[1] = std::byte{9};
    EXPECT_EQ(host[1], 9);
    std::vector<uint8_t> back;
    EXPECT_FALSE(wrapped->get_contents(back));
    EXPECT_EQ(back, (std::vector<uint8_t>{1, 9, 3, 4}));
    // Dropping the holder must leave the host bytes alone, including the write made through the
    // device buffer.
    wrapped.reset();
    EXPECT_EQ(host, (std::vector<uint8_t>{1, 9, 3, 4, 5, 6}));
    EXPECT_EQ(failure_of([&] { MemoryHolder::Wrap(queue, nullptr, 4); }),
              "Device memory could not wrap host memory of size: 4");
}

}  // namespace
}  // namespace velotone
