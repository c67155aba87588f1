/*
 * Exercises the host's image effect suite through its table of functions and checks the status
 * each call answers with. The fixture defines a source clip on the descriptor and then makes an
 * instance, so a test begins with a described clip and an instance's clip of the same name. Images
 * come from a picture that a test attaches to the instance's clip, and image memory is allocated
 * against the instance. The last test hands wrong handles to the effect, clip and memory calls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/image.h"
#include "suite_fixture.h"

namespace velotone::testing {
namespace {

struct ImageEffectSuite : ::testing::Test, SuiteFixture {
    // The clip has to be defined before instantiate(), because an instance refuses clipDefine.
    // EXPECT is used since the ASSERT macros return from the function, which a constructor does
    // not allow.
    ImageEffectSuite() {
        OfxPropertySetHandle clip_props = nullptr;
        EXPECT_EQ(effects.clipDefine(descriptor.handle(), kOfxImageEffectSimpleSourceClipName, &clip_props),
                  kOfxStatOK);
        instantiate();
    }

    // Looks the clip up anew on the instance. If the lookup fails the test is marked failed and
    // the clip stays null, unless the call wrote to it. The last argument is null because the
    // clip's property set is not wanted here.
    OfxImageClipHandle source_clip() {
        OfxImageClipHandle clip = nullptr;
        EXPECT_EQ(effects.clipGetHandle(instance->handle(), kOfxImageEffectSimpleSourceClipName, &clip, nullptr),
                  kOfxStatOK);
        return clip;
    }
};

TEST_F(ImageEffectSuite, ClipsAreDefinedOnceAndFoundByName) {
    OfxPropertySetHandle out = nullptr;
    EXPECT_EQ(effects.clipDefine(descriptor.handle(), kOfxImageEffectSimpleSourceClipName, &out), kOfxStatErrExists);
    // "Late" is a new name, so this refusal comes from the handle being an instance and not from a
    // duplicate.
    EXPECT_EQ(effects.clipDefine(instance->handle(), "Late", &out), kOfxStatErrUnsupported);
    OfxImageClipHandle clip = nullptr;
    EXPECT_EQ(effects.clipGetHandle(instance->handle(), "Matte", &clip, nullptr), kOfxStatErrUnknown);
    char* pixel_depth = nullptr;
    ASSERT_EQ(effects.clipGetPropertySet(source_clip(), &out), kOfxStatOK);
    ASSERT_EQ(props.propGetString(out, kOfxImageEffectPropPixelDepth, 0, &pixel_depth), kOfxStatOK);
    EXPECT_STREQ(pixel_depth, kOfxBitDepthFloat);
}

TEST_F(ImageEffectSuite, ImagesExistWhileTheClipHoldsAPicture) {
    OfxPropertySetHandle image = nullptr;
    // The clip handle is good and merely has no picture, hence kOfxStatFailed and not
    // kOfxStatErrBadHandle.
    EXPECT_EQ(effects.clipGetImage(source_clip(), 0.0, nullptr, &image), kOfxStatFailed) << "no picture yet";

    host::Image picture(5, 3);
    host::Clip* clip = instance->find_clip(kOfxImageEffectSimpleSourceClipName);
    // The image later reports this same data pointer, so the pixels are lent and not copied: the
    // picture has to outlive its use by the clip.
    clip->attach(&picture, picture.data());
    ASSERT_EQ(effects.clipGetImage(source_clip(), 0.0, nullptr, &image), kOfxStatOK);
    int bounds[4] = {};
    int row_bytes = 0;
    void* data = nullptr;
    ASSERT_EQ(props.propGetIntN(image, kOfxImagePropBounds, 4, bounds), kOfxStatOK);
    ASSERT_EQ(props.propGetInt(image, kOfxImagePropRowBytes, 0, &row_bytes), kOfxStatOK);
    ASSERT_EQ(props.propGetPointer(image, kOfxImagePropData, 0, &data), kOfxStatOK);
    // Bounds run x1, y1, x2, y2, so a 5 by 3 picture ends at x2 = 5 in bounds[2] and y2 = 3 in
    // bounds[3].
    EXPECT_EQ(bounds[2], 5);
    EXPECT_EQ(bounds[3], 3);
    // A row is 5 pixels of 16 bytes each, 80 bytes with no padding after it.
    EXPECT_EQ(row_bytes, 5 * 16);
    EXPECT_EQ(data, picture.data());
    OfxRectD region{};
    ASSERT_EQ(effects.clipGetRegionOfDefinition(source_clip(), 0.0, &region), kOfxStatOK);
    EXPECT_EQ(region.x2, 5.0);

    EXPECT_EQ(effects.clipReleaseImage(image), kOfxStatOK);
    EXPECT_EQ(effects.clipReleaseImage(image), kOfxStatErrBadHandle) << "released twice";
    // The image handle is a property set too, and releasing the image ends it for the property
    // suite as well.
    EXPECT_EQ(props.propGetPointer(image, kOfxImagePropData, 0, &data), kOfxStatErrBadHandle);
    // The instance belongs to the fixture and outlives the local picture, so the clip must let go
    // of it before the test returns.
    clip->detach();
}

TEST_F(ImageEffectSuite, ImageMemoryIsLentLockedAndFreed) {
    OfxImageMemoryHandle memory = nullptr;
    ASSERT_EQ(effects.imageMemoryAlloc(instance->handle(), 64, &memory), kOfxStatOK);
    void* bytes = nullptr;
    ASSERT_EQ(effects.imageMemoryLock(memory, &bytes), kOfxStatOK);
    // Index 63 is the last of the 64 bytes asked for, so the whole block has to be writable while
    // locked.
    static_cast<unsigned char*>(bytes)[63] = 1;
    EXPECT_EQ(effects.imageMemoryUnlock(memory), kOfxStatOK);
    // The handle is still good here, so the answer is about the missing lock; after the free below
    // it becomes kOfxStatErrBadHandle.
    EXPECT_EQ(effects.imageMemoryUnlock(memory), kOfxStatErrValue) << "not locked any more";
    EXPECT_EQ(effects.imageMemoryFree(memory), kOfxStatOK);
    EXPECT_EQ(effects.imageMemoryFree(memory), kOfxStatErrBadHandle) << "freed twice";
    EXPECT_EQ(effects.imageMemoryLock(memory, &bytes), kOfxStatErrBadHandle);
}

TEST_F(ImageEffectSuite, EveryFunctionRefusesBadHandles) {
    OfxPropertySetHandle out = nullptr;
    OfxParamSetHandle param_set = nullptr;
    OfxImageClipHandle clip = nullptr;
    OfxRectD region{};
    OfxImageMemoryHandle memory = nullptr;
    void* bytes = nullptr;
    // std::function gives the lambdas one common type, so that a single loop can run them all. The
    // results they write to are never read.
    const std::function<OfxStatus(OfxImageEffectHandle)> effect_calls[] = {
        [&](auto h) { return effects.getPropertySet(h, &out); },
        [&](auto h) { return effects.getParamSet(h, &param_set); },
        [&](auto h) { return effects.clipDefine(h, "Other", &out); },
        [&](auto h) { return effects.clipGetHandle(h, kOfxImageEffectSimpleSourceClipName, &clip, &out); },
    };
    // The live clip handle passed in is of the wrong kind for an effect function.
    for (OfxImageEffectHandle bad : bad_handles<OfxImageEffectHandle>(source_clip())) {
        for (size_t i = 0; i < std::size(effect_calls); ++i) {
            EXPECT_EQ(effect_calls[i](bad), kOfxStatErrBadHandle) << "effect function " << i;
        }
    }
    const std::function<OfxStatus(OfxImageClipHandle)> clip_calls[] = {
        [&](auto h) { return effects.clipGetPropertySet(h, &out); },
        [&](auto h) { return effects.clipGetImage(h, 0.0, nullptr, &out); },
        [&](auto h) { return effects.clipGetRegionOfDefinition(h, 0.0, &region); },
    };
    for (OfxImageClipHandle bad : bad_handles<OfxImageClipHandle>(instance->handle())) {
        for (size_t i = 0; i < std::size(clip_calls); ++i) {
            EXPECT_EQ(clip_calls[i](bad), kOfxStatErrBadHandle) << "clip function " << i;
        }
    }
    // A described clip can be found by name like an instance's clip, but it is no source of
    // images.
    OfxImageClipHandle described = nullptr;
    ASSERT_EQ(effects.clipGetHandle(descriptor.handle(), kOfxImageEffectSimpleSourceClipName, &described, nullptr),
              kOfxStatOK);
    EXPECT_EQ(effects.clipGetImage(described, 0.0, nullptr, &out), kOfxStatErrBadHandle)
        << "a described clip has no images";
    // An instance's property set is a live handle of the right C type, so the host has to tell
    // images from other property sets.
    EXPECT_EQ(effects.clipReleaseImage(instance->properties().handle()), kOfxStatErrBadHandle)
        << "only images are released";
    for (OfxImageMemoryHandle bad : bad_handles<OfxImageMemoryHandle>(instance->handle())) {
        EXPECT_EQ(effects.imageMemoryFree(bad), kOfxStatErrBadHandle);
        EXPECT_EQ(effects.imageMemoryLock(bad, &bytes), kOfxStatErrBadHandle);
        EXPECT_EQ(effects.imageMemoryUnlock(bad), kOfxStatErrBadHandle);
    }
    EXPECT_EQ(effects.imageMemoryAlloc(reinterpret_cast<OfxImageEffectHandle>(source_clip()), 8, &memory),
              kOfxStatErrBadHandle);
}

}  // namespace
}  // namespace velotone::testing
