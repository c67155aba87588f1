#pragma once

#include <string>

#include "ofx/api/ofx_core.h"

// The enumerations and action arguments of the Support library.
namespace OFX {

enum ContextEnum { eContextNone, eContextFilter, eContextGeneral };

enum BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf, eBitDepthFloat };

enum PixelComponentEnum { ePixelComponentNone, ePixelComponentRGBA, ePixelComponentRGB, ePixelComponentAlpha };

enum FieldEnum { eFieldNone, eFieldBoth, eFieldLower, eFieldUpper };

enum PreMultiplicationEnum { eImageOpaque, eImagePreMultiplied, eImageUnPreMultiplied };

// Why an instance changed: edited by the user, set by the plug-in itself,
// or a new time on the host's timeline.
enum InstanceChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };

enum RenderThreadSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };

enum DoubleTypeEnum { eDoubleTypePlain, eDoubleTypeScale };

namespace Message {
enum MessageTypeEnum { eMessageFatal, eMessageError, eMessageWarning, eMessageMessage, eMessageLog, eMessageQuestion };
}

// The standard's strings of the enumerations and back; an unknown string
// maps to the "none" value (eContextNone, eBitDepthNone, ...), and an
// unknown change reason to eChangePluginEdit, never to a user edit.
const char* mapContextEnumToString(ContextEnum context);
ContextEnum mapContextStringToEnum(const std::string& context);
const char* mapBitDepthEnumToString(BitDepthEnum depth);
BitDepthEnum mapBitDepthStringToEnum(const std::string& depth);
const char* mapPixelComponentEnumToString(PixelComponentEnum components);
PixelComponentEnum mapPixelComponentStringToEnum(const std::string& components);
FieldEnum mapFieldStringToEnum(const std::string& field);
// An unknown premultiplication maps to eImageUnPreMultiplied: the colour
// is taken as it stands.
const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premultiplication);
PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& premultiplication);
InstanceChangeReason mapChangeReasonStringToEnum(const std::string& reason);
const char* mapMessageTypeEnumToString(Message::MessageTypeEnum type);

// Arguments of the render action. All zero (value-initialised) is a valid
// set: time 0, an empty window, no GPU.
struct RenderArguments {
    double time;
    OfxPointD renderScale;
    OfxRectI renderWindow;
    FieldEnum fieldToRender;
    bool sequentialRenderStatus;
    bool interactiveRenderStatus;
    bool isEnabledOpenCLRender;
    void* pOpenCLCmdQ;
    bool isEnabledCudaRender;
    void* pCudaStream;
    bool isEnabledMetalRender;
    void* pMetalCmdQ;
};

struct BeginSequenceRenderArguments {
    OfxRangeD frameRange;
    double frameStep;
    bool isInteractive;
    OfxPointD renderScale;
};

struct EndSequenceRenderArguments {
    bool isInteractive;
    OfxPointD renderScale;
};

struct IsIdentityArguments {
    double time;
    FieldEnum fieldToRender;
    OfxRectI renderWindow;
    OfxPointD renderScale;
};

struct InstanceChangedArgs {
    InstanceChangeReason reason;
    double time;
    OfxPointD renderScale;
};

}  // namespace OFX
