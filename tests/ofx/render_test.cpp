#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "frame_bundle.h"
#include "host/software_gpu.h"
#include "ofx/api/ofx_host_services.h"

namespace velotone::testing {
namespace {

using host::Image;

// A picture with values below 0, above 1 and many between, different in
// every channel.
Image test_picture(int width, int height, size_t row_bytes = 0) {
    Image image(width, height, row_bytes ? row_bytes : size_t(width) * 16);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) image.pixel(x, y)[c] = float((x * 7 + y * 13 + c * 5) % 97) / 37.0f - 0.3f;
        }
    }
    return image;
}

// The largest difference of two pictures of one size, relative to
// `relative` times the source value plus `absolute`; <= 1 when within.
double worst_error(const Image& source, const Image& output, double relative, double absolute) {
    double worst = 0.0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                const double a = source.pixel(x, y)[c], b = output.pixel(x, y)[c];
                worst = std::max(worst, std::abs(a - b) / (relative * std::abs(a) + absolute));
            }
        }
    }
    return worst;
}

host::HostOptions host_with(bool gpu) {
    host::HostOptions options;
    if (gpu) options.gpu = std::make_shared<host::SoftwareGpu>();
    return options;
}

std::string last_text(const host::Instance& instance, const char* type = kOfxMessageError) {
    std::string text;
    for (const host::Message& message : instance.messages()) {
        if (message.type == type) text = message.text;
    }
    return text;
}

// The status the plug-in returned. The stand-in's error for a render that
// returned OK but posted an error message says "reported".
OfxStatus returned(const Error& error) {
    return error && error.message().find(" reported: ") == std::string::npos ? OfxStatus(error.code()) : kOfxStatOK;
}

int count_of(const host::Instance& instance, const char* type) {
    int count = 0;
    for (const host::Message& message : instance.messages()) count += message.type == type;
    return count;
}

// With every tool disabled the output is the source: exactly in float
// precision, within half-float rounding (2^-11 relative, 2^-25 for the
// smallest values) in half precision; with and without the host's device,
// with packed and padded rows.
TEST(Render, WithEveryToolDisabledTheOutputIsTheSource) {
    const struct {
        bool gpu;
        std::string precision;
        size_t row_padding;
    } cases[] = {
        {false, "normal", 0},  {false, "half", 0},  {true, "normal", 0},  {true, "half", 0},
        {false, "normal", 48}, {false, "half", 32}, {true, "normal", 64}, {true, "half", 16},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.gpu ? "host device, " : "host memory, ") + each.precision + ", padding " +
                     std::to_string(each.row_padding));
        FramePlugin shipped(kShippedBundle, host_with(each.gpu));
        auto instance = shipped.instance();
        ASSERT_TRUE(instance);
        ASSERT_FALSE(instance->press("allDisableButton"));
        ASSERT_FALSE(instance->set_value("precisionComputation", each.precision));
        const int width = 37, height = 23;
        const size_t row_bytes = size_t(width) * 16 + each.row_padding;
        const Image source = test_picture(width, height, row_bytes);
        Image output(width, height, row_bytes);
        ASSERT_FALSE(instance->render(0.0, source, output)) << last_text(*instance);
        if (each.precision == "normal") {
            EXPECT_EQ(worst_error(source, output, 0.0, 1e-30), 0.0);
        } else {
            EXPECT_LE(worst_error(source, output, 1.0 / 2048, 1.0 / (1 << 25)), 1.0);
            EXPECT_GT(worst_error(source, output, 0.0, 1e-30), 0.0) << "half precision rounds";
        }
        // The padding between rows is never written.
        for (int y = 0; y < height; ++y) {
            for (size_t f = size_t(width) * 4; f < row_bytes / 4; ++f) EXPECT_EQ(output.pixel(0, y)[f], 0.0f);
        }
    }
}

