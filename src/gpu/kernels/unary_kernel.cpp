/*
 * Runs separable per-channel filters on the GPU and computes their taps on the host. Options carry
 * two weights functions and their user data; recompute calls them for each channel and stores tap
 * buffers, plane scales and active flags in the shared UnaryKernelImpl. process then splits the
 * source into planes, convolves rows into an intermediate and columns back into the plane, and
 * merges the planes into the destination. The Gaussian blur and the optical resolution filter
 * differ only in the weights functions and options they supply, and changing their radius goes
 * through the setters so that the taps are rebuilt.
 */
#include "gpu/kernels/unary_kernel.h"

#include <cmath>
#include <stdexcept>

#include "gpu/function.h"
#include "gpu/kernels/unary_kernel_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

// State behind a UnaryKernel. The options and transform are inputs, the per-channel arrays are
// results of recompute, and the two functions are created once in the constructor.
struct UnaryKernelImpl {
    UnaryKernel::Options options;
    ChannelsTransform transform;
    // A null buffer means that the channel has no row pass; row_sizes then holds 0. The column
    // arrays follow the same rule.
    std::array<std::shared_ptr<MemoryHolder>, 4> row_buffers{};
    std::array<int32_t, 4> row_sizes{};
    std::array<int32_t, 4> column_sizes{};
    std::array<std::shared_ptr<MemoryHolder>, 4> column_buffers{};
    // Set only while process runs; it builds both the split and the merge anew and drops them at
    // the end.
    std::shared_ptr<ChannelsInput> split;
    std::shared_ptr<ChannelsOutput> merge;
    // Plane scale per channel: x comes from the row weights and y from the column weights.
    std::array<ChannelsDesc::Scale, 4> scales{};
    ChannelsActive active{};
    // Kept because process creates further kernels that need the same library.
    std::string library_path;
    std::shared_ptr<Function> horizontal;
    std::shared_ptr<Function> vertical;
};

namespace {

namespace uk = args::unary_kernel;

// Runs one convolution over `output`'s plane j.
void convolve(const Function& function, const std::shared_ptr<MemoryHolder>& input,
              const std::shared_ptr<MemoryHolder>& output, const ChannelsHolder& sizes, uint32_t j,
              const std::shared_ptr<MemoryHolder>& taps, int32_t count, int32_t mode) {
    // The size comes from the holder the caller passes as `sizes`, which is the one being written.
    const std::size_t width = sizes.get_width(j), height = sizes.get_height(j);
    function.execute([&](CommandEncoder& encoder) {
        encoder.set(input, uk::input);
        encoder.set(output, uk::output);
        encoder.set(int32_t(width), uk::width);
        encoder.set(int32_t(height), uk::height);
        encoder.set(taps, uk::taps);
        encoder.set(count, uk::count);
        encoder.set(mode, uk::mode);
        encoder.set(int32_t(j), uk::channel);
        // The grid covers the plane j, which can be smaller than the picture when the channel's
        // scale is below 1.
        return CommandEncoder::Size{width, height, 1};
    });
}

// Tap buffer of one pass of channel j; returns the scale, or nothing when
// the channel gets no taps.
std::optional<float> upload_taps(const void* queue, const UnaryKernel::Weights& weights, const UnaryKernel::Options& o,
                                 int j, std::shared_ptr<MemoryHolder>& buffer, int32_t& count) {
    // Starts empty for each channel, so a missing weights function and one that adds nothing end
    // the same way.
    std::vector<float> taps;
    const float scale = weights ? weights(j, taps, o.user_data) : 1.0f;
    // Stored before the empty check, so an unfiltered channel reports 0 and not the count of an
    // earlier run.
    count = int32_t(taps.size());
    if (taps.empty()) {
        // Drops taps left from earlier options; process decides by this pointer whether the pass
        // runs.
        buffer.reset();
        return std::nullopt;
    }
    // The gain is baked into the taps of each pass. With normalised taps and a gain of 2, the row
    // taps sum to 2 and so do the column taps.
    for (float& t : taps) t *= o.gain;
    buffer = MemoryHolder::Make(queue, taps.data(), taps.size() * 4, 1);
    return scale;
}

// Returns null when there is no user data. The pointer refers into the caller's std::any, so it is
// valid only until that is reassigned or destroyed. User data of another type throws
// std::bad_any_cast.
const GaussianBlurOptions* gaussian_options(const std::optional<std::any>& user_data) {
    if (!user_data || !user_data->has_value()) return nullptr;
    return &std::any_cast<const GaussianBlurOptions&>(*user_data);
}

// The condition is written as a negated range so that NaN, for which both comparisons are false,
// is rejected too.
void check_accuracy(float accuracy) {
    if (!(accuracy > 0.0f && accuracy <= 1.0f))
        throw std::invalid_argument("Gaussian blur accuracy must lie in (0, 1], got " + std::to_string(accuracy));
}

// Uses the same weights function for rows and columns, so both axes get the same taps and scale.
// The accuracy is checked here, before a kernel is constructed from the options.
UnaryKernel::Options gaussian_blur_options(const std::array<float, 4>& radius, int32_t mode, float accuracy) {
    check_accuracy(accuracy);
    return {gaussian_blur_weights, gaussian_blur_weights, std::any(GaussianBlurOptions{radius, accuracy}), 1.0f, mode};
}

// Same arrangement as for the Gaussian, with gain 1 and without an accuracy.
UnaryKernel::Options deresolution_options(const std::array<float, 4>& radius, int32_t mode) {
    return {deresolution_weights, deresolution_weights, std::any(DeresolutionOptions{radius}), 1.0f, mode};
}

// The zero for alpha acts differently in the two filters: the Gaussian gives it no taps and leaves
// the channel unfiltered, while the deresolution weights give it a single tap of 1.
std::array<float, 4> colour_radius(float r) { return {r, r, r, 0.0f}; }

}  // namespace

