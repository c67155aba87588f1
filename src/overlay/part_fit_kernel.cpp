#include "overlay/part_fit_kernel.h"

#include <algorithm>
#include <cmath>

#include "overlay/part_fit_arguments.h"

namespace velotone {

namespace {

// The first and last index of an axis of `fitted` pixels, fitted from
// `picture` pixels, whose filter taps reach the part's pixels [first,
// first + count). A fitted pixel d is centred at c = (d + 0.5) s - 0.5 in
// the picture, s = picture / fitted, and its taps lie within `reach` of c:
// 1 for bilinear, 2 for the cubics, max(s, 1) / 2 + 1 for the box; s + 2
// bounds them all.
std::pair<std::size_t, std::size_t> reached(std::size_t picture, std::size_t fitted, std::size_t first,
                                            std::size_t count) {
    const double s = double(picture) / double(fitted);
    const double reach = std::max(s, 1.0) + 2.0;
    const double low = std::floor((double(first) - reach + 0.5) / s - 0.5);
    const double high = std::ceil((double(first + count) - 1.0 + reach + 0.5) / s - 0.5);
    return {std::size_t(std::clamp(low, 0.0, double(fitted - 1))),
            std::size_t(std::clamp(high, 0.0, double(fitted - 1)))};
}

}  // namespace

PartFitKernel::Window PartFitKernel::window_for(const overlay::Placement& placement, std::size_t part_width,
                                                std::size_t part_height, std::size_t width, std::size_t height) {
    if (!width || !height || !part_width || !part_height || !placement.picture_width || !placement.picture_height)
        return {};
    const auto [left, right] = reached(placement.picture_width, width, placement.left, part_width);
    const auto [bottom, top] = reached(placement.picture_height, height, placement.bottom, part_height);
    return {left, bottom, right - left + 1, top - bottom + 1};
}

PartFitKernel::PartFitKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& part,
                             const overlay::Placement& placement, const overlay::Levels& levels,
                             const std::shared_ptr<TextureHolder>& destination, const Window& window, std::size_t width,
                             std::size_t height, int32_t resample_mode, bool wait_until_completed,
                             const std::string& library_path)
    : Kernel(command_queue, args::part_fit::kernel, part, destination, wait_until_completed, library_path),
      placement_(placement),
      levels_(levels),
      window_(window),
      width_(width),
      height_(height),
      resample_mode_(resample_mode) {}

PartFitKernel::~PartFitKernel() = default;

void PartFitKernel::setup(CommandEncoder& encoder) {
    namespace pf = args::part_fit;
    encoder.set(pf::Extent{uint32_t(placement_.picture_width), uint32_t(placement_.picture_height)}, pf::picture_size);
    encoder.set(pf::Extent{uint32_t(width_), uint32_t(height_)}, pf::fitted_size);
    encoder.set(pf::Position{int32_t(placement_.left), int32_t(placement_.bottom)}, pf::part_origin);
    encoder.set(pf::Position{int32_t(window_.left), int32_t(window_.bottom)}, pf::window_origin);
    encoder.set(resample_mode_, pf::resample_mode);
    encoder.set({levels_.gain, levels_.gain, levels_.gain, levels_.alpha_gain}, pf::gain);
    encoder.set({levels_.offset, levels_.offset, levels_.offset, 0.0f}, pf::offset);
}

}  // namespace velotone