// Pictures the render cannot take end in a message to the user and the
// failed status; nothing is written.
TEST(Render, PicturesItCannotTakeFailWithAMessage) {
    const struct {
        std::string what;
        int source_width;
        const char* output_depth;
        const char* output_components;
        const char* source_depth;
        std::string message;
    } cases[] = {
        {"mismatched sizes", 24, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat,
         "Velotone error: Image of 16 x 8 pixels does not match the picture of 24 x 8"},
        {"half-float output", 16, kOfxBitDepthHalf, kOfxImageComponentRGBA, kOfxBitDepthFloat,
         "kOfxStatErrUnsupported"},
        {"8-bit output", 16, kOfxBitDepthByte, kOfxImageComponentRGBA, kOfxBitDepthFloat, "kOfxStatErrUnsupported"},
        {"RGB output", 16, kOfxBitDepthFloat, kOfxImageComponentRGB, kOfxBitDepthFloat, "kOfxStatErrUnsupported"},
        {"source of another depth", 16, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthHalf,
         "kOfxStatErrValue"},
    };
    for (const bool gpu : {false, true}) {
        for (const auto& each : cases) {
            SCOPED_TRACE(each.what + (gpu ? " on the host device" : " in host memory"));
            FramePlugin shipped(kShippedBundle, host_with(gpu));
            auto instance = shipped.instance();
            ASSERT_TRUE(instance);
            host::Clip& source_clip = *instance->effect().find_clip(kOfxImageEffectSimpleSourceClipName);
            host::Clip& output_clip = *instance->effect().find_clip(kOfxImageEffectOutputClipName);
            source_clip.properties().set(kOfxImageEffectPropPixelDepth, std::string(each.source_depth));
            output_clip.properties().set(kOfxImageEffectPropPixelDepth, std::string(each.output_depth));
            output_clip.properties().set(kOfxImageEffectPropComponents, std::string(each.output_components));
            const Image source = test_picture(each.source_width, 8);
            Image output(16, 8);
            EXPECT_EQ(returned(instance->render(0.0, source, output)), kOfxStatFailed);
            EXPECT_EQ(last_text(*instance), each.message);
            EXPECT_EQ(worst_error(Image(16, 8), output, 0.0, 1e-30), 0.0) << "the output was written";
        }
    }
}

// A picture filled with `value` in every channel.
Image filled(int width, int height, float value) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) std::fill_n(image.pixel(x, y), 4, value);
    }
    return image;
}

// A source the host cannot hand over (no source connected, or no image at
// that time) is black and transparent, as the OpenFX standard has it: the
// output is the render of a black transparent picture, written whole, and
// the render succeeds. A host out of memory fails the render with the
// memory status.
TEST(Render, ASourceTheHostCannotFetchIsBlackAndTransparent) {
    const struct {
        std::string what;
        bool connected;
        OfxStatus fetch;
        OfxStatus status;
    } cases[] = {
        {"unconnected source", false, kOfxStatOK, kOfxStatOK},
        {"no image at that time", true, kOfxStatFailed, kOfxStatOK},
        {"host out of memory", true, kOfxStatErrMemory, kOfxStatErrMemory},
    };
    for (const bool gpu : {false, true}) {
        FramePlugin shipped(kShippedBundle, host_with(gpu));
        auto instance = shipped.instance();
        ASSERT_TRUE(instance);
        ASSERT_FALSE(instance->set_value("falseColorEnabled", true));
        Image black = filled(16, 8, 0.0f);
        ASSERT_FALSE(instance->render(0.0, Image(16, 8), black)) << last_text(*instance);
        for (const auto& each : cases) {
            SCOPED_TRACE(each.what + (gpu ? " on the host device" : " in host memory"));
            host::Clip& source_clip = *instance->effect().find_clip(kOfxImageEffectSimpleSourceClipName);
            source_clip.properties().set(kOfxImageClipPropConnected, each.connected ? 1 : 0);
            source_clip.fail_fetches(each.fetch);
            const Image source = each.connected ? test_picture(16, 8) : Image();
            Image output = filled(16, 8, 12345.0f);
            const Error error = instance->render(0.0, source, output);
            EXPECT_EQ(returned(error), each.status) << error.message();
            if (each.status == kOfxStatOK) {
                EXPECT_EQ(worst_error(black, output, 0.0, 1e-30), 0.0);
            }
            source_clip.fail_fetches(kOfxStatOK);
            source_clip.properties().set(kOfxImageClipPropConnected, 1);
        }
    }
}