// Taps depend on the options alone, so they can be computed here even when both textures are null.
UnaryKernel::UnaryKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, const Options& options,
                         const ChannelsTransform& transform, bool wait_until_completed, const std::string& library_path)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      impl_(std::make_shared<UnaryKernelImpl>()) {
    impl_->options = options;
    impl_->transform = transform;
    impl_->library_path = library_path;
    impl_->horizontal =
        std::make_shared<Function>(command_queue, uk::horizontal_kernel, wait_until_completed, library_path);
    impl_->vertical =
        std::make_shared<Function>(command_queue, uk::vertical_kernel, wait_until_completed, library_path);
    // Must come after the options are stored, since it reads them from impl_.
    recompute();
}

UnaryKernel::UnaryKernel(const void* command_queue, const Options& options, const ChannelsTransform& transform,
                         bool wait_until_completed, const std::string& library_path)
    : UnaryKernel(command_queue, nullptr, nullptr, options, transform, wait_until_completed, library_path) {}

UnaryKernel::~UnaryKernel() = default;

// Rebuilds the tap buffers, counts, scales and active flags of all four channels from the current
// options. It has to run after a change to the weights, user data or gain.
void UnaryKernel::recompute() {
    const Options& o = impl_->options;
    // Without user data the weights functions are not called and the earlier results stay as they
    // are. On a new kernel that means no taps, and every channel inactive.
    if (!o.user_data || !o.user_data->has_value()) return;
    for (int j = 0; j < 4; ++j) {
        const auto row =
            upload_taps(get_command_queue(), o.row_weights, o, j, impl_->row_buffers[j], impl_->row_sizes[j]);
        // A channel without taps gets scale 1. For a Gaussian radius of 40 both x and y become
        // 0.25.
        impl_->scales[j].x = row.value_or(1.0f);
        // The active flag follows the row taps alone.
        impl_->active[j] = row.has_value();
        const auto column =
            upload_taps(get_command_queue(), o.column_weights, o, j, impl_->column_buffers[j], impl_->column_sizes[j]);
        impl_->scales[j].y = column.value_or(1.0f);
    }
}

