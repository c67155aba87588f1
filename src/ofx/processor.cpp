/*
 * Carries one render from the host's images to the written window. Construction fetches the images
 * and a command queue and stores any exception for process() to rethrow. process() then either
 * computes the frame itself or, for a partial window, goes through the instance's FrameShare,
 * where one window computes and the others copy. A computation uploads the source, runs the chain
 * and downloads, with the render State set before the first texture is made. The source picture is
 * the fallback through all of this, so its texture is left unchanged until the download.
 */
#include "ofx/processor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <stdexcept>

#include "base/error.h"
#include "base/log.h"
#include "gpu/device/context.h"
#include "gpu/device_cache.h"
#include "gpu/filter.h"
#include "ofx/interaction.h"
#include "ofx/pipeline.h"
#include "ofx/premultiplication.h"
#include "ofx/support/exceptions.h"

namespace velotone::ofx {

namespace {

bool same_format(const OFX::Clip& a, const OFX::Clip& b) {
    return a.getPixelDepth() == b.getPixelDepth() && a.getPixelComponents() == b.getPixelComponents();
}

// Copies the render window of the source image into the destination
// image when both lie in host memory with the same bounds and float RGBA
// pixels.
void copy_host_pixels(const ImageHolder& source, const ImageHolder& destination, const OfxRectI& window) {
    const auto float_rgba = [](const ImageHolder& image) {
        return image.get_pixel_data() && image.get_pixel_depth() == OFX::eBitDepthFloat &&
               image.get_pixel_components() == OFX::ePixelComponentRGBA;
    };
    // Equal bounds let one offset serve both images; with unequal ones the same byte offset would
    // mean different pixels.
    const OfxRectI bounds = destination.get_bounds();
    const OfxRectI from = source.get_bounds();
    if (!float_rgba(source) || !float_rgba(destination) || from.x1 != bounds.x1 || from.y1 != bounds.y1 ||
        from.x2 != bounds.x2 || from.y2 != bounds.y2)
        return;
    // A pixel is four 4-byte floats, 16 bytes, so a 1920 pixel row needs 30720. The row stride may
    // be negative for an image stored the other way up, hence the absolute value.
    const std::size_t row = std::size_t(destination.get_width()) * 16;
    if (std::size_t(std::abs(source.get_row_bytes())) < row || std::size_t(std::abs(destination.get_row_bytes())) < row)
        return;
    // Clips the window to the image. With bounds 0 to 100 and a window 40 to 120 in x, columns 40
    // to 99 are copied: 640 bytes skipped, 960 copied per row.
    const int x1 = std::max(window.x1, bounds.x1), x2 = std::min(window.x2, bounds.x2);
    const int y1 = std::max(window.y1, bounds.y1), y2 = std::min(window.y2, bounds.y2);
    // An empty width has to stop here, since a negative difference would wrap to a huge
    // std::size_t below. An empty height needs no test, as the loop then doesn't run.
    if (x1 >= x2) return;
    const auto* from_pixels = static_cast<const std::byte*>(source.get_pixel_data());
    auto* to_pixels = static_cast<std::byte*>(destination.get_pixel_data());
    const std::size_t skipped = std::size_t(x1 - bounds.x1) * 16, bytes = std::size_t(x2 - x1) * 16;
    for (int y = y1; y < y2; ++y) {
        // Signed, so that a negative row stride steps backwards in memory from the row at
        // bounds.y1.
        const std::ptrdiff_t r = y - bounds.y1;
        std::memcpy(to_pixels + r * destination.get_row_bytes() + skipped,
                    from_pixels + r * source.get_row_bytes() + skipped, bytes);
    }
}

// The vertical render scale the host hands over (the working copies of the
// stages count lines), 1 when it is no positive number.
float render_scale_of(const OfxPointD& scale) {
    // A scale of 0.5 stays 0.5, while 0, a negative value, infinity or NaN gives 1.
    return std::isfinite(scale.y) && scale.y > 0.0 ? float(scale.y) : 1.0f;
}

}  // namespace

Processor::Processor(Interaction& instance, OFX::Clip* source_clip, OFX::Clip* output_clip,
                     const OFX::RenderArguments& args, State parameters) noexcept
    : OFX::ImageProcessor(instance),
      instance_(instance),
      parameters_(std::move(parameters)),
      time_(args.time),
      render_scale_(args.renderScale),
      source_clip_(source_clip) {
    // The constructor is noexcept, so an exception that left it would end the process; both
    // handlers keep it instead.
    try {
        construct(output_clip, args);
    } catch (const std::exception& error) {
        log("Processing error: %s", error.what());
        failure_ = std::current_exception();
    } catch (...) {
        log("Processing error: %s", "unknown...");
        failure_ = std::current_exception();
    }
    // Gives a borrowed queue back at once rather than at destruction, so that a render waiting in
    // BorrowedQueue::next() can have it. The raw pointer goes too, as the queue is no longer this
    // render's.
    if (failure_) {
        borrowed_queue_.reset();
        command_queue_ = nullptr;
    }
}

// The images and formats come before the queue, so a render that fails on them never waits for a
// queue to be returned.
void Processor::construct(OFX::Clip* output_clip, const OFX::RenderArguments& args) {
    device_images_ = args.isEnabledMetalRender;
    // No image at that time comes back empty; a host out of memory throws.
    if (source_clip_ && source_clip_->isConnected()) source_ = ImageHolder(source_clip_->fetchImage(args.time));
    premultiplied_ = source_.get_image() && source_.get_image()->getPreMultiplication() == OFX::eImagePreMultiplied;
    if (output_clip) destination_ = ImageHolder(output_clip->fetchImage(args.time));
    setGPURenderArgs(args);
    setRenderWindow(args.renderWindow);
    if (source_clip_ && output_clip && !same_format(*source_clip_, *output_clip)) {
        log(" *** Processor::Processor depth failed...");
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    }
    setDstImg(destination_.get_image());
    // The host's queue is used as it is and borrowed_queue_ stays empty, so the destructor has
    // nothing to give back to the cache.
    if (args.isEnabledMetalRender && args.pMetalCmdQ) {
        command_queue_ = args.pMetalCmdQ;
        return;
    }
    borrowed_queue_ = BorrowedQueue::next();
    command_queue_ = borrowed_queue_.get();
    // BorrowedQueue::next() returns an empty object when the machine lists no device.
    if (!command_queue_)
        throw std::runtime_error(string_format("GPU processing mode should be enabled with %s", "Metal"));
}

Processor::~Processor() = default;

void Processor::process() {
    // Nothing to transfer from or into: say why.
    if (failure_) std::rethrow_exception(failure_);
    FrameShare& share = instance_.frame_share();
    // A window over the whole frame has no other windows to share with and computes directly.
    if (window_covers_frame()) {
        share.clear();
        return compute();
    }
    render_shared_window(share);
}

void Processor::compute() {
    // Animation is applied here rather than in the constructor, so a window that copies its pixels
    // never calls animate_state. state_ must be set before preProcess(), which reads its
    // precision.
    state_ = instance_.animate_state(parameters_, time_);
    state_.render_scale = render_scale_of(render_scale_);
    // Catches memory failures of the upload and the download; processImagesMetal() handles its
    // own. Other exceptions pass through to the caller.
    try {
        preProcess();
        processImagesMetal();
        postProcess();
    } catch (const texture::memory_exception& error) {
        memory_failure("process", error);
    }
}

void Processor::render_shared_window(FrameShare& share) {
    // The key takes the unanimated parameters_ and leaves the render window out, so nothing in it
    // is specific to one window of the frame.
    const FrameKey key{time_, render_scale_, destination_.get_bounds(), settings_text(parameters_),
                       SourceStamp::of(source_, device_images_)};
    const FrameShare::Ticket ticket = share.take(key);
    if (!ticket.computes) {
        copy_window(ticket.frame->wait());
    } else {
        FrameComputation computation(share, ticket.frame);
        try {
            compute();
        } catch (const std::bad_alloc&) {
            // Records the memory status for the windows sharing this frame before the exception
            // goes on to this window's caller.
            computation.fail(kOfxStatErrMemory);
            throw;
        }
        // written_ holds the whole frame although this render downloaded only its own window,
        // which is why the others can copy theirs from it. The device goes along because another
        // window may hold a queue of a different one.
        computation.done(FramePicture{written_, get_queue_device(command_queue_), state_.input.precision_half, status_,
                                      stock_looks_});
    }
    share.served(ticket.frame, _renderWindow);
}

void Processor::copy_window(const FramePicture& frame) {
    // Takes over the computing window's result, so this window reports the same status and stocks
    // without running a chain.
    status_ = frame.status;
    stock_looks_ = frame.stock_looks;
    check_destination();
    // The computation made no picture: the source goes through, as it did
    // in the computing window where it could.
    if (!frame.texture) return copy_source_through();
    // The frame's own device reads it; a queue of another device cannot.
    const void* queue =
        get_queue_device(command_queue_) == frame.device ? command_queue_ : get_resident_command_queue(frame.device);
    // The precision comes from the frame, not from state_, which is never filled in a window that
    // only copies.
    try {
        ImageFromTexture(queue, destination_, frame.texture, device_images_, frame.half_float, download_kernel_,
                         download_wait_, "", _renderWindow);
    } catch (const texture::memory_exception& error) {
        memory_failure("process", error);
    }
}

bool Processor::window_covers_frame() const {
    // For a frame of 0,0 to 1920,1080, a window of 0,0 to 1920,540 is partial because 540 is below
    // 1080. A window equal to or larger than the frame covers it.
    const OfxRectI bounds = destination_.get_bounds();
    return _renderWindow.x1 <= bounds.x1 && _renderWindow.y1 <= bounds.y1 && _renderWindow.x2 >= bounds.x2 &&
           _renderWindow.y2 >= bounds.y2;
}

void Processor::check_destination() const {
    if (!destination_.get_pixel_data())
        throw std::runtime_error(error_message_format("The output image could not be fetched"));
}

void Processor::preProcess() {
    check_destination();
    // Must come before any texture is made, since an oversized picture would fail there instead of
    // with its own message.
    refuse_beyond_device_limit();
    make_source_texture();
    // Made from the source texture's description, so both have the same size and pixel format.
    destination_texture_ = source_texture_->get_desc().make(command_queue_);
}

void Processor::refuse_beyond_device_limit() {
    const std::size_t limit = device::Context(command_queue_).get_texture_size_limit(TextureDesc::Type::i2D).width;
    for (const ImageHolder* image : {&source_, &destination_}) {
        const bool inside = std::size_t(image->get_width()) <= limit && std::size_t(image->get_height()) <= limit;
        // An image without pixel data is passed over, as a missing source is replaced by black
        // later. With a limit of 16384, a width of 16384 passes and 16385 is refused.
        if (!image->get_pixel_data() || inside) continue;
        // No source texture exists yet, so this takes the host memory route.
        copy_source_through();
        throw std::runtime_error(error_message_format(
            "The picture of %d x %d pixels is larger than the %zu x %zu pixels the compute device takes",
            image->get_width(), image->get_height(), limit, limit));
    }
}

void Processor::make_source_texture() {
    if (source_.get_pixel_data()) {
        upload_ = std::make_unique<Image2Texture>(command_queue_, source_, device_images_, state_.input.precision_half,
                                                  upload_kernel_, false, "", true);
        source_texture_ = upload_->get_texture();
        return;
    }
    // As the OpenFX standard has it: a source that cannot be fetched is
    // black and transparent. New textures read as zeros.
    log("Processing: no source image, rendering from black");
    // Without a source there are no bounds to go by, so the destination gives the size.
    const TextureDesc black = upload_texture_desc(std::size_t(destination_.get_width()),
                                                  std::size_t(destination_.get_height()), state_.input.precision_half);
    source_texture_ = black.make(command_queue_);
}

void Processor::processImagesMetal() {
    if (!command_queue_) {
        log("Processing error: %s", "command queue could not be created");
        status_ = kOfxStatFailed;
        return;
    }
    // With the effect off, processed_ stays false and status_ stays kOfxStatOK, so postProcess()
    // writes the source picture as a successful result.
    if (!state_.enabled) return;
    try {
        const std::shared_ptr<Filter> film = make_film_filter(command_queue_, state_);
        // unpremultiplied() makes a new texture, so source_texture_ keeps the uploaded pixels and
        // can still be written if the chain fails.
        film->set_source(premultiplied_ ? unpremultiplied(command_queue_, source_texture_) : source_texture_);
        film->set_destination(destination_texture_);
        film->process();
        if (premultiplied_) premultiply(command_queue_, destination_texture_);
        // Set only after the last step on the destination texture; if the chain or the
        // premultiplication throws, postProcess() picks the source instead of a half-finished
        // picture.
        processed_ = true;
        stock_looks_ = ofx::stock_looks(*film);
    } catch (const texture::memory_exception& error) {
        // Stands before the std::exception handler, which would otherwise take it.
        // memory_failure() throws, and handlers of the same try block don't catch that, so the
        // memory status reaches the caller.
        memory_failure("processImagesCUDA", error);
    } catch (const std::exception& error) {
        log("Processing error: %s", error.what());
        instance_.sendMessage(OFX::Message::eMessageError, error.what(), error.what());
        // Recorded, not thrown: compute() goes on to postProcess(), which writes the source
        // picture, and the other windows of the frame receive this status.
        status_ = kOfxStatFailed;
    } catch (...) {
        log("Processing error: %s", "unknown...");
        status_ = kOfxStatFailed;
    }
}

void Processor::postProcess() {
    // written_ holds its own reference, so the picture survives the resets below until
    // render_shared_window() has handed it on.
    written_ = processed_ && destination_texture_ ? destination_texture_ : source_texture_;
    download(written_);
    upload_.reset();
    source_texture_.reset();
    destination_texture_.reset();
}

void Processor::download(const std::shared_ptr<TextureHolder>& texture) {
    // Uses the same precision setting as the upload and writes no more than the render window.
    ImageFromTexture(command_queue_, destination_, texture, device_images_, state_.input.precision_half,
                     download_kernel_, download_wait_, "", _renderWindow);
}

// Never returns normally. The source picture has to be written before the throw, which ends this
// render's pixel work.
void Processor::memory_failure(const char* where, const std::exception& error) {
    log("Processing [%s] error: TEXTURE MEMORY ERROR %s", where, error.what());
    // Limits only the message; the log line above is written for every failure.
    if (memory_warnings().due(std::time(nullptr))) {
        instance_.sendMessage(OFX::Message::eMessageWarning, error.what(), error.what());
    }
    copy_source_through();
    OFX::throwSuiteStatusException(kOfxStatErrMemory);
}

void Processor::copy_source_through() noexcept {
    try {
        // A failed download falls through to the host memory copy instead of ending the attempt.
        if (source_texture_) return download(source_texture_);
    } catch (...) {
        // The device cannot: try host memory.
    }
    try {
        // Device images are device buffers, not host rows, so copying them with memcpy is ruled
        // out. A failure here is dropped, because the caller already has an error to report.
        if (!device_images_) copy_host_pixels(source_, destination_, _renderWindow);
    } catch (...) {
    }
}

void Processor::processImagesOpenCL() {
    // process() calls the Metal step directly. This override and the two below throw if called, so
    // an unsupported path can't pass for a finished render.
    log("processImagesOpenCL not implemented");
    OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
}

void Processor::processImagesCUDA() {
    log("processImagesCUDA not implemented");
    OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
}

void Processor::multiThreadProcessImages(OfxRectI) {
    log("multiThreadProcessImages not implemented");
    OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
}

}  // namespace velotone::ofx
