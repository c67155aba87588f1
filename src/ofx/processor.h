#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "gpu/texture_holder.h"
#include "ofx/frame_share.h"
#include "ofx/image_holder.h"
#include "ofx/image_transfer.h"
#include "ofx/image_transfer_arguments.h"
#include "ofx/pipeline.h"
#include "ofx/render_queue.h"
#include "ofx/support/image_processor.h"
#include "states/state.h"

namespace velotone::ofx {

class Interaction;

// One render's pixel work: fetches the host's images, finds a command queue
// (the host's, or one borrowed from the device cache, waiting for one to be
// given back when all are lent), uploads the source into a texture, runs
// the film chain built from the render State and writes the render window
// of the result into the destination image. A source the host cannot hand
// over is a black, transparent picture of the destination's size; a source
// the host labels premultiplied is unpremultiplied for the chain and the
// result premultiplied again. Lives on the stack of one render call.
//
// A render window smaller than the frame is one of several the host renders
// of the frame: the windows share one computation of the whole frame
// through the instance's frame share (ofx/frame_share.h), the first
// computing it and the others copying their window from it; every window
// then returns the computation's status. Only that shared frame outlives
// the render.
//
// Failures: the constructor never throws; what it could not do is thrown
// by process(), which skips the transfers then. A GPU memory failure warns
// the user at most once every six seconds, leaves the destination holding
// the source picture where it can and is then thrown as the memory status
// (std::bad_alloc). A picture wider or taller than the device's textures is
// no memory failure: it is refused before the upload with its size and the
// limit, the source picture written where host memory allows, and fails
// the render. Any other failure of the chain is sent to the user as an
// error message, the source picture is written instead and status() says
// kOfxStatFailed.
class Processor : public OFX::ImageProcessor {
public:
    // `parameters`: the parameter State assembled for this render, from
    // which the render State is taken when the render computes its frame.
    Processor(Interaction& instance, OFX::Clip* source_clip, OFX::Clip* output_clip, const OFX::RenderArguments& args,
              State parameters) noexcept;
    ~Processor() override;

    void preProcess() override;
    void processImagesOpenCL() override;
    void processImagesCUDA() override;
    void processImagesMetal() override;
    void multiThreadProcessImages(OfxRectI window) override;
    void postProcess() override;
    // preProcess, processImagesMetal, postProcess; or, for a window of a
    // frame another window computes, the copy of the window from it.
    void process() override;
    // After process(): kOfxStatOK when the chain made the picture (or the
    // effect is off and the source went through), kOfxStatFailed when a
    // failure of the chain was posted and the source picture written in its
    // place.
    OfxStatus status() const { return status_; }

    // The film and print stocks the frame's chain mapped through, once
    // process() ran it.
    const std::vector<StockLook>& stock_looks() const { return stock_looks_; }

private:
    void construct(OFX::Clip* output_clip, const OFX::RenderArguments& args);
    // The whole frame: the render State taken, then preProcess,
    // processImagesMetal, postProcess.
    void compute();
    // A window of a frame shared with the host's other windows of it.
    void render_shared_window(FrameShare& share);
    // Writes the window from the frame another window computed.
    void copy_window(const FramePicture& frame);
    bool window_covers_frame() const;
    void check_destination() const;
    // When the source or the destination is larger than the device's
    // textures: the source picture through to the destination where host
    // memory allows, then a throw naming the size and the limit.
    void refuse_beyond_device_limit();
    // The uploaded source, or a black transparent picture of the
    // destination's size when the host handed over no source.
    void make_source_texture();
    void download(const std::shared_ptr<TextureHolder>& texture);
    // The memory failure rule, then the memory status.
    void memory_failure(const char* where, const std::exception& error);
    // Leaves the destination holding the source picture: by the device when
    // the upload exists, else by copying host memory.
    void copy_source_through() noexcept;

    Interaction& instance_;
    bool download_wait_ = false;
    const State parameters_;
    double time_ = 0.0;
    OfxPointD render_scale_{1.0, 1.0};
    State state_;
    OFX::Clip* source_clip_;
    // The host renders on the device: its images are its device buffers.
    bool device_images_ = false;
    // The host's queue, or the borrowed one, which outlives the textures.
    const void* command_queue_ = nullptr;
    BorrowedQueue borrowed_queue_;
    ImageHolder source_;
    ImageHolder destination_;
    std::unique_ptr<Image2Texture> upload_;
    std::shared_ptr<TextureHolder> source_texture_;
    std::shared_ptr<TextureHolder> destination_texture_;
    // The source's colour is premultiplied by its alpha.
    bool premultiplied_ = false;
    // The picture the render window was written from.
    std::shared_ptr<TextureHolder> written_;
    bool processed_ = false;
    OfxStatus status_ = kOfxStatOK;
    // What the constructor could not do, thrown again by process().
    std::exception_ptr failure_;
    std::vector<StockLook> stock_looks_;
    const std::string upload_kernel_ = args::image_transfer::buffer_to_texture_kernel;
    const std::string download_kernel_ = args::image_transfer::texture_to_buffer_kernel;
};

}  // namespace velotone::ofx