// Filters the current source into the current destination. Does nothing without a source; without
// a destination the planes are still filtered but not merged.
void UnaryKernel::process() {
    const auto& source = get_source();
    if (!source) return;
    UnaryKernelImpl& s = *impl_;
    const bool wait = get_wait_completed();
    // The scales and active flags used here are those of the last recompute, which the constructor
    // and the option setters run.
    s.split = std::make_shared<ChannelsInput>(get_command_queue(), source, s.transform, s.scales, s.active, wait,
                                              s.library_path);
    s.split->process();
    const auto& planes = s.split->get_channels();
    recompute();
    // Each channel passes through an intermediate plane of its own, made
    // for it and released after it, so that only one is held at a time. The
    // row pass writes the plane whole; without one it is zero-filled.
    for (uint32_t j = 0; j < 4; ++j) {
        // Skips channels that have no plane or no taps for either axis.
        if (!planes->get_memory(j) || (!s.row_buffers[j] && !s.column_buffers[j])) continue;
        // Restricts the intermediate to channel j, with the same description as the split planes.
        ChannelsActive only{};
        only[j] = true;
        const auto intermediate =
            ChannelsHolder::Make(get_command_queue(), planes->get_desc(), only, !s.row_buffers[j]);
        if (!intermediate->get_memory(j)) continue;
        if (s.row_buffers[j])
            convolve(*s.horizontal, planes->get_memory(j), intermediate->get_memory(j), *intermediate, j,
                     s.row_buffers[j], s.row_sizes[j], s.options.convolution_mode);
        // Writes back into the split's own plane, because the merge below reads its result from
        // there.
        if (s.column_buffers[j])
            convolve(*s.vertical, intermediate->get_memory(j), planes->get_memory(j), *planes, j, s.column_buffers[j],
                     s.column_sizes[j], s.options.convolution_mode);
    }
    // Channels without a plane carry the source's values into another
    // destination (in place they already hold them).
    const auto& destination = get_destination();
    // The copy has to precede the merge: PassKernel writes the whole destination and would
    // overwrite filtered channels if it ran afterwards.
    const bool every_channel_filtered = std::all_of(s.active.begin(), s.active.end(), [](bool a) { return a; });
    if (destination && destination != source && !every_channel_filtered)
        PassKernel(get_command_queue(), source, destination, wait, s.library_path).process();
    ChannelsTransform back = s.transform;
    // The merge takes the split's transform with its direction reversed: 0 becomes 1 and 1 becomes
    // 0, while other values become 2.
    back.direction = back.direction == 0 ? 1 : back.direction == 1 ? 0 : 2;
    s.merge = std::make_shared<ChannelsOutput>(get_command_queue(), destination, planes, back, wait, s.library_path);
    if (destination) s.merge->process();
    s.split.reset();
    s.merge.reset();
}

// Both overloads are overridden in this class, because declaring only one of them would hide the
// other from callers that hold a UnaryKernel.
void UnaryKernel::process(const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination) {
    Kernel::process(source, destination);
}

void UnaryKernel::set_source(const std::shared_ptr<TextureHolder>& source) { Kernel::set_source(source); }
void UnaryKernel::set_destination(const std::shared_ptr<TextureHolder>& destination) {
    Kernel::set_destination(destination);
}

// Replaces all options at once, including the gain and the convolution mode, so callers that
// change one part start from a copy of get_options.
void UnaryKernel::set_options(const Options& options) {
    impl_->options = options;
    recompute();
}

const UnaryKernel::Options& UnaryKernel::get_options() const { return impl_->options; }
// Changes made through this reference do not rebuild the taps by themselves; that waits for the
// next recompute.
UnaryKernel::Options& UnaryKernel::get_options() { return impl_->options; }

void UnaryKernel::set_user_data(const std::optional<std::any>& user_data) {
    impl_->options.user_data = user_data;
    recompute();
}

// Needs a recompute because the gain is multiplied into the uploaded taps.
void UnaryKernel::set_gain(float gain) {
    impl_->options.gain = gain;
    recompute();
}

// No recompute is needed here or in set_transform: process reads both values directly on each run.
void UnaryKernel::set_convolution_mode(int32_t mode) { impl_->options.convolution_mode = mode; }
void UnaryKernel::set_transform(const ChannelsTransform& transform) { impl_->transform = transform; }
const ChannelsTransform& UnaryKernel::get_transform() const { return impl_->transform; }
const std::array<int32_t, 4>& UnaryKernel::get_row_sizes() const { return impl_->row_sizes; }
const ChannelsActive& UnaryKernel::get_active() const { return impl_->active; }
const std::array<ChannelsDesc::Scale, 4>& UnaryKernel::get_scales() const { return impl_->scales; }

// The taps are divided by their sum. For n = 3 and sigma = 1 the raw values 0.607, 1, 0.607 sum to
// 2.213 and become about 0.274, 0.452, 0.274. Sigma must not be 0, or the centre tap would be 0 /
// 0.
void make_gaussian_weights(std::vector<float>& weights, int n, float sigma) {
    weights.resize(std::size_t(std::max(n, 0)));
    if (n <= 0) return;
    // An odd n is symmetric about the centre. An even n has one more tap before it: n = 4 gives
    // the offsets -2, -1, 0, 1.
    const int centre = int(std::floor(float(n) * 0.5f));
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = float(i - centre) / sigma;
        weights[i] = std::exp(-0.5f * t * t);
        sum += weights[i];
    }
    for (float& w : weights) w /= sum;
}

