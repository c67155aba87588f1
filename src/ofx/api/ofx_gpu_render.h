#pragma once

// GPU rendering properties of OpenFX 1.5: whether an effect or host renders
// on a GPU API and, for one render, the host's queue or stream to use. With
// Metal enabled, image data pointers are the host's device buffers.

#ifdef __cplusplus
extern "C" {
#endif

// "false" or "true" on the plug-in and host descriptors.
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"
// int 0 or 1, and the host's command queue, in the render-time actions.
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"

#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"

#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"

#ifdef __cplusplus
}
#endif
