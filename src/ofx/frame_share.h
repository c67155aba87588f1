#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/texture_holder.h"
#include "ofx/image_holder.h"
#include "ofx/pipeline.h"
#include "ofx/support/types.h"

// A host that renders a frame in windows (one render call per window, on
// several threads at once or one after another) gets every window from one
// computation of the whole frame: the first window's render computes it,
// the others wait for it and copy their window out of it. The frame's
// random draws (grain, damage, the time curves' step) are then made once,
// and the windows join without seams.
namespace velotone::ofx {

// What the source picture of a frame is, as far as a render can tell
// without reading all of it: where its pixels lie and how they are laid
// out, its premultiplication, the host's identifier for it, and a
// fingerprint of some of its rows (host memory only; a device buffer is not
// read).
struct SourceStamp {
    const void* data = nullptr;
    OfxRectI bounds{};
    int row_bytes = 0;
    OFX::PreMultiplicationEnum premultiplication = OFX::eImageUnPreMultiplied;
    std::string identifier;
    uint64_t fingerprint = 0;

    // The stamp of `source` (empty for an empty holder); `device_buffer`
    // when its pixels lie in the host's device buffer.
    static SourceStamp of(const ImageHolder& source, bool device_buffer);
    bool operator==(const SourceStamp& other) const;
};

// What makes two render windows parts of one frame: the same time, render
// scale and output bounds, the same settings (the text of the parameter
// State, which holds the precision too) and the same source.
struct FrameKey {
    double time = 0.0;
    OfxPointD render_scale{1.0, 1.0};
    OfxRectI bounds{};
    std::string settings;
    SourceStamp source;

    bool operator==(const FrameKey& other) const;
};

// What a frame's computation left for its windows.
struct FramePicture {
    // The whole frame as the computing render wrote its own window from it
    // (the chain's result, or the source picture when the chain failed);
    // null when it made none.
    std::shared_ptr<TextureHolder> texture;
    // The device the texture lies on.
    const void* device = nullptr;
    bool half_float = false;
    // What every window of the frame returns: kOfxStatOK, or the status of
    // the computation's failure.
    OfxStatus status = kOfxStatOK;
    std::vector<StockLook> stock_looks;
};

// One frame shared by its windows: computed once, then copied from.
class SharedFrame {
public:
    explicit SharedFrame(const OfxRectI& bounds) : bounds_(bounds) {}

    // Hands the computation's result to the windows waiting and to come.
    void publish(FramePicture picture);
    // The result, once published; blocks until then.
    const FramePicture& wait() const;
    // Notes that `window` (cut to the frame) was written; true once every
    // pixel of the frame has been.
    bool serve(const OfxRectI& window);

private:
    const OfxRectI bounds_;
    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
    bool ready_ = false;
    FramePicture picture_;
    // One bit a pixel, row by row: which pixels a window has written.
    std::vector<uint64_t> written_;
    uint64_t unwritten_ = 0;
};

// The frame an instance's render windows share. It keeps at most one: a
// window of another frame (another time, other settings, another source)
// replaces it, and it is let go once every pixel of it has been written or
// its computation failed. The windows that hold it keep it alive until
// they are done, so it is freed when no window waits for it any more.
class FrameShare {
public:
    struct Ticket {
        std::shared_ptr<SharedFrame> frame;
        // The caller computes the frame (and publishes it); otherwise it
        // waits for the frame and copies its window.
        bool computes = false;
    };

    Ticket take(const FrameKey& key);
    // After the caller wrote `window` of `frame`: lets the frame go once all
    // of it is written.
    void served(const std::shared_ptr<SharedFrame>& frame, const OfxRectI& window);
    // Lets `frame` go if it is the one kept.
    void forget(const std::shared_ptr<SharedFrame>& frame);
    // Lets the kept frame go (a render of a whole frame keeps none).
    void clear();

private:
    std::mutex mutex_;
    FrameKey key_;
    std::shared_ptr<SharedFrame> frame_;
};

// The computation of a shared frame, by the window that took it to compute:
// publishes the result handed to done(), or the failure status handed to
// fail(); a frame whose computation failed is let go, so that the next
// window of it computes it anew. A computation that ends without either (an exception
// left it) publishes kOfxStatFailed: no window waits for ever.
class FrameComputation {
public:
    FrameComputation(FrameShare& share, std::shared_ptr<SharedFrame> frame) : share_(share), frame_(std::move(frame)) {}
    FrameComputation(const FrameComputation&) = delete;
    FrameComputation& operator=(const FrameComputation&) = delete;
    ~FrameComputation();

    void done(FramePicture picture);
    void fail(OfxStatus status);

private:
    FrameShare& share_;
    std::shared_ptr<SharedFrame> frame_;
    bool published_ = false;
};

}  // namespace velotone::ofx