// The host's device failing inside the chain fails the render: a failed
// dispatch with the failed status and its message, a refused texture with
// the memory status and (at most once in six seconds) a warning. Whichever
// step fails, the render never reports success without the whole picture:
// the output then holds the source picture, or nothing where the device
// could not even write that.
TEST(Render, FaultsOfTheHostDeviceFailTheRender) {
    for (const bool memory : {false, true}) {
        auto gpu = std::make_shared<host::SoftwareGpu>();
        host::HostOptions options;
        options.gpu = gpu;
        FramePlugin shipped(kShippedBundle, options);
        auto instance = shipped.instance();
        ASSERT_TRUE(instance);
        ASSERT_FALSE(instance->set_value("falseColorEnabled", true));
        ASSERT_FALSE(instance->set_value("precisionComputation", std::string("normal")));
        const Image source = test_picture(24, 16);
        Image clean(24, 16);
        ASSERT_FALSE(instance->render(0.0, source, clean)) << last_text(*instance);
        int failed = 0;
        for (uint64_t fault = 1; fault <= 12; ++fault) {
            SCOPED_TRACE((memory ? "texture " : "dispatch ") + std::to_string(fault));
            gpu->plan_faults(memory ? fault : 0, memory ? 0 : fault);
            Image output = filled(24, 16, 12345.0f);
            const Error error = instance->render(0.0, source, output);
            gpu->plan_faults(0, 0);
            if (!error) {
                EXPECT_EQ(worst_error(clean, output, 0.0, 1e-30), 0.0) << "success without the picture";
                continue;
            }
            ++failed;
            EXPECT_EQ(returned(error), memory ? kOfxStatErrMemory : kOfxStatFailed) << error.message();
            const bool source_written = worst_error(source, output, 0.0, 1e-30) == 0.0;
            const bool unwritten = worst_error(filled(24, 16, 12345.0f), output, 0.0, 1e-30) == 0.0;
            EXPECT_TRUE(source_written || unwritten);
        }
        EXPECT_GE(failed, 2);
        EXPECT_EQ(count_of(*instance, kOfxMessageError), failed);
        if (memory) {
            EXPECT_EQ(count_of(*instance, kOfxMessageWarning), 1);
        } else {
            EXPECT_NE(last_text(*instance).find("The device failed the dispatch"), std::string::npos);
        }
    }
}

// A picture wider or taller than the device's textures is a size limit,
// not a memory failure (it was reported as the memory status and
// "std::bad_alloc", with a warning): the failed status and a message with
// the size and the limit on every render, the source picture in the output
// where it lies in host memory, and no warning.
TEST(Render, APictureBeyondTheDevicesLimitFailsNamingTheSizeAndTheLimit) {
    for (const bool gpu : {false, true}) {
        FramePlugin shipped(kShippedBundle, host_with(gpu));
        auto instance = shipped.instance();
        ASSERT_TRUE(instance);
        int renders = 0;
        for (const auto& [width, height] : {std::pair{16385, 1}, std::pair{3, 16400}, std::pair{16385, 1}}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (gpu ? " on the host device" : ""));
            const Image source = test_picture(width, height);
            Image output(width, height);
            EXPECT_EQ(returned(instance->render(0.0, source, output)), kOfxStatFailed);
            EXPECT_EQ(count_of(*instance, kOfxMessageError), ++renders);
            EXPECT_EQ(last_text(*instance),
                      "Velotone error: The picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is larger than the 16384 x 16384 pixels the compute device takes");
            if (!gpu) {
                EXPECT_EQ(worst_error(source, output, 0.0, 1e-30), 0.0);
            }
        }
        EXPECT_EQ(count_of(*instance, kOfxMessageWarning), 0);
    }
}

TEST(Render, TwoInstancesRenderTheirOwnPictures) {
    FramePlugin shipped;
    auto first = shipped.instance();
    auto second = shipped.instance();
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(second->set_value("precisionComputation", std::string("normal")));
    const Image a = test_picture(20, 10), b = test_picture(11, 31);
    Image out_a(20, 10), out_b(11, 31);
    ASSERT_FALSE(first->render(0.0, a, out_a));
    ASSERT_FALSE(second->render(0.0, b, out_b));
    EXPECT_LE(worst_error(a, out_a, 1.0 / 2048, 1.0 / (1 << 25)), 1.0);
    EXPECT_EQ(worst_error(b, out_b, 0.0, 1e-30), 0.0);
}

}  // namespace
}  // namespace velotone::testing
