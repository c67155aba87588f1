#pragma once

#include "ofx/support/image_effect.h"
#include "ofx/support/multi_thread.h"

namespace OFX {

// The base of an effect's pixel work for one render: the destination image,
// the window to fill and the GPU the host renders with. process() runs the
// GPU path the host enabled (OpenCL, then CUDA, then Metal) or otherwise
// splits the window into row bands that multiThreadProcessImages fills on
// the host's threads, between preProcess and postProcess.
class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(ImageEffect& effect) : _effect(effect) {}

    void setDstImg(Image* image) { _dstImg = image; }
    void setRenderWindow(OfxRectI window) { _renderWindow = window; }
    // Takes the GPU flags and queues of a render.
    void setGPURenderArgs(const RenderArguments& args);

    void multiThreadFunction(unsigned int threadId, unsigned int nThreads) override;

    virtual void preProcess() {}
    virtual void processImagesOpenCL() {}
    virtual void processImagesCUDA() {}
    virtual void processImagesMetal() {}
    virtual void multiThreadProcessImages(OfxRectI window) = 0;
    virtual void postProcess() {}
    virtual void process();

protected:
    ImageEffect& _effect;
    Image* _dstImg = nullptr;
    OfxRectI _renderWindow{};
    bool _isEnabledOpenCLRender = false;
    void* _pOpenCLCmdQ = nullptr;
    bool _isEnabledCudaRender = false;
    void* _pCudaStream = nullptr;
    bool _isEnabledMetalRender = false;
    void* _pMetalCmdQ = nullptr;
};

}  // namespace OFX
