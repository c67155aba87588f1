/*
 * Lets several renders of the same frame share one computation. take hands out the current frame
 * if the key matches, or a new one with a flag telling the caller to compute it. The computing
 * side publishes a picture or a failure through FrameComputation, while the others block in
 * SharedFrame::wait. Each window delivered is reported to served, and once the windows cover the
 * whole frame the share drops it. The share and each frame have their own mutex, and the two are
 * not held together.
 */
#include "ofx/frame_share.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string_view>

#include "base/string_hash.h"

namespace velotone::ofx {

namespace {

bool same_rect(const OfxRectI& a, const OfxRectI& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// Rows of the source that its fingerprint reads, evenly spread from the
// first to the last: a cheap guard against a host that hands over other
// pixels in the same memory, at a small part of the cost of one copy.
constexpr int fingerprint_rows = 64;

// The fingerprint of a float RGBA picture in host memory: the hash of every
// sampled row's bytes, chained; 0 for any other picture.
uint64_t rows_fingerprint(const ImageHolder& source) {
    const auto* pixels = static_cast<const std::byte*>(source.get_pixel_data());
    const int height = source.get_height();
    if (!pixels || height <= 0 || source.get_pixel_depth() != OFX::eBitDepthFloat ||
        source.get_pixel_components() != OFX::ePixelComponentRGBA)
        return 0;
    // Four floats of four bytes make 16 bytes a pixel. Only pixels are hashed, not the padding
    // that row_bytes may include.
    const std::size_t row = std::size_t(source.get_width()) * 16;
    const int rows = std::min(height, fingerprint_rows);
    uint64_t hash = 0;
    for (int i = 0; i < rows; ++i) {
        // With 1080 rows, i = 1 reads row 17 (1079 / 63) and i = 63 reads row 1079. A single row
        // would divide by zero, hence the test.
        const int y = rows > 1 ? int(int64_t(i) * (height - 1) / (rows - 1)) : 0;
        const std::byte* start = pixels + std::ptrdiff_t(y) * source.get_row_bytes();
        // Multiplying before adding makes the order of the rows count, so two swapped rows change
        // the result.
        hash = hash * 0x9e3779b97f4a7c15ull + string_hash(std::string_view(reinterpret_cast<const char*>(start), row));
    }
    return hash;
}

// The part of `window` inside `bounds`, empty (x1 == x2) when none.
OfxRectI inside(const OfxRectI& window, const OfxRectI& bounds) {
    OfxRectI cut{std::max(window.x1, bounds.x1), std::max(window.y1, bounds.y1), std::min(window.x2, bounds.x2),
                 std::min(window.y2, bounds.y2)};
    if (cut.x1 >= cut.x2 || cut.y1 >= cut.y2) cut.x2 = cut.x1, cut.y2 = cut.y1;
    return cut;
}

}  // namespace

SourceStamp SourceStamp::of(const ImageHolder& source, bool device_buffer) {
    SourceStamp stamp;
    const OFX::Image* image = source.get_image();
    if (!image) return stamp;
    stamp.data = source.get_pixel_data();
    stamp.bounds = source.get_bounds();
    stamp.row_bytes = source.get_row_bytes();
    stamp.premultiplication = image->getPreMultiplication();
    stamp.identifier = image->getPropertySet().propGetString(kOfxImagePropUniqueIdentifier, 0, "");
    // For a device buffer the fingerprint keeps its initial value, and the pixels are not read
    // through the pointer.
    if (!device_buffer) stamp.fingerprint = rows_fingerprint(source);
    return stamp;
}

bool SourceStamp::operator==(const SourceStamp& other) const {
    return data == other.data && same_rect(bounds, other.bounds) && row_bytes == other.row_bytes &&
           premultiplication == other.premultiplication && identifier == other.identifier &&
           fingerprint == other.fingerprint;
}

bool FrameKey::operator==(const FrameKey& other) const {
    return time == other.time && render_scale.x == other.render_scale.x && render_scale.y == other.render_scale.y &&
           same_rect(bounds, other.bounds) && source == other.source && settings == other.settings;
}

void SharedFrame::publish(FramePicture picture) {
    {
        // ready_ changes under the lock, so a waiter cannot miss it between its test and its
        // sleep. One that arrives after the notification returns at once.
        std::lock_guard lock(mutex_);
        picture_ = std::move(picture);
        ready_ = true;
    }
    published_.notify_all();
}

// The reference is used after the lock is gone, so the caller must keep the frame alive and the
// picture must not be published again.
const FramePicture& SharedFrame::wait() const {
    std::unique_lock lock(mutex_);
    published_.wait(lock, [this] { return ready_; });
    return picture_;
}

bool SharedFrame::serve(const OfxRectI& window) {
    const OfxRectI cut = inside(window, bounds_);
    const std::size_t width = std::size_t(std::max(0, bounds_.x2 - bounds_.x1));
    const std::size_t height = std::size_t(std::max(0, bounds_.y2 - bounds_.y1));
    const std::size_t words = (width + 63) / 64;
    std::lock_guard lock(mutex_);
    // The bitmap, one bit a pixel, is made on the first call. A frame without pixels has nothing
    // unwritten and is complete at once.
    if (written_.empty()) {
        written_.assign(words * height, 0);
        unwritten_ = uint64_t(width) * height;
    }
    const std::size_t x1 = std::size_t(cut.x1 - bounds_.x1), x2 = std::size_t(cut.x2 - bounds_.x1);
    for (int y = cut.y1; y < cut.y2; ++y) {
        uint64_t* row = written_.data() + std::size_t(y - bounds_.y1) * words;
        for (std::size_t x = x1; x < x2;) {
            const std::size_t word = x / 64, end = std::min(x2, (word + 1) * 64);
            const std::size_t bits = end - x;
            // In a frame 100 wide, columns 60 to 69 set bits 60 to 63 of the first word and 0 to 5
            // of the second. A full word is handled apart because shifting by 64 is undefined.
            const uint64_t mask = (bits == 64 ? ~0ull : ((1ull << bits) - 1)) << (x % 64);
            // Only bits not yet set are subtracted, so overlapping or repeated windows do not
            // count a pixel twice.
            unwritten_ -= uint64_t(std::popcount(mask & ~row[word]));
            row[word] |= mask;
            x = end;
        }
    }
    return unwritten_ == 0;
}

FrameShare::Ticket FrameShare::take(const FrameKey& key) {
    std::lock_guard lock(mutex_);
    if (frame_ && key_ == key) return {frame_, false};
    // Only one frame is kept. Renders still holding the previous one keep it alive through their
    // own pointers.
    key_ = key;
    frame_ = std::make_shared<SharedFrame>(key.bounds);
    return {frame_, true};
}

void FrameShare::served(const std::shared_ptr<SharedFrame>& frame, const OfxRectI& window) {
    if (frame->serve(window)) forget(frame);
}

void FrameShare::forget(const std::shared_ptr<SharedFrame>& frame) {
    std::lock_guard lock(mutex_);
    // A late call for an older frame must not drop the newer one that has replaced it.
    if (frame_ == frame) frame_.reset();
}

void FrameShare::clear() {
    std::lock_guard lock(mutex_);
    frame_.reset();
}

FrameComputation::~FrameComputation() {
    // If the computation is left without a result, for instance by an exception, waiters would
    // block forever; this wakes them with a failure.
    if (!published_) fail(kOfxStatFailed);
}

void FrameComputation::done(FramePicture picture) {
    published_ = true;
    // A failed frame leaves the share before it is published, so a later take with the same key
    // computes anew while present waiters receive the failure.
    if (picture.status != kOfxStatOK) share_.forget(frame_);
    frame_->publish(std::move(picture));
}

void FrameComputation::fail(OfxStatus status) {
    published_ = true;
    share_.forget(frame_);
    FramePicture failure;
    failure.status = status;
    frame_->publish(std::move(failure));
}

}  // namespace velotone::ofx
