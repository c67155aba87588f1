/*
 * Translates between the standard's strings and the library's enumerations with functions that
 * share no state and never report an error. Towards an enumeration, a chain of comparisons ends in
 * a return that takes every other string; towards a string, the default of a switch plays that
 * part. Where both directions exist they must name the same constants, since a value added to one
 * side only falls into the catch-all of the other.
 */
#include "ofx/support/types.h"

#include "ofx/api/ofx_host_services.h"
#include "ofx/api/ofx_image_effect.h"

namespace OFX {

const char* mapContextEnumToString(ContextEnum context) {
    switch (context) {
        case eContextFilter:
            return kOfxImageEffectContextFilter;
        case eContextGeneral:
            return kOfxImageEffectContextGeneral;
        default:
            return "";
    }
}

// Other contexts of the standard, such as a generator, also become eContextNone, which the
// describe-in-context action answers with kOfxStatErrUnsupported.
ContextEnum mapContextStringToEnum(const std::string& context) {
    if (context == kOfxImageEffectContextFilter) return eContextFilter;
    if (context == kOfxImageEffectContextGeneral) return eContextGeneral;
    return eContextNone;
}

const char* mapBitDepthEnumToString(BitDepthEnum depth) {
    switch (depth) {
        case eBitDepthUByte:
            return kOfxBitDepthByte;
        case eBitDepthUShort:
            return kOfxBitDepthShort;
        case eBitDepthHalf:
            return kOfxBitDepthHalf;
        case eBitDepthFloat:
            return kOfxBitDepthFloat;
        // Takes eBitDepthNone and also a number outside the enumeration, so the result is never
        // null.
        default:
            return kOfxBitDepthNone;
    }
}

BitDepthEnum mapBitDepthStringToEnum(const std::string& depth) {
    // The left side is a std::string, so this compares the text. Two C strings would compare
    // addresses, and a host's copy of the same text would not match.
    if (depth == kOfxBitDepthByte) return eBitDepthUByte;
    if (depth == kOfxBitDepthShort) return eBitDepthUShort;
    if (depth == kOfxBitDepthHalf) return eBitDepthHalf;
    if (depth == kOfxBitDepthFloat) return eBitDepthFloat;
    return eBitDepthNone;
}

const char* mapPixelComponentEnumToString(PixelComponentEnum components) {
    switch (components) {
        case ePixelComponentRGBA:
            return kOfxImageComponentRGBA;
        case ePixelComponentRGB:
            return kOfxImageComponentRGB;
        case ePixelComponentAlpha:
            return kOfxImageComponentAlpha;
        default:
            return kOfxImageComponentNone;
    }
}

PixelComponentEnum mapPixelComponentStringToEnum(const std::string& components) {
    if (components == kOfxImageComponentRGBA) return ePixelComponentRGBA;
    if (components == kOfxImageComponentRGB) return ePixelComponentRGB;
    if (components == kOfxImageComponentAlpha) return ePixelComponentAlpha;
    return ePixelComponentNone;
}

// The render and identity actions rely on the last return: a field name unknown here is treated as
// unfielded, not as an error.
FieldEnum mapFieldStringToEnum(const std::string& field) {
    if (field == kOfxImageFieldBoth) return eFieldBoth;
    if (field == kOfxImageFieldLower) return eFieldLower;
    if (field == kOfxImageFieldUpper) return eFieldUpper;
    return eFieldNone;
}

const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premultiplication) {
    switch (premultiplication) {
        case eImageOpaque:
            return kOfxImageOpaque;
        case eImagePreMultiplied:
            return kOfxImagePreMultiplied;
        // Covers eImageUnPreMultiplied, which has no case of its own, so the round trip through
        // the function below still gives the same value.
        default:
            return kOfxImageUnPreMultiplied;
    }
}

PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& premultiplication) {
    if (premultiplication == kOfxImageOpaque) return eImageOpaque;
    if (premultiplication == kOfxImagePreMultiplied) return eImagePreMultiplied;
    return eImageUnPreMultiplied;
}

InstanceChangeReason mapChangeReasonStringToEnum(const std::string& reason) {
    if (reason == kOfxChangeUserEdited) return eChangeUserEdit;
    if (reason == kOfxChangeTime) return eChangeTime;
    // Reached both by the standard's plug-in edit string, which has no test of its own, and by
    // unknown text.
    return eChangePluginEdit;
}

const char* mapMessageTypeEnumToString(Message::MessageTypeEnum type) {
    switch (type) {
        case Message::eMessageFatal:
            return kOfxMessageFatal;
        case Message::eMessageError:
            return kOfxMessageError;
        case Message::eMessageWarning:
            return kOfxMessageWarning;
        case Message::eMessageLog:
            return kOfxMessageLog;
        case Message::eMessageQuestion:
            return kOfxMessageQuestion;
        // eMessageMessage has no case of its own and lands here, as would a number outside the
        // enumeration.
        default:
            return kOfxMessageMessage;
    }
}

}  // namespace OFX
