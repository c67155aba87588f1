// A gain on RGB with one double parameter, "gain", rendered through the
// Support library's image processor: on the host's threads, or, when the
// host renders on the software compute device, over its device buffers.

#include "gain_effect.h"

#include <memory>
#include <string>

#include "gpu/cpu/device.h"
#include "host_check.h"

namespace velotone::testing {

namespace {

// out.rgb = gain * in.rgb, out.a = in.a, for `count` RGBA float pixels.
void apply_gain(const float* in, float* out, int count, float gain) {
    // Both pointers advance four floats per pixel. A pixel of 0.5, 0.25, 1, 1 with gain 2 becomes
    // 1, 0.5, 2, 1; nothing is clamped. A count of zero or less writes nothing.
    for (int i = 0; i < count; ++i, in += 4, out += 4) {
        out[0] = in[0] * gain;
        out[1] = in[1] * gain;
        out[2] = in[2] * gain;
        out[3] = in[3];
    }
}

// Carries the gain to both render paths, which share apply_gain and so compute the same values.
// The base class picks the path from the render arguments it was given.
class GainProcessor : public OFX::ImageProcessor {
public:
    GainProcessor(OFX::ImageEffect& effect, const OFX::Image& source, double gain)
        : OFX::ImageProcessor(effect), source_(source), gain_(float(gain)) {}

    // Called for bands of the render window, possibly on several threads at once. Source and gain
    // are read without being changed, and the bands do not overlap, so no lock is needed.
    void multiThreadProcessImages(OfxRectI window) override {
        for (int y = window.y1; y < window.y2; ++y) {
            apply_gain(static_cast<const float*>(source_.getPixelAddress(window.x1, y)),
                       static_cast<float*>(_dstImg->getPixelAddress(window.x1, y)), window.x2 - window.x1, gain_);
        }
    }

    // The images' data are the device's buffers; their rows lie as in host
    // memory.
    void processImagesMetal() override {
        // The command queue marks a render on the device. Without one the buffers below are not to
        // be used, so the render fails.
        if (!_pMetalCmdQ) {
            OFX::throwSuiteStatusException(kOfxStatFailed);
        }
        // On this path the pixel data is a handle to a buffer, not an address of pixels, so it is
        // first resolved to the buffer and then to the bytes it holds.
        const auto* in = static_cast<const std::byte*>(cpu::buffer_from_handle(source_.getPixelData())->contents());
        auto* out = static_cast<std::byte*>(cpu::buffer_from_handle(_dstImg->getPixelData())->contents());
        const OfxRectI bounds = _dstImg->getBounds();
        // Here the method covers the whole render window itself, in one call, instead of receiving
        // bands.
        for (int y = _renderWindow.y1; y < _renderWindow.y2; ++y) {
            // One offset serves both buffers, which relies on source and output having the same
            // bounds, as render() checks, and the same row stride. With bounds starting at 0, 0
            // and rows of 160 bytes, the pixel at x = 2, y = 3 lies at 3 * 160 + 2 * 16 = 512
            // bytes.
            const size_t offset = size_t(y - bounds.y1) * size_t(_dstImg->getRowBytes()) +
                                  size_t(_renderWindow.x1 - bounds.x1) * 4 * sizeof(float);
            apply_gain(reinterpret_cast<const float*>(in + offset), reinterpret_cast<float*>(out + offset),
                       _renderWindow.x2 - _renderWindow.x1, gain_);
        }
    }

private:
    const OFX::Image& source_;
    float gain_;
};

// Gives width and height, not position: bounds from 0, 0 to 10, 6 read "10 x 6".
std::string size_text(const OfxRectI& bounds) {
    return std::to_string(bounds.x2 - bounds.x1) + " x " + std::to_string(bounds.y2 - bounds.y1);
}

class GainEffect : public OFX::ImageEffect {
public:
    explicit GainEffect(OfxImageEffectHandle handle)
        : OFX::ImageEffect(handle),
          source_(fetchClip(kOfxImageEffectSimpleSourceClipName)),
          output_(fetchClip(kOfxImageEffectOutputClipName)),
          gain_(fetchDoubleParam("gain")) {}

