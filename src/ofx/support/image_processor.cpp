/*
 * Carries out one render of an effect: setGPURenderArgs stores the device choice, process then
 * takes exactly one path, and the CPU path comes back into multiThreadFunction with each thread's
 * share of rows.
 */
#include "ofx/support/image_processor.h"

#include <algorithm>

namespace OFX {

void ImageProcessor::setGPURenderArgs(const RenderArguments& args) {
    _isEnabledOpenCLRender = args.isEnabledOpenCLRender;
    _pOpenCLCmdQ = args.isEnabledOpenCLRender ? args.pOpenCLCmdQ : nullptr;
    _isEnabledCudaRender = args.isEnabledCudaRender;
    _pCudaStream = args.isEnabledCudaRender ? args.pCudaStream : nullptr;
    _isEnabledMetalRender = args.isEnabledMetalRender;
    _pMetalCmdQ = args.isEnabledMetalRender ? args.pMetalCmdQ : nullptr;
}

void ImageProcessor::multiThreadFunction(unsigned int threadId, unsigned int nThreads) {
    const int rows = _renderWindow.y2 - _renderWindow.y1;
    // Rounded up so no row is left over: 10 rows on 4 threads give bands of 3, 3, 3 and 1.
    const int band = (rows + int(nThreads) - 1) / int(nThreads);
    OfxRectI window = _renderWindow;
    window.y1 = _renderWindow.y1 + int(threadId) * band;
    window.y2 = std::min(window.y1 + band, _renderWindow.y2);
    // With 5 rows on 4 threads the band is 2 and the last start lies past the end, so that thread
    // does nothing.
    if (window.y1 < window.y2) {
        multiThreadProcessImages(window);
    }
}

void ImageProcessor::process() {
    if (!_dstImg || _renderWindow.x2 <= _renderWindow.x1 || _renderWindow.y2 <= _renderWindow.y1) {
        return;
    }
    preProcess();
    if (_isEnabledOpenCLRender) {
        processImagesOpenCL();
    } else if (_isEnabledCudaRender) {
        processImagesCUDA();
    } else if (_isEnabledMetalRender) {
        processImagesMetal();
    } else {
        multiThread();
    }
    postProcess();
}

}  // namespace OFX
