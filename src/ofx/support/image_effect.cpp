/*
 * Wraps the host's handles for effect instances, clips and images in C++ objects. An effect stores
 * its own address in the host's instance data, which is how a later action finds it again from the
 * handle; it then fetches clips by name, and clips hand out images that go back to the host on
 * destruction. Calls go through the global suite pointers, so the suites must have been fetched
 * first.
 */
#include "ofx/support/image_effect.h"

#include <cstdint>

#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX {

namespace {

const OfxImageEffectSuiteV1& suite() { return *Private::gEffectSuite; }

// The four integers are read in the order x1, y1, x2, y2.
OfxRectI rect_property(const PropertySet& props, const char* property) {
    return OfxRectI{props.propGetInt(property, 0), props.propGetInt(property, 1), props.propGetInt(property, 2),
                    props.propGetInt(property, 3)};
}

// An unrecognised depth gives 0, which makes the pixel size computed in getPixelAddress 0 as well.
int bytes_per_component(BitDepthEnum depth) {
    switch (depth) {
        case eBitDepthUByte:
            return 1;
        case eBitDepthUShort:
        case eBitDepthHalf:
            return 2;
        case eBitDepthFloat:
            return 4;
        default:
            return 0;
    }
}

int component_count(PixelComponentEnum components) {
    switch (components) {
        case ePixelComponentRGBA:
            return 4;
        case ePixelComponentRGB:
            return 3;
        case ePixelComponentAlpha:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

BitDepthEnum Clip::getPixelDepth() const {
    return mapBitDepthStringToEnum(props_.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
    return mapPixelComponentStringToEnum(props_.propGetString(kOfxImageEffectPropComponents));
}

// A host that does not state the property is taken to deliver unpremultiplied colour.
PreMultiplicationEnum Clip::getPreMultiplication() const {
    return mapPreMultiplicationStringToEnum(
        props_.propGetString(kOfxImageEffectPropPreMultiplication, 0, kOfxImageUnPreMultiplied));
}

bool Clip::isConnected() const { return props_.propGetInt(kOfxImageClipPropConnected) != 0; }

OfxRectD Clip::getRegionOfDefinition(double time) const {
    OfxRectD bounds{};
    throwSuiteStatusException(suite().clipGetRegionOfDefinition(handle_, time, &bounds));
    return bounds;
}

Image* Clip::fetchImage(double time) const {
    OfxPropertySetHandle image = nullptr;
    const OfxStatus status = suite().clipGetImage(handle_, time, nullptr, &image);
    // Checked before the general status test, which would turn this status into an exception;
    // callers must therefore test the result for null.
    if (status == kOfxStatFailed) {
        return nullptr;
    }
    throwSuiteStatusException(status);
    return new Image(image);
}

// Members are initialised in the order the class declares them, so props_ must stay declared
// first: the others are read through it. The format is read once here and kept for the image's
// lifetime.
ImageBase::ImageBase(OfxPropertySetHandle props)
    : props_(props),
      depth_(mapBitDepthStringToEnum(props_.propGetString(kOfxImageEffectPropPixelDepth))),
      components_(mapPixelComponentStringToEnum(props_.propGetString(kOfxImageEffectPropComponents))),
      premultiplication_(mapPreMultiplicationStringToEnum(
          props_.propGetString(kOfxImageEffectPropPreMultiplication, 0, kOfxImageUnPreMultiplied))),
      bounds_(rect_property(props_, kOfxImagePropBounds)),
      region_of_definition_(rect_property(props_, kOfxImagePropRegionOfDefinition)),
      row_bytes_(props_.propGetInt(kOfxImagePropRowBytes)) {}

Image::Image(OfxPropertySetHandle props) : ImageBase(props), data_(props_.propGetPointer(kOfxImagePropData)) {}

// The pixel pointers handed out by this image must not be used after this.
Image::~Image() { suite().clipReleaseImage(props_.propSetHandle()); }

// Bounds are half open: x1 and y1 lie inside, x2 and y2 outside. With x1 = 10, y1 = 20, RGBA float
// pixels (16 bytes) and rows 8000 bytes apart, pixel (12, 21) lies 1 * 8000 + 2 * 16 = 8032 bytes
// after the data pointer. The products are formed in ptrdiff_t, so large images do not overflow
// int, and a negative row distance steps backwards. The address is only computed, never read here.
void* Image::getPixelAddress(int x, int y) const {
    if (!data_ || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2) {
        return nullptr;
    }
    const std::ptrdiff_t pixel_bytes = bytes_per_component(depth_) * component_count(components_);
    return static_cast<std::uint8_t*>(data_) + std::ptrdiff_t(y - bounds_.y1) * row_bytes_ +
           std::ptrdiff_t(x - bounds_.x1) * pixel_bytes;
}

void ClipPreferencesSetter::setOutputFrameVarying(bool varying) {
    out_.propSetInt(kOfxImageEffectFrameVarying, varying);
}

void ClipPreferencesSetter::setOutputPremultiplication(PreMultiplicationEnum premultiplication) {
    out_.propSetString(kOfxImageEffectPropPreMultiplication, mapPreMultiplicationEnumToString(premultiplication));
}

ImageEffect::ImageEffect(OfxImageEffectHandle handle) : handle_(handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(suite().getPropertySet(handle, &props));
    props_ = PropertySet(props);
    OfxParamSetHandle params = nullptr;
    throwSuiteStatusException(suite().getParamSet(handle, &params));
    setParamSetHandle(params);
    context_ = mapContextStringToEnum(props_.propGetString(kOfxImageEffectPropContext));
    // Done last, so a failure in an earlier step leaves no pointer to a half-built effect with the
    // host. The pointer is stored as an ImageEffect*, the type fromHandle casts back to.
    props_.propSetPointer(kOfxPropInstanceData, this);
}

ImageEffect::~ImageEffect() {
    // Clears the pointer so that fromHandle no longer finds a destroyed effect. The suite is
    // called directly and its status ignored, because an exception must not leave a destructor.
    Private::gPropSuite->propSetPointer(props_.propSetHandle(), kOfxPropInstanceData, 0, nullptr);
}

ImageEffect* ImageEffect::fromHandle(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    if (!handle || suite().getPropertySet(handle, &props) != kOfxStatOK) {
        return nullptr;
    }
    return static_cast<ImageEffect*>(PropertySet(props).propGetPointer(kOfxPropInstanceData, 0, nullptr));
}

Clip* ImageEffect::fetchClip(const std::string& name) {
    // Held across the host call too, so two threads asking for the same new clip cannot both fetch
    // it. The map owns the clips through pointers, so a returned Clip stays put as others are
    // added and lives as long as the effect.
    std::lock_guard lock(clips_mutex_);
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second.get();
    }
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(suite().clipGetHandle(handle_, name.c_str(), &clip, &props));
    auto owned = std::make_unique<Clip>(name, clip, props);
    Clip* result = owned.get();
    clips_.emplace(name, std::move(owned));
    return result;
}

void ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id, const std::string& message) const {
    if (Private::gMessageSuite) {
        Private::gMessageSuite->message(handle_, mapMessageTypeEnumToString(type), id.c_str(), "%s", message.c_str());
    }
}

bool ImageEffect::setPersistentMessage(Message::MessageTypeEnum type, const std::string& id,
                                       const std::string& message) const {
    // The null test comes first, so a host without version 2 yields false without a call.
    return Private::gMessageSuiteV2 &&
           Private::gMessageSuiteV2->setPersistentMessage(handle_, mapMessageTypeEnumToString(type), id.c_str(), "%s",
                                                          message.c_str()) == kOfxStatOK;
}

bool ImageEffect::hasPersistentMessages() { return Private::gMessageSuiteV2 != nullptr; }

void ImageEffect::clearPersistentMessage() const {
    if (Private::gMessageSuiteV2) Private::gMessageSuiteV2->clearPersistentMessage(handle_);
}

void ImageEffect::beginSequenceRender(const BeginSequenceRenderArguments&) {}

void ImageEffect::endSequenceRender(const EndSequenceRenderArguments&) {}

bool ImageEffect::isIdentity(const IsIdentityArguments&, Clip*&, double&) { return false; }

void ImageEffect::changedParam(const InstanceChangedArgs&, const std::string&) {}

void ImageEffect::getClipPreferences(ClipPreferencesSetter&) {}

}  // namespace OFX
