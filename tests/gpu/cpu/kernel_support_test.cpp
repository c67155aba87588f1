/*
 * Checks the helpers that kernels build on: conversion between half and float, reading and writing
 * texels in each listed format, filtered sampling, and looking up bound arguments. The tests call
 * these helpers directly on textures and argument tables laid over local arrays, so no queue or
 * dispatch takes part. Expected values are exact or compared at float precision, which pins the
 * rounding and clamping of each helper.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/half_float.h"
#include "support/pixels.h"
#include "support/sampling.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

TEST(KernelSupport, HalfConversionsAgreeWithTheHardwareAndRoundTrip) {
    std::vector<uint16_t> all(65536);
    for (uint32_t i = 0; i < all.size(); ++i) all[i] = uint16_t(i);
    std::vector<float> floats(all.size());
    half_to_float_row(all.data(), floats.data(), all.size());
    std::vector<uint16_t> back(all.size());
    float_to_half_row(floats.data(), back.data(), all.size());
    for (uint32_t i = 0; i < all.size(); ++i) {
        // All exponent bits set with a nonzero mantissa means NaN. NaN compares unequal to itself,
        // so the float check below could not hold for it. Infinity (0x7c00) has a zero mantissa
        // and is still checked.
        const bool nan = (i & 0x7c00) == 0x7c00 && (i & 0x3ff);
        if (nan) continue;
        ASSERT_EQ(back[i], all[i]) << i;
        ASSERT_EQ(float_to_half(floats[i]), all[i]) << i;
        ASSERT_EQ(half_to_float(all[i]), floats[i]) << i;
    }
    // Values between halves, through the scalar and the row (hardware) path.
    std::vector<float> between;
    // This sweep passes 65504, the largest finite half, on both sides; the next one covers values
    // below about 6.1e-5, where halves become subnormal.
    for (float v = -70000.0f; v < 70000.0f; v += 13.37f) between.push_back(v);
    for (float v = -1e-4f; v < 1e-4f; v += 3.3e-7f) between.push_back(v);
    std::vector<uint16_t> rounded(between.size());
    float_to_half_row(between.data(), rounded.data(), between.size());
    for (std::size_t i = 0; i < between.size(); ++i) ASSERT_EQ(float_to_half(between[i]), rounded[i]) << between[i];
}

TEST(KernelSupport, PixelsOfEveryFormatReadAndWriteAsFloats) {
    struct Case {
        PixelFormat format;
        // The two differ where the format cannot hold the value: unorm clamps 2 to 1 and -1 to 0,
        // integers clamp and round (2.6 reads 3).
        float4 written, read;
    } cases[] = {
        {PixelFormat::rgba32float, {0.1f, -2.0f, 3.5f, 1.0f}, {0.1f, -2.0f, 3.5f, 1.0f}},
        {PixelFormat::rgba16float, {0.5f, -2.0f, 1.0f / 3.0f, 1.0f}, {0.5f, -2.0f, 0.333251953125f, 1.0f}},
        {PixelFormat::rgba8unorm, {0.0f, 1.0f, 2.0f, -1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}},
        {PixelFormat::bgra8unorm, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {PixelFormat::rgba8uint, {7.0f, 300.0f, -1.0f, 255.0f}, {7.0f, 255.0f, 0.0f, 255.0f}},
        {PixelFormat::rgba16uint, {70000.0f, 1.4f, 2.6f, 0.0f}, {65535.0f, 1.0f, 3.0f, 0.0f}},
        {PixelFormat::rgba32uint, {1e6f, 0.0f, 5.0f, 9.0f}, {1e6f, 0.0f, 5.0f, 9.0f}},
    };
    for (const Case& c : cases) {
        std::vector<std::byte> memory(2 * 2 * bytes_per_pixel(c.format));
        TextureView t{memory.data(), 2, 2, 1, c.format, 2 * bytes_per_pixel(c.format), 4 * bytes_per_pixel(c.format)};
        write_pixel(t, 1, 1, c.written);
        write_pixel(t, 5, 0, c.written);       // outside: dropped
        write_pixel(t, -1, 0, c.written);      // outside: dropped
        const float4 r = read_pixel(t, 7, 9);  // clamped to (1, 1)
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r[i], c.read[i]) << int(c.format) << " " << i;
        // These two texels would have changed if the outside writes had been clamped like reads: x
        // = 5 would land on (1, 0) and x = -1 on (0, 0).
        EXPECT_EQ(read_pixel(t, 0, 0).x, 0.0f);
        EXPECT_EQ(read_pixel(t, 1, 0).x, 0.0f);
    }
}

TEST(KernelSupport, BilinearSamplingUsesTexelCentresAndClamps) {
    float pixels[2 * 4] = {0, 0, 0, 0, 1, 2, 3, 4};
    TextureView t{pixels, 2, 1, 1, PixelFormat::rgba32float, 32, 32};
    // With two texels the centres lie at 0.25 and 0.75, so 0.5 weighs both equally: y is (0 + 2) /
    // 2 = 1.
    EXPECT_FLOAT_EQ(sample_bilinear(t, 0.25f, 0.5f).x, 0.0f);
    EXPECT_FLOAT_EQ(sample_bilinear(t, 0.5f, 0.5f).y, 1.0f);
    EXPECT_FLOAT_EQ(sample_bilinear(t, 0.75f, 0.5f).w, 4.0f);
    EXPECT_FLOAT_EQ(sample_bilinear(t, 3.0f, -2.0f).z, 3.0f);
}

TEST(KernelSupport, TrilinearSamplingBlendsLayers) {
    // 1 x 1 x 2: layer 0 holds 0, layer 1 holds 8.
    float voxels[2 * 4] = {0, 0, 0, 0, 8, 8, 8, 8};
    TextureView t{voxels, 1, 1, 2, PixelFormat::rgba32float, 16, 16};
    EXPECT_FLOAT_EQ(sample_trilinear(t, 0.5f, 0.5f, 0.25f).x, 0.0f);
    // Layer centres lie at 0.25 and 0.75 in depth. At 0.625 the position is 0.625 * 2 - 0.5 = 0.75
    // of the way to layer 1, giving 6.
    EXPECT_FLOAT_EQ(sample_trilinear(t, 0.5f, 0.5f, 0.5f).x, 4.0f);
    EXPECT_FLOAT_EQ(sample_trilinear(t, 0.5f, 0.5f, 0.625f).x, 6.0f);
    EXPECT_FLOAT_EQ(sample_trilinear(t, 0.5f, 0.5f, 2.0f).x, 8.0f);
}

TEST(KernelSupport, BoundValuesAreZeroExtended) {
    Arguments a{};
    uint8_t one_byte = 0xff;
    int16_t two_bytes = -1;
    constexpr cpu::abi::ValueSlot<uint32_t> byte_slot{2}, short_slot{3};
    a.buffers[byte_slot.index] = {&one_byte, 1};
    a.buffers[short_slot.index] = {&two_bytes, 2};
    // The slots are four bytes wide but fewer are bound. The missing high bytes read as zero, so
    // the int16_t -1 gives 0xffff and not 0xffffffff.
    EXPECT_EQ(value(a, byte_slot), 0xffu);
    EXPECT_EQ(value(a, short_slot), 0xffffu);
    // Nothing is bound at slot 4 or 99, so the caller's fallback is returned.
    EXPECT_EQ(value(a, cpu::abi::ValueSlot<int32_t>{4}, -7), -7);
    EXPECT_EQ(value(a, cpu::abi::ValueSlot<int32_t>{99}, 3), 3);
    // Two bound bytes hold no whole float, so the element count is zero.
    EXPECT_EQ(buffer(a, cpu::abi::BufferSlot<float>{short_slot.index}).size, 0u);
}

}  // namespace
}  // namespace velotone::kernels
