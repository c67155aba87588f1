#pragma once

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/channels.h"
#include "gpu/kernels/pass_kernel.h"

namespace velotone {

class Function;
struct UnaryKernelImpl;

// Filters each channel on its own with a separable convolution: the picture
// is split into planes, each active plane gets a horizontal and a vertical
// pass with host-computed taps, and the planes are merged into the
// destination. A weights function fills the taps of a channel (none: the
// channel is not filtered) and returns the plane scale for it. Channels that
// are not filtered keep the source's values.
class UnaryKernel : public PassKernel {
public:
    using Weights = std::function<float(int, std::vector<float>&, const std::optional<std::any>&)>;
    struct Options {
        Weights row_weights;
        Weights column_weights;
        std::optional<std::any> user_data;
        float gain = 1.0f;
        int32_t convolution_mode = 0;
    };

    UnaryKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, const Options& options,
                const ChannelsTransform& transform, bool wait_until_completed = false,
                const std::string& library_path = "");
    UnaryKernel(const void* command_queue, const Options& options, const ChannelsTransform& transform,
                bool wait_until_completed = false, const std::string& library_path = "");
    ~UnaryKernel() override;

    void process() override;
    void process(const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination) override;
    void set_source(const std::shared_ptr<TextureHolder>& source) override;
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override;
    virtual void set_options(const Options& options);
    virtual const Options& get_options() const;
    virtual Options& get_options();
    virtual void set_user_data(const std::optional<std::any>& user_data);

    void set_gain(float gain);
    void set_convolution_mode(int32_t mode);
    void set_transform(const ChannelsTransform& transform);
    const ChannelsTransform& get_transform() const;

    // Tap counts of the last recompute (0 for an unfiltered channel).
    const std::array<int32_t, 4>& get_row_sizes() const;
    const std::array<ChannelsActive::value_type, 4>& get_active() const;
    const std::array<ChannelsDesc::Scale, 4>& get_scales() const;

private:
    void recompute();

    std::shared_ptr<UnaryKernelImpl> impl_;
};

struct GaussianBlurOptions {
    std::array<float, 4> radius{0.0f, 0.0f, 0.0f, 0.0f};
    float accuracy = 0.001f;
};

struct DeresolutionOptions {
    std::array<float, 4> radius{0.0f, 0.0f, 0.0f, 0.0f};
};

// n normalised Gaussian taps of sigma around the centre floor(n / 2).
void make_gaussian_weights(std::vector<float>& weights, int n, float sigma);
// Normalised piecewise-quadratic taps for radius x (one tap of 1 for x = 0).
void make_bspline_weights(std::vector<float>& weights, float x);

// Gaussian taps for channel j: sigma = r / 2 after halving r (and the plane)
// while r > 17; returns the plane scale. A radius that is negative or not
// finite counts as 0 (no taps); an accuracy outside (0, 1] throws
// std::invalid_argument.
float gaussian_blur_weights(int channel, std::vector<float>& weights, const std::optional<std::any>& user_data);
// Piecewise-quadratic taps for channel j on full-size planes.
float deresolution_weights(int channel, std::vector<float>& weights, const std::optional<std::any>& user_data);

class GaussianBlur : public UnaryKernel {
public:
    GaussianBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination, const std::array<float, 4>& radius,
                 const ChannelsTransform& transform, int32_t convolution_mode, float accuracy,
                 bool wait_until_completed = false, const std::string& library_path = "");
    // Radius (r, r, r, 0): alpha is not blurred.
    GaussianBlur(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination, float radius, const ChannelsTransform& transform,
                 int32_t convolution_mode, float accuracy, bool wait_until_completed = false,
                 const std::string& library_path = "");
    GaussianBlur(const void* command_queue, const std::array<float, 4>& radius, const ChannelsTransform& transform,
                 int32_t convolution_mode, float accuracy, bool wait_until_completed = false,
                 const std::string& library_path = "");
    GaussianBlur(const void* command_queue, float radius, const ChannelsTransform& transform, int32_t convolution_mode,
                 float accuracy, bool wait_until_completed = false, const std::string& library_path = "");
    ~GaussianBlur() override;

    void set_radius(const std::array<float, 4>& radius);
    void set_radius(float radius);
    void set_accuracy(float accuracy);
    std::array<float, 4> get_radius() const;
};

class OpticalResolution : public UnaryKernel {
public:
    OpticalResolution(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, const ChannelsTransform& transform,
                      int32_t convolution_mode, const std::array<float, 4>& radius, bool wait_until_completed = false,
                      const std::string& library_path = "");
    OpticalResolution(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, const ChannelsTransform& transform,
                      int32_t convolution_mode, float radius, bool wait_until_completed = false,
                      const std::string& library_path = "");
    OpticalResolution(const void* command_queue, const ChannelsTransform& transform, int32_t convolution_mode,
                      const std::array<float, 4>& radius, bool wait_until_completed = false,
                      const std::string& library_path = "");
    OpticalResolution(const void* command_queue, const ChannelsTransform& transform, int32_t convolution_mode,
                      float radius, bool wait_until_completed = false, const std::string& library_path = "");
    ~OpticalResolution() override;

    void set_radius(const std::array<float, 4>& radius);
    void set_radius(float radius);
};

}  // namespace velotone
