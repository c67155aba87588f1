// The dispatch of every host action to a plug-in's factory and instances.
// The binary's exported functions, which list the factories, are in
// ofx/entry.

#include <cstring>
#include <new>

#include "ofx/api/ofx_gpu_render.h"
#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"
#include "ofx/support/image_effect.h"
#include "ofx/support/image_effect_descriptor.h"
#include "ofx/support/plugin_factory.h"

namespace OFX::Private {

namespace {

// Each axis falls back to 1.0 by itself, so a host that gives no scale reads as full size: a
// missing pair yields {1.0, 1.0}.
OfxPointD render_scale(const PropertySet& args) {
    return OfxPointD{args.propGetDouble(kOfxImageEffectPropRenderScale, 0, 1.0),
                     args.propGetDouble(kOfxImageEffectPropRenderScale, 1, 1.0)};
}

// The window has no fallback: a host that fails to give one of the four edges makes the read
// throw, which ends the action with an error instead of rendering an empty or partial rectangle.
OfxRectI render_window(const PropertySet& args) {
    return OfxRectI{
        args.propGetInt(kOfxImageEffectPropRenderWindow, 0), args.propGetInt(kOfxImageEffectPropRenderWindow, 1),
        args.propGetInt(kOfxImageEffectPropRenderWindow, 2), args.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
}

// A missing property and an unrecognised string both end as eFieldNone, the first through the
// fallback and the second through the mapping.
FieldEnum field_to_render(const PropertySet& args) {
    return mapFieldStringToEnum(args.propGetString(kOfxImageEffectPropFieldToRender, 0, kOfxImageFieldNone));
}

// Only the time and the window are required here. Everything else has a fallback, because hosts
// differ in which optional properties they supply.
RenderArguments render_arguments(const PropertySet& args) {
    RenderArguments render{};
    render.time = args.propGetDouble(kOfxPropTime);
    render.renderScale = render_scale(args);
    render.renderWindow = render_window(args);
    render.fieldToRender = field_to_render(args);
    render.sequentialRenderStatus = args.propGetInt(kOfxImageEffectPropSequentialRenderStatus, 0, 0) != 0;
    render.interactiveRenderStatus = args.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, 0, 0) != 0;
    // A host without GPU rendering lacks these properties, so each flag reads as false and each
    // queue or stream as null, which leaves the effect on its CPU path.
    render.isEnabledOpenCLRender = args.propGetInt(kOfxImageEffectPropOpenCLEnabled, 0, 0) != 0;
    render.pOpenCLCmdQ = args.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, 0, nullptr);
    render.isEnabledCudaRender = args.propGetInt(kOfxImageEffectPropCudaEnabled, 0, 0) != 0;
    render.pCudaStream = args.propGetPointer(kOfxImageEffectPropCudaStream, 0, nullptr);
    render.isEnabledMetalRender = args.propGetInt(kOfxImageEffectPropMetalEnabled, 0, 0) != 0;
    render.pMetalCmdQ = args.propGetPointer(kOfxImageEffectPropMetalCommandQueue, 0, nullptr);
    return render;
}

// Turns a handle into the effect object behind it. A handle without one throws, and mainEntryStr
// returns kOfxStatErrBadHandle, so callers can use the reference without a null check.
ImageEffect& instance_of(const void* handle) {
    ImageEffect* effect = ImageEffect::fromHandle(static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)));
    if (!effect) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    return *effect;
}

