/*
 * Lists which properties each kind of object has, with type, dimension and starting value: the
 * host, effects, clips, images, parameters and the argument sets of actions. Each function fills a
 * PropertySet passed by its caller and keeps nothing itself. Because a plug-in cannot add
 * properties, a name left out here is answered with kOfxStatErrUnknown, so these tables decide
 * what a plug-in can see and set. A property with a fixed dimension and no defaults starts as
 * zeros, null pointers or empty strings, while one with dimension 0 starts as an empty list.
 */
#include "host/property_tables.h"

#include <cfloat>
#include <climits>

#include "ofx/api/ofx_gpu_render.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/api/ofx_param.h"

namespace velotone::host {

namespace {

using Type = PropertyType;
using Values = std::vector<PropertyValue>;

// Wraps one C string as a list of defaults holding a single String value.
Values text(const char* value) { return {std::string(value)}; }

// All three labels start with the same text, so a plug-in that sets only one of them leaves the
// other two at the starting text.
void define_labels(PropertySet& props, const std::string& label) {
    props.define(kOfxPropLabel, Type::String, 1, {label});
    props.define(kOfxPropShortLabel, Type::String, 1, {label});
    props.define(kOfxPropLongLabel, Type::String, 1, {label});
}

// These flags are strings, "true" or "false", not integers. Only Metal can be offered; OpenCL and
// CUDA start as "false" whatever the caller passes.
void define_gpu_support(PropertySet& props, bool metal) {
    props.define(kOfxImageEffectPropMetalRenderSupported, Type::String, 1, text(metal ? "true" : "false"));
    props.define(kOfxImageEffectPropOpenCLRenderSupported, Type::String, 1, text("false"));
    props.define(kOfxImageEffectPropCudaRenderSupported, Type::String, 1, text("false"));
}

// With no defaults, each enabled flag starts at 0 and each queue or stream at null, which
// describes a render on the CPU until the caller fills in a GPU.
void define_gpu_render(PropertySet& args) {
    args.define(kOfxImageEffectPropMetalEnabled, Type::Int, 1);
    args.define(kOfxImageEffectPropMetalCommandQueue, Type::Pointer, 1);
    args.define(kOfxImageEffectPropOpenCLEnabled, Type::Int, 1);
    args.define(kOfxImageEffectPropOpenCLCommandQueue, Type::Pointer, 1);
    args.define(kOfxImageEffectPropCudaEnabled, Type::Int, 1);
    args.define(kOfxImageEffectPropCudaStream, Type::Pointer, 1);
}

// Meant for Int and Double only: any type but Int gets double limits, which define would refuse
// for a String or Pointer property.
void define_numeric_range(PropertySet& props, Type type, int dimension) {
    // The lowest double is -DBL_MAX; DBL_MIN is the smallest positive normal value and would shut
    // out zero and all negative numbers.
    const PropertyValue low = type == Type::Int ? PropertyValue(INT_MIN) : PropertyValue(-DBL_MAX);
    const PropertyValue high = type == Type::Int ? PropertyValue(INT_MAX) : PropertyValue(DBL_MAX);
    // One limit for each component: a dimension of 2 gives a minimum of {-DBL_MAX, -DBL_MAX}. The
    // display range starts as wide as the hard range.
    const Values lows(size_t(dimension), low);
    const Values highs(size_t(dimension), high);
    props.define(kOfxParamPropMin, type, dimension, lows);
    props.define(kOfxParamPropMax, type, dimension, highs);
    props.define(kOfxParamPropDisplayMin, type, dimension, lows);
    props.define(kOfxParamPropDisplayMax, type, dimension, highs);
}

void define_double_display(PropertySet& props) {
    // The literal decides the stored type. {1.0} makes a double, whereas {1} would make an int and
    // define would throw for a Double property. The same holds for the other tables.
    props.define(kOfxParamPropIncrement, Type::Double, 1, {1.0});
    props.define(kOfxParamPropDigits, Type::Int, 1, {2});
    props.define(kOfxParamPropDoubleType, Type::String, 1, text(kOfxParamDoubleTypePlain));
}

// Holds what parameters with a value have in common. The default value takes the parameter's own
// type and dimension, so it starts as 0, 0.0, {0.0, 0.0} or an empty string.
void define_value_param(PropertySet& props, Type type, int dimension) {
    props.define(kOfxParamPropDefault, type, dimension);
    props.define(kOfxParamPropAnimates, Type::Int, 1, {1});
    props.define(kOfxParamPropIsAnimating, Type::Int, 1);
    props.define(kOfxParamPropIsAutoKeying, Type::Int, 1);
    props.define(kOfxParamPropPersistant, Type::Int, 1, {1});
    props.define(kOfxParamPropEvaluateOnChange, Type::Int, 1, {1});
    props.define(kOfxParamPropPluginMayWrite, Type::Int, 1);
}

}  // namespace

// Describes what this host can do, for plug-ins to read before they choose how to behave. An Int
// flag without a default reads 0, meaning not supported, so supporting a new feature also means
// changing its entry here.
void define_host_properties(PropertySet& props, const HostOptions& options) {
    props.define(kOfxPropType, Type::String, 1, text(kOfxTypeImageEffectHost));
    props.define(kOfxPropName, Type::String, 1, {options.name});
    props.define(kOfxPropLabel, Type::String, 1, {options.label});
    // Versions are lists, so a plug-in learns the number of parts from the dimension: 3 here and 2
    // for the API version below.
    props.define(kOfxPropVersion, Type::Int, 0, {1, 0, 0});
    props.define(kOfxPropVersionLabel, Type::String, 1, text("1.0"));
    props.define(kOfxPropAPIVersion, Type::Int, 0, {1, 4});
    props.define(kOfxImageEffectHostPropIsBackground, Type::Int, 1, {1});
    props.define(kOfxImageEffectPropSupportsOverlays, Type::Int, 1);
    props.define(kOfxImageEffectPropSupportsMultiResolution, Type::Int, 1);
    props.define(kOfxImageEffectPropSupportsTiles, Type::Int, 1);
    props.define(kOfxImageEffectPropTemporalClipAccess, Type::Int, 1);
    // Float RGBA is the only pixel format offered. The starting values of clip instances and
    // images further down name the same format and have to change together with these entries.
    props.define(kOfxImageEffectPropSupportedComponents, Type::String, 0, text(kOfxImageComponentRGBA));
    // Only the filter and general contexts are announced.
    props.define(kOfxImageEffectPropSupportedContexts, Type::String, 0,
                 {std::string(kOfxImageEffectContextFilter), std::string(kOfxImageEffectContextGeneral)});
    props.define(kOfxImageEffectPropSupportedPixelDepths, Type::String, 0, text(kOfxBitDepthFloat));
    props.define(kOfxImageEffectPropSupportsMultipleClipPARs, Type::Int, 1);
    props.define(kOfxImageEffectPropSetableFrameRate, Type::Int, 1);
    props.define(kOfxImageEffectPropSetableFielding, Type::Int, 1);
    props.define(kOfxParamHostPropSupportsCustomInteract, Type::Int, 1);
    props.define(kOfxParamHostPropSupportsCustomAnimation, Type::Int, 1);
    props.define(kOfxParamHostPropSupportsStringAnimation, Type::Int, 1);
    props.define(kOfxParamHostPropSupportsBooleanAnimation, Type::Int, 1, {1});
    props.define(kOfxParamHostPropSupportsChoiceAnimation, Type::Int, 1, {1});
    props.define(kOfxParamHostPropSupportsStrChoice, Type::Int, 1, {1});
    props.define(kOfxParamHostPropSupportsStrChoiceAnimation, Type::Int, 1);
    // In the OFX standard -1 stands for no limit, for parameters as well as pages.
    props.define(kOfxParamHostPropMaxParameters, Type::Int, 1, {-1});
    props.define(kOfxParamHostPropMaxPages, Type::Int, 1, {-1});
    props.define(kOfxParamHostPropPageRowColumnCount, Type::Int, 2);
    // Metal is announced exactly when the options carry a GPU.
    define_gpu_support(props, options.gpu != nullptr);
}

// Serves descriptors and instances alike. An instance has all the properties of a descriptor, with
// the same types, plus its own, so copy_values_from can carry over what the plug-in set while
// describing itself.
void define_effect_properties(PropertySet& props, bool instance, const std::string& file_path) {
    props.define(kOfxPropType, Type::String, 1, text(instance ? kOfxTypeImageEffectInstance : kOfxTypeImageEffect));
    define_labels(props, "");
    // Starts empty and grows as the plug-in writes index 0, then 1, and so on; writing index 1
    // first is refused with kOfxStatErrBadIndex.
    props.define(kOfxPropVersion, Type::Int, 0);
    props.define(kOfxPropVersionLabel, Type::String, 1);
    props.define(kOfxPropPluginDescription, Type::String, 1);
    props.define(kOfxPluginPropFilePath, Type::String, 1, {file_path});
    props.define(kOfxImageEffectPropSupportedContexts, Type::String, 0);
    props.define(kOfxImageEffectPropSupportedPixelDepths, Type::String, 0);
    props.define(kOfxImageEffectPluginPropGrouping, Type::String, 1);
    props.define(kOfxImageEffectPluginPropSingleInstance, Type::Int, 1);
    // A plug-in that says nothing about threads counts as instance safe: separate instances may
    // render at once, but a single instance may not run two renders together.
    props.define(kOfxImageEffectPluginRenderThreadSafety, Type::String, 1, text(kOfxImageEffectRenderInstanceSafe));
    props.define(kOfxImageEffectPluginPropHostFrameThreading, Type::Int, 1, {1});
    props.define(kOfxImageEffectPluginPropFieldRenderTwiceAlways, Type::Int, 1, {1});
    props.define(kOfxImageEffectPropSupportsMultiResolution, Type::Int, 1, {1});
    props.define(kOfxImageEffectPropSupportsTiles, Type::Int, 1, {1});
    props.define(kOfxImageEffectPropTemporalClipAccess, Type::Int, 1);
    props.define(kOfxImageEffectPropSupportsMultipleClipPARs, Type::Int, 1);
    props.define(kOfxImageEffectPropNoSpatialAwareness, Type::String, 1, text("false"));
    props.define(kOfxImageEffectPropClipPreferencesSlaveParam, Type::String, 0);
    // Support starts as "false" even when the host has a GPU, so a plug-in has to opt in by
    // setting the flag itself.
    define_gpu_support(props, false);
    // A descriptor belongs to no project, so these names are unknown on it. Size, offset and
    // extent start at {0.0, 0.0} and the frame rate at 24.0 until the caller sets the real ones.
    if (instance) {
        props.define(kOfxImageEffectPropContext, Type::String, 1);
        props.define(kOfxPropInstanceData, Type::Pointer, 1);
        props.define(kOfxPropIsInteractive, Type::Int, 1);
        props.define(kOfxImageEffectPropProjectSize, Type::Double, 2);
        props.define(kOfxImageEffectPropProjectOffset, Type::Double, 2);
        props.define(kOfxImageEffectPropProjectExtent, Type::Double, 2);
        props.define(kOfxImageEffectPropProjectPixelAspectRatio, Type::Double, 1, {1.0});
        props.define(kOfxImageEffectInstancePropEffectDuration, Type::Double, 1, {1.0});
        props.define(kOfxImageEffectPropFrameRate, Type::Double, 1, {24.0});
    }
}

// The name also becomes the starting label. The list of supported components begins empty, and the
// plug-in fills it while describing the clip.
void define_clip_properties(PropertySet& props, const std::string& name, bool instance) {
    props.define(kOfxPropType, Type::String, 1, text(kOfxTypeClip));
    props.define(kOfxPropName, Type::String, 1, {name});
    define_labels(props, name);
    props.define(kOfxImageEffectPropSupportedComponents, Type::String, 0);
    props.define(kOfxImageEffectPropTemporalClipAccess, Type::Int, 1);
    props.define(kOfxImageClipPropOptional, Type::Int, 1);
    props.define(kOfxImageClipPropIsMask, Type::Int, 1);
    props.define(kOfxImageEffectPropSupportsTiles, Type::Int, 1, {1});
    // Format, rate and range describe the footage behind a clip, which only an instance has. The
    // clip counts as connected unless the caller sets that to 0, and the frame range starts at
    // {0.0, 0.0}.
    if (instance) {
        props.define(kOfxImageEffectPropPixelDepth, Type::String, 1, text(kOfxBitDepthFloat));
        props.define(kOfxImageEffectPropComponents, Type::String, 1, text(kOfxImageComponentRGBA));
        props.define(kOfxImageClipPropUnmappedPixelDepth, Type::String, 1, text(kOfxBitDepthFloat));
        props.define(kOfxImageClipPropUnmappedComponents, Type::String, 1, text(kOfxImageComponentRGBA));
        props.define(kOfxImageEffectPropPreMultiplication, Type::String, 1, text(kOfxImageUnPreMultiplied));
        props.define(kOfxImagePropPixelAspectRatio, Type::Double, 1, {1.0});
        props.define(kOfxImageEffectPropFrameRate, Type::Double, 1, {24.0});
        props.define(kOfxImageEffectPropFrameRange, Type::Double, 2);
        props.define(kOfxImageClipPropConnected, Type::Int, 1, {1});
    }
}

// The defaults describe an image without pixels: a null data pointer, bounds of four zeros and a
// row size of 0. The caller has to set these for the real buffer before a plug-in reads them.
void define_image_properties(PropertySet& props) {
    props.define(kOfxPropType, Type::String, 1, text(kOfxTypeImage));
    props.define(kOfxImageEffectPropPixelDepth, Type::String, 1, text(kOfxBitDepthFloat));
    props.define(kOfxImageEffectPropComponents, Type::String, 1, text(kOfxImageComponentRGBA));
    props.define(kOfxImageEffectPropPreMultiplication, Type::String, 1, text(kOfxImageUnPreMultiplied));
    props.define(kOfxImageEffectPropRenderScale, Type::Double, 2, {1.0, 1.0});
    props.define(kOfxImagePropPixelAspectRatio, Type::Double, 1, {1.0});
    props.define(kOfxImagePropData, Type::Pointer, 1);
    // The four integers are x1, y1, x2, y2, with x2 and y2 just outside the image, so {0, 0, 1920,
    // 1080} covers 1920 by 1080 pixels.
    props.define(kOfxImagePropBounds, Type::Int, 4);
    props.define(kOfxImagePropRegionOfDefinition, Type::Int, 4);
    props.define(kOfxImagePropRowBytes, Type::Int, 1);
    props.define(kOfxImagePropField, Type::String, 1, text(kOfxImageFieldNone));
    props.define(kOfxImagePropUniqueIdentifier, Type::String, 1);
}

// Compares the text of the names, not their addresses. Types outside the list, such as
// kOfxParamTypeRGB, give false. A type added here usually needs a branch in
// define_param_properties too.
bool is_supported_param_type(const std::string& type) {
    for (const char* supported :
         {kOfxParamTypeDouble, kOfxParamTypeDouble2D, kOfxParamTypeInteger, kOfxParamTypeBoolean, kOfxParamTypeChoice,
          kOfxParamTypeStrChoice, kOfxParamTypeString, kOfxParamTypePushButton, kOfxParamTypeGroup,
          kOfxParamTypePage}) {
        if (type == supported) {
            return true;
        }
    }
    return false;
}

// Defines the common properties first, then those of the type. The type is not checked here: one
// without a branch, such as a push button, gets the common properties only, with no default value
// and no animation flags.
void define_param_properties(PropertySet& props, const std::string& type, const std::string& name, bool instance) {
    const bool is_double = type == kOfxParamTypeDouble;
    const bool is_double2d = type == kOfxParamTypeDouble2D;
    props.define(kOfxPropType, Type::String, 1, text(instance ? kOfxTypeParameterInstance : kOfxTypeParameter));
    props.define(kOfxPropName, Type::String, 1, {name});
    define_labels(props, name);
    props.define(kOfxParamPropType, Type::String, 1, {type});
    props.define(kOfxParamPropScriptName, Type::String, 1, {name});
    props.define(kOfxParamPropHint, Type::String, 1);
    props.define(kOfxParamPropSecret, Type::Int, 1);
    props.define(kOfxParamPropEnabled, Type::Int, 1, {1});
    props.define(kOfxParamPropParent, Type::String, 1);
    props.define(kOfxParamPropCanUndo, Type::Int, 1, {1});
    props.define(kOfxParamPropDataPtr, Type::Pointer, 1);
    if (is_double || is_double2d) {
        // The two double types differ only in this number, which sizes the default and all four
        // limits; increment and digits stay single values for both.
        const int dimension = is_double2d ? 2 : 1;
        define_value_param(props, Type::Double, dimension);
        define_numeric_range(props, Type::Double, dimension);
        define_double_display(props);
        props.define(kOfxParamPropHasHostOverlayHandle, Type::Int, 1);
        props.define(kOfxParamPropUseHostOverlayHandle, Type::Int, 1);
    } else if (type == kOfxParamTypeInteger) {
        define_value_param(props, Type::Int, 1);
        define_numeric_range(props, Type::Int, 1);
    } else if (type == kOfxParamTypeBoolean) {
        // A boolean is kept as an Int and has no range properties, so asking for its minimum gives
        // kOfxStatErrUnknown.
        define_value_param(props, Type::Int, 1);
    } else if (type == kOfxParamTypeChoice) {
        // The value is an index into the option list, which starts empty and grows as the plug-in
        // adds options: writing options 0, 1 and 2 in turn gives a dimension of 3.
        define_value_param(props, Type::Int, 1);
        props.define(kOfxParamPropChoiceOption, Type::String, 0);
    } else if (type == kOfxParamTypeStrChoice) {
        // Here the value is a string rather than an index. Options and enum names are two separate
        // lists, and nothing in this table keeps their lengths equal.
        define_value_param(props, Type::String, 1);
        props.define(kOfxParamPropChoiceOption, Type::String, 0);
        props.define(kOfxParamPropChoiceEnum, Type::String, 0);
    } else if (type == kOfxParamTypeString) {
        define_value_param(props, Type::String, 1);
        props.define(kOfxParamPropStringMode, Type::String, 1, text(kOfxParamStringIsSingleLine));
    } else if (type == kOfxParamTypeGroup) {
        // Groups and pages arrange other parameters and hold no value, so define_value_param is
        // not called for them.
        props.define(kOfxParamPropGroupOpen, Type::Int, 1, {1});
    } else if (type == kOfxParamTypePage) {
        props.define(kOfxParamPropPageChild, Type::String, 0);
    }
}

// The context starts empty, so the caller must set it before running the action.
void define_describe_in_context_arguments(PropertySet& args) {
    args.define(kOfxImageEffectPropContext, Type::String, 1);
}

void define_change_bracket_arguments(PropertySet& args) {
    args.define(kOfxPropChangeReason, Type::String, 1, text(kOfxChangeUserEdited));
}

// The caller sets the name and the time of the change. Type and reason start out describing a
// parameter edited by the user, so any other kind of change needs them set as well.
void define_instance_changed_arguments(PropertySet& args) {
    args.define(kOfxPropType, Type::String, 1, text(kOfxTypeParameter));
    args.define(kOfxPropName, Type::String, 1);
    args.define(kOfxPropChangeReason, Type::String, 1, text(kOfxChangeUserEdited));
    args.define(kOfxPropTime, Type::Double, 1);
    args.define(kOfxImageEffectPropRenderScale, Type::Double, 2, {1.0, 1.0});
}

void define_sequence_arguments(PropertySet& args, bool begin) {
    // Only the begin action is told the range and step of the frames. In the set for the end
    // action these names are undefined, and setting them there fails.
    if (begin) {
        args.define(kOfxImageEffectPropFrameRange, Type::Double, 2);
        args.define(kOfxImageEffectPropFrameStep, Type::Double, 1, {1.0});
    }
    args.define(kOfxPropIsInteractive, Type::Int, 1);
    args.define(kOfxImageEffectPropRenderScale, Type::Double, 2, {1.0, 1.0});
    args.define(kOfxImageEffectPropSequentialRenderStatus, Type::Int, 1);
    args.define(kOfxImageEffectPropInteractiveRenderStatus, Type::Int, 1);
    define_gpu_render(args);
}

// Here the defaults are answers the plug-in may overwrite. What it leaves alone keeps the host's
// choice, so the caller can read each property back without checking whether it was set.
void define_clip_preferences_arguments(PropertySet& args, const std::vector<std::string>& clips,
                                       const std::string& premultiplication) {
    // Each clip gets its own three names: a clip called Source gives
    // OfxImageClipPropComponents_Source, and so on. A clip missing from the list has no such
    // properties, so the plug-in cannot set preferences for it.
    for (const std::string& clip : clips) {
        args.define("OfxImageClipPropComponents_" + clip, Type::String, 1, text(kOfxImageComponentRGBA));
        args.define("OfxImageClipPropDepth_" + clip, Type::String, 1, text(kOfxBitDepthFloat));
        args.define("OfxImageClipPropPAR_" + clip, Type::Double, 1, {1.0});
    }
    args.define(kOfxImageEffectPropFrameRate, Type::Double, 1, {24.0});
    args.define(kOfxImageClipPropFieldOrder, Type::String, 1, text(kOfxImageFieldNone));
    // The starting value comes from the caller, unlike the fixed defaults around it.
    args.define(kOfxImageEffectPropPreMultiplication, Type::String, 1, {premultiplication});
    args.define(kOfxImageClipPropContinuousSamples, Type::Int, 1);
    args.define(kOfxImageEffectFrameVarying, Type::Int, 1);
}

// The time starts at 0.0 and the render window at four zeros, which is an empty area, so the
// caller must set both for each render. The scale of {1.0, 1.0} stands for full size.
void define_render_arguments(PropertySet& args) {
    args.define(kOfxPropTime, Type::Double, 1);
    args.define(kOfxImageEffectPropFieldToRender, Type::String, 1, text(kOfxImageFieldNone));
    args.define(kOfxImageEffectPropRenderWindow, Type::Int, 4);
    args.define(kOfxImageEffectPropRenderScale, Type::Double, 2, {1.0, 1.0});
    args.define(kOfxImageEffectPropSequentialRenderStatus, Type::Int, 1);
    args.define(kOfxImageEffectPropInteractiveRenderStatus, Type::Int, 1);
    define_gpu_render(args);
}

}  // namespace velotone::host