void make_bspline_weights(std::vector<float>& weights, float x) {
    weights.clear();
    // Handled apart because t below divides by x. The single tap of 1 leaves values unchanged but
    // still counts as a filtered channel.
    if (x == 0.0f) {
        weights.push_back(1.0f);
        return;
    }
    const int a = std::max(int(std::ceil(1.5f * x)), 4);
    const int h = int(std::ceil(float(a) * 0.5f));
    // Adds 4 to an odd h and 5 to an even one, so k is always odd and there are 2k + 1 taps. For x
    // = 6, a = 9, h = 5 and k = 9, giving 19 taps; for x = 2, a = 4, h = 2 and k = 7, giving 15.
    const int k = (h % 2 ? 4 : 5) + h;
    float sum = 0.0f;
    for (int i = -k; i <= k; ++i) {
        // t is the offset in units of x. Taps with |t| of 1.5 or more keep weight 0, and |t| = 0.5
        // belongs to the middle piece.
        const float t = float(i) / x;
        float w = 0.0f;
        if (t > -1.5f && t < -0.5f)
            w = (t + 1.5f) * (t + 1.5f) * 0.5f;
        else if (std::fabs(t) <= 0.5f)
            w = 4.0f / 3.0f - t * t;
        else if (t > 0.5f && t < 1.5f)
            w = (t - 1.5f) * (t - 1.5f) * 0.5f;
        weights.push_back(w);
        sum += w;
    }
    for (float& w : weights) w /= sum;
}

// Leaves the taps empty when there is nothing to blur, which upload_taps reads as an unfiltered
// channel. A channel index outside 0 to 3 throws std::out_of_range.
float gaussian_blur_weights(int channel, std::vector<float>& weights, const std::optional<std::any>& user_data) {
    weights.clear();
    const GaussianBlurOptions* options = gaussian_options(user_data);
    if (!options) return 1.0f;
    float r = options->radius.at(std::size_t(channel));
    // Comes before the radius test, so a bad accuracy throws even for a channel with radius 0.
    check_accuracy(options->accuracy);
    // An infinite radius must not reach the loop below, since halving it would never end.
    if (!std::isfinite(r) || r <= 0.0f) return 1.0f;
    float scale = 1.0f;
    // Bounds the tap count by blurring a smaller plane. A radius of 40 goes to 20 and then 10,
    // with scale 4, so sigma is 5 and the function returns 0.25.
    while (r > 17.0f) {
        r *= 0.5f;
        scale *= 2.0f;
    }
    const float sigma = r * 0.5f;
    // The distance at which the Gaussian falls to `accuracy`, rounded up, plus 1. For sigma 5,
    // accuracy 0.001 gives 20 and 0.000001 gives 28.
    const int n1 = int(std::ceil(std::sqrt(-2.0f * std::log(options->accuracy)) * sigma)) + 1;
    const int n2 = 4 * int(std::ceil(sigma + 1.0f)) - 1;
    // The larger count wins and is made odd so that the taps are symmetric. For sigma 5, n2 is 23:
    // accuracy 0.001 yields 23 taps and 0.000001 yields 29.
    int n = std::max(n1, n2) | 1;
    if (n < 4) n = 3;
    make_gaussian_weights(weights, n, sigma);
    return 1.0f / scale;
}

// With user data present there is always at least one tap, so radius 0 keeps the channel active,
// unlike in the Gaussian. The scale stays 1 however large the radius is.
float deresolution_weights(int channel, std::vector<float>& weights, const std::optional<std::any>& user_data) {
    weights.clear();
    if (!user_data || !user_data->has_value()) return 1.0f;
    const auto& options = std::any_cast<const DeresolutionOptions&>(*user_data);
    make_bspline_weights(weights, options.radius.at(std::size_t(channel)));
    return 1.0f;
}

// The other constructors end up here. The options are built before the base class, so an invalid
// accuracy throws before any kernel function is created.
GaussianBlur::GaussianBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, const std::array<float, 4>& radius,
                           const ChannelsTransform& transform, int32_t convolution_mode, float accuracy,
                           bool wait_until_completed, const std::string& library_path)
    : UnaryKernel(command_queue, source, destination, gaussian_blur_options(radius, convolution_mode, accuracy),
                  transform, wait_until_completed, library_path) {}

