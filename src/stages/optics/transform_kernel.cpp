/*
 * Redraws a picture through a scale, move and turn or through a perspective matrix. Both process
 * methods share one helper, which draws into a temporary and then copies that into the
 * destination, and each adds its own arguments through a callback. The transform binds its stored
 * options at every run, while the warp solves its matrix when the corners are set and binds the
 * stored buffer.
 */
#include "stages/optics/transform_kernel.h"

#include <opencv2/imgproc.hpp>

#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_holder.h"
#include "stages/optics/transform_kernel_arguments.h"

namespace velotone {

namespace {

namespace transformation = args::transform_kernel::transformation;
namespace warp = args::transform_kernel::warp;
constexpr uint32_t host_visible_memory = 1;

}  // namespace

namespace effects {

void run_through_temporary(const Function& function, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination,
                           const std::function<void(CommandEncoder&)>& bind) {
    if (!destination) return;
    // The description comes from the destination, so the grid below follows the output size even
    // where the source differs. Drawing here first keeps an in-place run from sampling pixels it
    // has already overwritten.
    const auto temporary = destination->get_desc().make(function.get_command_queue());
    if (!temporary) return;
    function.execute([&](CommandEncoder& encoder) {
        if (source) encoder.set(source, args::source);
        encoder.set(temporary, args::destination);
        bind(encoder);
        return CommandEncoder::Size{temporary->get_width(), temporary->get_height(), temporary->get_depth()};
    });
    // The copy has to follow the draw that fills the temporary, and it takes over the queue and
    // the wait setting of `function`.
    PassKernel(function.get_command_queue(), temporary, destination, function.get_wait_completed(), "").process();
}

}  // namespace effects

TransformKernel::TransformKernel(const void* command_queue, const Options& options,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, transformation::kernel, source, destination, wait_until_completed, library_path),
      options_(options) {}

TransformKernel::~TransformKernel() = default;

// With scale 0.5 and no offset or rotation, a point a quarter of the frame from the centre shows
// the source half a frame out, at the picture's edge; anything further shows the fill.
void TransformKernel::process() {
    effects::run_through_temporary(*this, get_source(), get_destination(), [this](CommandEncoder& encoder) {
        encoder.set(options_.scale.x, transformation::scale_x);
        encoder.set(options_.scale.y, transformation::scale_y);
        encoder.set(options_.offset.x, transformation::offset_x);
        encoder.set(options_.offset.y, transformation::offset_y);
        encoder.set(options_.rotation, transformation::rotation);
        encoder.set(options_.fill, transformation::fill);
    });
}

void make_warp_matrix(const WarpCorners& d, float matrix[9], bool enabled) {
    const cv::Point2f from[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    cv::Point2f to[4] = {from[0], from[1], from[2], from[3]};
    if (enabled) {
        // Positive displacements move inwards on both axes: d0 = 0.1 and d1 = 0.2 take the corner
        // (0, 1) to (0.1, 0.8).
        to[0] = {d[0], 1.0f - d[1]};
        to[1] = {1.0f - d[2], 1.0f - d[3]};
        to[2] = {1.0f - d[4], d[5]};
        to[3] = {d[6], d[7]};
    }
    cv::Mat solved = cv::getPerspectiveTransform(from, to, cv::DECOMP_LU);
    cv::Mat single;
    // OpenCV solves in doubles; the narrowing is needed because the elements are read as float
    // below.
    solved.convertTo(single, CV_32F);
    const cv::Mat columns = single.t();
    // Walking the transpose row by row yields the columns of the solved matrix: i = 5 reads
    // columns(1, 2), which is element (2, 1), and 3 * 1 + 2 = 5.
    for (int i = 0; i < 9; ++i) matrix[i] = columns.at<float>(i / 3, i % 3);
}

WarpKernel::WarpKernel(const void* command_queue, const WarpCorners& corners,
                       const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                       bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, warp::kernel, source, destination, wait_until_completed, library_path) {
    // The base is already constructed here, which set_points relies on for the command queue.
    set_points(corners);
}

WarpKernel::~WarpKernel() = default;

void WarpKernel::set_points(const WarpCorners& corners) {
    corners_ = corners;
    float matrix[9];
    make_warp_matrix(corners_, matrix, true);
    // A new buffer takes the place of the old one, so a pointer copied earlier from get_matrix
    // still holds the previous matrix.
    matrix_ = MemoryHolder::Make(get_command_queue(), matrix, sizeof(matrix), host_visible_memory);
}

void WarpKernel::process() {
    effects::run_through_temporary(*this, get_source(), get_destination(),
                                   [this](CommandEncoder& encoder) { encoder.set(matrix_, warp::matrix); });
}

}  // namespace velotone
