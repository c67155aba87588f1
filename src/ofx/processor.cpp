#include "ofx/processor.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "gpu/filter.h"
#include "ofx/interaction.h"
#include "ofx/pipeline.h"
#include "ofx/support/exceptions.h"
#include "states/error.h"
#include "states/log.h"

namespace velotone::ofx {

namespace {

bool same_format(const OFX::Clip& a, const OFX::Clip& b) {
    return a.getPixelDepth() == b.getPixelDepth() && a.getPixelComponents() == b.getPixelComponents();
}

// Copies the source image's rows into the destination image when both lie
// in host memory with the same size and float RGBA pixels.
void copy_host_pixels(const ImageHolder& source, const ImageHolder& destination) {
    const auto float_rgba = [](const ImageHolder& image) {
        return image.get_pixel_data() && image.get_pixel_depth() == OFX::eBitDepthFloat &&
               image.get_pixel_components() == OFX::ePixelComponentRGBA;
    };
    if (!float_rgba(source) || !float_rgba(destination) || source.get_width() != destination.get_width() ||
        source.get_height() != destination.get_height())
        return;
    const std::size_t row = std::size_t(source.get_width()) * 16;
    if (std::size_t(std::abs(source.get_row_bytes())) < row || std::size_t(std::abs(destination.get_row_bytes())) < row)
        return;
    const auto* from = static_cast<const std::byte*>(source.get_pixel_data());
    auto* to = static_cast<std::byte*>(destination.get_pixel_data());
    for (int32_t y = 0; y < source.get_height(); ++y) {
        std::memcpy(to + std::ptrdiff_t(y) * destination.get_row_bytes(), from + std::ptrdiff_t(y) * source.get_row_bytes(),
                    row);
    }
}

}  // namespace

Processor::Processor(Interaction& instance, OFX::Clip* source_clip, OFX::Clip* output_clip,
                     const OFX::RenderArguments& args) noexcept
    : OFX::ImageProcessor(instance), instance_(instance), source_clip_(source_clip) {
    try {
        construct(output_clip, args);
    } catch (const std::exception& error) {
        log("Processing error: %s", error.what());
        failure_ = error.what();
    } catch (...) {
        log("Processing error: %s", "unknown...");
        failure_ = "unknown error";
    }
    if (!failure_.empty()) {
        borrowed_queue_.reset();
        command_queue_ = nullptr;
    }
}

void Processor::construct(OFX::Clip* output_clip, const OFX::RenderArguments& args) {
    device_images_ = args.isEnabledMetalRender;
    state_ = instance_.render_state();
    if (source_clip_ && source_clip_->isConnected()) source_ = ImageHolder(source_clip_->fetchImage(args.time));
    if (output_clip) destination_ = ImageHolder(output_clip->fetchImage(args.time));
    setGPURenderArgs(args);
    setRenderWindow(args.renderWindow);
    if (source_clip_ && output_clip && !same_format(*source_clip_, *output_clip)) {
        log(" *** Processor::Processor depth failed...");
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    }
    setDstImg(destination_.get_image());
    if (args.isEnabledMetalRender && args.pMetalCmdQ) {
        command_queue_ = args.pMetalCmdQ;
        return;
    }
    borrowed_queue_ = BorrowedQueue::next();
    command_queue_ = borrowed_queue_.get();
    if (!command_queue_) throw std::runtime_error(string_format("GPU processing mode should be enabled with %s", "Metal"));
}

Processor::~Processor() = default;

void Processor::process() {
    // Nothing to transfer from or into: say why.
    if (!failure_.empty()) throw std::runtime_error(failure_);
    try {
        preProcess();
        processImagesMetal();
        postProcess();
    } catch (const texture::memory_exception& error) {
        memory_failure("process", error);
    }
}

void Processor::preProcess() {
    if (!source_.get_pixel_data()) throw std::runtime_error(error_message_format("The source image could not be fetched"));
    if (!destination_.get_pixel_data())
        throw std::runtime_error(error_message_format("The output image could not be fetched"));
    upload_ = std::make_unique<Image2Texture>(command_queue_, source_, device_images_, state_.input.precision_half,
                                              upload_kernel_, false, "");
    destination_texture_ = upload_->get_texture()->get_desc().make(command_queue_);
}

void Processor::processImagesMetal() {
    if (!command_queue_) {
        log("Processing error: %s", "command queue could not be created");
        return;
    }
    if (!state_.enabled) return;
    try {
        const std::shared_ptr<Filter> film = make_film_filter(command_queue_, state_);
        film->set_source(upload_->get_texture());
        film->set_destination(destination_texture_);
        film->process();
        processed_ = true;
    } catch (const texture::memory_exception& error) {
        memory_failure("processImagesCUDA", error);
    } catch (const std::exception& error) {
        log("Processing error: %s", error.what());
        instance_.sendMessage(OFX::Message::eMessageError, error.what(), error.what());
    } catch (...) {
        log("Processing error: %s", "unknown...");
    }
}

void Processor::postProcess() {
    download(processed_ && destination_texture_ ? destination_texture_ : upload_->get_texture());
    upload_.reset();
    destination_texture_.reset();
}

void Processor::download(const std::shared_ptr<TextureHolder>& texture) {
    ImageFromTexture(command_queue_, destination_, texture, device_images_, state_.input.precision_half,
                     download_kernel_, download_wait_, "");
}

void Processor::memory_failure(const char* where, const std::exception& error) {
    log("Processing [%s] error: TEXTURE MEMORY ERROR %s", where, error.what());
    if (memory_warnings().due(std::time(nullptr))) {
        instance_.sendMessage(OFX::Message::eMessageWarning, error.what(), error.what());
    }
    copy_source_through();
    OFX::throwSuiteStatusException(kOfxStatErrMemory);
}

void Processor::copy_source_through() noexcept {
    try {
        if (upload_ && upload_->get_texture()) return download(upload_->get_texture());
    } catch (...) {
        // The device cannot: try host memory.
    }
    try {
        if (!device_images_) copy_host_pixels(source_, destination_);
    } catch (...) {
    }
}

void Processor::processImagesOpenCL() {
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