GaussianBlur::GaussianBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, float radius,
                           const ChannelsTransform& transform, int32_t convolution_mode, float accuracy,
                           bool wait_until_completed, const std::string& library_path)
    : GaussianBlur(command_queue, source, destination, colour_radius(radius), transform, convolution_mode, accuracy,
                   wait_until_completed, library_path) {}

GaussianBlur::GaussianBlur(const void* command_queue, const std::array<float, 4>& radius,
                           const ChannelsTransform& transform, int32_t convolution_mode, float accuracy,
                           bool wait_until_completed, const std::string& library_path)
    : GaussianBlur(command_queue, nullptr, nullptr, radius, transform, convolution_mode, accuracy, wait_until_completed,
                   library_path) {}

// colour_radius yields an array, which selects the per-channel constructor.
GaussianBlur::GaussianBlur(const void* command_queue, float radius, const ChannelsTransform& transform,
                           int32_t convolution_mode, float accuracy, bool wait_until_completed,
                           const std::string& library_path)
    : GaussianBlur(command_queue, nullptr, nullptr, colour_radius(radius), transform, convolution_mode, accuracy,
                   wait_until_completed, library_path) {}

GaussianBlur::~GaussianBlur() = default;

// Works on a copy of the options so that the accuracy, gain and convolution mode survive, then
// recomputes through set_options. Without user data the accuracy falls back to 0.001.
void GaussianBlur::set_radius(const std::array<float, 4>& radius) {
    Options options = get_options();
    const GaussianBlurOptions* current = gaussian_options(options.user_data);
    options.user_data = std::any(GaussianBlurOptions{radius, current ? current->accuracy : 0.001f});
    set_options(options);
}

void GaussianBlur::set_radius(float radius) { set_radius(colour_radius(radius)); }

void GaussianBlur::set_accuracy(float accuracy) {
    // Checked before anything is stored, so a rejected value leaves the kernel as it was.
    check_accuracy(accuracy);
    Options options = get_options();
    const GaussianBlurOptions* current = gaussian_options(options.user_data);
    options.user_data =
        std::any(GaussianBlurOptions{current ? current->radius : std::array<float, 4>{0, 0, 0, 0}, accuracy});
    set_options(options);
}

// Gives the radius as it was set, before any halving, or zeros when there is no user data.
std::array<float, 4> GaussianBlur::get_radius() const {
    const GaussianBlurOptions* current = gaussian_options(get_options().user_data);
    return current ? current->radius : std::array<float, 4>{0, 0, 0, 0};
}

// The other constructors delegate to this one; the scalar ones expand the radius with
// colour_radius first.
OpticalResolution::OpticalResolution(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination,
                                     const ChannelsTransform& transform, int32_t convolution_mode,
                                     const std::array<float, 4>& radius, bool wait_until_completed,
                                     const std::string& library_path)
    : UnaryKernel(command_queue, source, destination, deresolution_options(radius, convolution_mode), transform,
                  wait_until_completed, library_path) {}

OpticalResolution::OpticalResolution(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination,
                                     const ChannelsTransform& transform, int32_t convolution_mode, float radius,
                                     bool wait_until_completed, const std::string& library_path)
    : OpticalResolution(command_queue, source, destination, transform, convolution_mode, colour_radius(radius),
                        wait_until_completed, library_path) {}

OpticalResolution::OpticalResolution(const void* command_queue, const ChannelsTransform& transform,
                                     int32_t convolution_mode, const std::array<float, 4>& radius,
                                     bool wait_until_completed, const std::string& library_path)
    : OpticalResolution(command_queue, nullptr, nullptr, transform, convolution_mode, radius, wait_until_completed,
                        library_path) {}

OpticalResolution::OpticalResolution(const void* command_queue, const ChannelsTransform& transform,
                                     int32_t convolution_mode, float radius, bool wait_until_completed,
                                     const std::string& library_path)
    : OpticalResolution(command_queue, nullptr, nullptr, transform, convolution_mode, colour_radius(radius),
                        wait_until_completed, library_path) {}

OpticalResolution::~OpticalResolution() = default;

// The radius is the whole of the user data here, so it can be replaced without reading the old
// value. set_user_data rebuilds the taps.
void OpticalResolution::set_radius(const std::array<float, 4>& radius) {
    set_user_data(std::any(DeresolutionOptions{radius}));
}

void OpticalResolution::set_radius(float radius) { set_radius(colour_radius(radius)); }

}  // namespace velotone