    void render(const OFX::RenderArguments& args) override {
        // Checked before any image is fetched, because the processor reads and writes four floats
        // per pixel without looking at the format again.
        if (output_->getPixelDepth() != OFX::eBitDepthFloat ||
            output_->getPixelComponents() != OFX::ePixelComponentRGBA) {
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        }
        std::unique_ptr<OFX::Image> source(source_->fetchImage(args.time));
        std::unique_ptr<OFX::Image> output(output_->fetchImage(args.time));
        if (!source || !output) {
            OFX::throwSuiteStatusException(kOfxStatFailed);
        }
        const OfxRectI in = source->getBounds();
        const OfxRectI out = output->getBounds();
        // All four edges are compared, not just the size, since the same coordinates address both
        // images. A mismatch is reported to the user before the render fails.
        if (in.x1 != out.x1 || in.y1 != out.y1 || in.x2 != out.x2 || in.y2 != out.y2) {
            sendMessage(OFX::Message::eMessageError, "gain.size",
                        "the source is " + size_text(in) + " and the output " + size_text(out));
            OFX::throwSuiteStatusException(kOfxStatErrImageFormat);
        }
        // The gain is taken at the time being rendered, so an animated gain follows its keys.
        GainProcessor processor(*this, *source, gain_->getValueAtTime(args.time));
        processor.setDstImg(output.get());
        processor.setRenderWindow(args.renderWindow);
        // Passes on the device state and command queue; process() needs them to choose between the
        // threaded path and the device path, so this must come before it.
        processor.setGPURenderArgs(args);
        processor.process();
    }

private:
    OFX::Clip* source_;
    OFX::Clip* output_;
    OFX::DoubleParam* gain_;
};

}  // namespace

GainFactory::GainFactory() : OFX::PluginFactoryHelper<GainFactory>(kGainEffectId, 1, 0) {}

// Throws when the host is not accepted, which makes the load action fail before anything is
// described.
void GainFactory::load() { require_marrowgater_host(); }

void GainFactory::describe(OFX::ImageEffectDescriptor& desc) {
    desc.setLabels("Test Gain", "Gain", "Velotone Test Gain");
    desc.setPluginGrouping("Velotone Tests");
    desc.setVersion(1, 0, 0, 1, "1.0");
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setRenderThreadSafety(OFX::eRenderInstanceSafe);
    desc.setHostFrameThreading(false);
    // Tiles are declined here and on both clips, so the host should supply full images, which
    // suits the comparison of bounds in render().
    desc.setSupportsTiles(false);
    // Promises the device path, so processImagesMetal must stay in step with the threaded one.
    desc.setSupportsMetalRender(true);
}

void GainFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        OFX::ClipDescriptor* clip = desc.defineClip(name);
        clip->addSupportedComponent(OFX::ePixelComponentRGBA);
        clip->setSupportsTiles(false);
    }
    OFX::PageParamDescriptor* page = desc.definePageParam("gainPage");
    page->setLabels("Gain", "Gain", "Gain");
    OFX::DoubleParamDescriptor* gain = desc.defineDoubleParam("gain");
    gain->setLabels("Gain", "Gain", "Gain");
    gain->setHint("Multiplies red, green and blue");
    // At 1.0 the picture passes through unchanged.
    gain->setDefault(1.0);
    gain->setRange(0.0, 8.0);
    gain->setDisplayRange(0.0, 8.0);
    gain->setIncrement(0.05);
    gain->setDoubleType(OFX::eDoubleTypeScale);
    page->addChild(*gain);
}

// The caller takes ownership of the new effect, and the context makes no difference to it.
OFX::ImageEffect* GainFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    return new GainEffect(handle);
}

}  // namespace velotone::testing