// Only changes the type. Describe and create need the raw handle because no instance object exists
// for it yet.
OfxImageEffectHandle effect_handle(const void* handle) {
    return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

OfxStatus instance_changed(const void* handle, const PropertySet& args) {
    const std::string type = args.propGetString(kOfxPropType);
    // Changes of anything but a parameter, such as a clip, are answered before the other arguments
    // are read or the instance is looked up.
    if (type != kOfxTypeParameter) {
        return kOfxStatReplyDefault;
    }
    const InstanceChangedArgs changed{mapChangeReasonStringToEnum(args.propGetString(kOfxPropChangeReason)),
                                      args.propGetDouble(kOfxPropTime), render_scale(args)};
    instance_of(handle).changedParam(changed, args.propGetString(kOfxPropName));
    return kOfxStatOK;
}

OfxStatus is_identity(const void* handle, const PropertySet& args, const PropertySet& out) {
    const IsIdentityArguments identity{args.propGetDouble(kOfxPropTime), field_to_render(args), render_window(args),
                                       render_scale(args)};
    Clip* clip = nullptr;
    // Starts at the requested time, so an effect that names only a clip passes the same frame
    // through: asked at time 12, the host gets 12 back, or 11 if the effect sets 11.
    double time = identity.time;
    // An answer of true without a clip counts as no identity, since there would be no name to hand
    // to the host. The out arguments are written only after this test.
    if (!instance_of(handle).isIdentity(identity, clip, time) || !clip) {
        return kOfxStatReplyDefault;
    }
    out.propSetString(kOfxPropName, clip->getName());
    out.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
}

// Runs one action and returns its status. Failures leave as exceptions, which mainEntryStr turns
// into statuses, so each branch can assume that its calls succeeded.
OfxStatus dispatch(PluginFactory& factory, const std::string& action, const void* handle, const PropertySet& in,
                   const PropertySet& out) {
    if (action == kOfxActionLoad) {
        // The suites come first, so that the factory's own load can already use them. Until they
        // are fetched, mainEntryStr lets no other action through.
        fetchHostSuites();
        factory.load();
    } else if (action == kOfxActionUnload) {
        factory.unload();
    } else if (action == kOfxActionDescribe) {
        ImageEffectDescriptor descriptor(effect_handle(handle));
        factory.describe(descriptor);
    } else if (action == kOfxImageEffectActionDescribeInContext) {
        const ContextEnum context = mapContextStringToEnum(in.propGetString(kOfxImageEffectPropContext));
        // Refused before a descriptor is built, so the factory never describes itself for a
        // context the library has no value for.
        if (context == eContextNone) {
            return kOfxStatErrUnsupported;
        }
        ImageEffectDescriptor descriptor(effect_handle(handle));
        factory.describeInContext(descriptor, context);
    } else if (action == kOfxActionCreateInstance) {
        // This action's arguments don't carry the context, so it is read from the property set of
        // the effect handle itself.
        OfxPropertySetHandle props = nullptr;
        throwSuiteStatusException(gEffectSuite->getPropertySet(effect_handle(handle), &props));
        const ContextEnum context =
            mapContextStringToEnum(PropertySet(props).propGetString(kOfxImageEffectPropContext));
        // The returned pointer is not kept here: later actions find the instance again from the
        // handle through instance_of.
        factory.createInstance(effect_handle(handle), context);
    } else if (action == kOfxActionDestroyInstance) {
        ImageEffect* instance = &instance_of(handle);
        // The factory's hook runs while the instance is still whole. The delete below belongs to
        // this function, so a factory must not delete the instance in its hook.
        factory.destroyInstance(instance);
        delete instance;
    } else if (action == kOfxImageEffectActionRender) {
        instance_of(handle).render(render_arguments(in));
    } else if (action == kOfxImageEffectActionBeginSequenceRender) {
        // The two ends of the frame range are required, while a missing step reads as 1.0, that is
        // every frame.
        const BeginSequenceRenderArguments begin{OfxRangeD{in.propGetDouble(kOfxImageEffectPropFrameRange, 0),
                                                           in.propGetDouble(kOfxImageEffectPropFrameRange, 1)},
                                                 in.propGetDouble(kOfxImageEffectPropFrameStep, 0, 1.0),
                                                 in.propGetInt(kOfxPropIsInteractive, 0, 0) != 0, render_scale(in)};
        instance_of(handle).beginSequenceRender(begin);
    } else if (action == kOfxImageEffectActionEndSequenceRender) {
        const EndSequenceRenderArguments end{in.propGetInt(kOfxPropIsInteractive, 0, 0) != 0, render_scale(in)};
        instance_of(handle).endSequenceRender(end);
    } else if (action == kOfxImageEffectActionIsIdentity) {
        // Returns its own status, because the host must tell an identity (kOfxStatOK with clip and
        // time filled in) from a normal render (kOfxStatReplyDefault).
        return is_identity(handle, in, out);
    } else if (action == kOfxActionInstanceChanged) {
        return instance_changed(handle, in);
    } else if (action == kOfxImageEffectActionGetClipPreferences) {
        ClipPreferencesSetter preferences(out.propSetHandle());
        instance_of(handle).getClipPreferences(preferences);
    } else {
        // An action not handled above is no error: this reply leaves the host to its default
        // behaviour.
        return kOfxStatReplyDefault;
    }
    return kOfxStatOK;
}

}  // namespace

OfxStatus mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                       OfxPropertySetHandle outArgs, PluginFactory* factory) {
    // The factory is null while no factory object of the plug-in class has been constructed. The
    // action must be tested before the strcmp below reads it.
    if (!factory || !action) {
        return kOfxStatErrUnknown;
    }
    // Before the first load no suite exists to read arguments or post with.
    if (!gPropSuite && std::strcmp(action, kOfxActionLoad) != 0) {
        return kOfxStatErrMissingHostFeature;
    }
    // The caller is the host, across a C interface, so no exception may leave this function. The
    // first matching handler wins, so the specific types must stay above std::exception, which
    // would otherwise also take std::bad_alloc and report it as a plain failure.
    try {
        return dispatch(*factory, action, handle, PropertySet(inArgs), PropertySet(outArgs));
    } catch (const Exception::Suite& error) {
        return error.status();
    } catch (const Exception::HostInadequate& error) {
        postErrorMessage(handle, action, error.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (const std::exception& error) {
        postErrorMessage(handle, action, error.what());
        return kOfxStatFailed;
    } catch (...) {
        return kOfxStatFailed;
    }
}

}  // namespace OFX::Private
