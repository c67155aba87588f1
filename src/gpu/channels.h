#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gpu/command.h"
#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "states/math.h"

namespace velotone {

// The picture size and a scale pair (x, y) per channel.
struct ChannelsDesc {
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
    };
    std::size_t width = 0;
    std::size_t height = 0;
    std::array<Scale, 4> scales{};

    // width * 10^9 + height * 10^7 + sum of 2^i * int(10000 x_i + 100 y_i).
    uint64_t key() const;
};

using ChannelsActive = std::array<bool, 4>;

// How a plane encodes its channel, per channel i, with v the texture's value:
// the plane holds b_i * v as a fraction of the range a_i (a_i = 0: no
// range). direction 0 (texture to plane) p = b_i * v / a_i; direction 1
// (plane to texture) v = a_i * p / b_i; direction 2 copies. A non-zero c_i
// clamps the plane value to [0, 1], cutting values beyond the range.
// type 0 is the only encoding.
struct ChannelsTransform {
    uint32_t type = 0;
    math::float4 a{0.0f, 0.0f, 0.0f, 0.0f};
    math::float4 b{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<uint32_t, 4> c{0, 0, 0, 0};
    int32_t direction = 2;
    bool use_c_on_split = true;
    bool use_c_on_merge = true;
};

// Up to four one-channel float planes, each the picture's size scaled by
// its channel's scale pair. Channel indices above 3 throw std::out_of_range.
class ChannelsHolder : public std::enable_shared_from_this<ChannelsHolder> {
public:
    virtual std::size_t get_width(uint32_t index) const = 0;
    virtual std::size_t get_height(uint32_t index) const = 0;
    virtual ChannelsDesc::Scale get_scale(uint32_t index) const = 0;
    virtual ChannelsDesc get_desc() const = 0;
    // Null when the channel has no plane.
    virtual std::shared_ptr<MemoryHolder>& get_memory(uint32_t index) = 0;
    virtual const std::shared_ptr<MemoryHolder>& get_memory(uint32_t index) const = 0;
    virtual std::size_t size() const = 0;
    virtual ~ChannelsHolder() = default;

    static std::shared_ptr<ChannelsHolder> Make(const ChannelsDesc& desc, const void* command_queue,
                                                const ChannelsActive& active);
    // Planes are zero-filled unless `zero` is false (for planes a pass
    // writes whole before anything reads them).
    static std::shared_ptr<ChannelsHolder> Make(const void* command_queue, const ChannelsDesc& desc,
                                                const ChannelsActive& active, bool zero = true);
    static std::shared_ptr<ChannelsHolder> Make(const void* command_queue, std::size_t width, std::size_t height,
                                                const ChannelsActive& active);
};

// Splits channels of the source into planes ("image_to_one_channel"): a
// plane smaller than the picture averages the area each plane pixel covers,
// a larger one samples bilinear. A split has no destination.
class ChannelsInput : public Kernel {
public:
    ChannelsInput(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                  const ChannelsTransform& transform, const std::array<ChannelsDesc::Scale, 4>& scales,
                  const ChannelsActive& active, bool wait_until_completed = false,
                  const std::string& library_path = "");
    ~ChannelsInput() override;

    void process() override;
    void set_source(const std::shared_ptr<TextureHolder>& source) override;
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override;
    virtual void set_transform(const ChannelsTransform& transform);
    virtual const ChannelsTransform& get_transform() const;

    // Null before the first run.
    std::shared_ptr<ChannelsHolder>& get_channels();
    void set_scales(const std::array<ChannelsDesc::Scale, 4>& scales);

private:
    ChannelsDesc desc_;
    ChannelsActive active_;
    std::shared_ptr<ChannelsHolder> holder_;
    ChannelsTransform transform_;
};

// Writes each plane of a holder into its channel of the destination
// ("one_channel_to_image", bilinear when sizes differ); the other channels
// keep their values. A merge has no source.
class ChannelsOutput : public Kernel {
public:
    ChannelsOutput(const void* command_queue, const std::shared_ptr<TextureHolder>& destination,
                   const std::shared_ptr<ChannelsHolder>& channels, const ChannelsTransform& transform,
                   bool wait_until_completed = false, const std::string& library_path = "");
    ~ChannelsOutput() override;

    void process() override;
    void set_source(const std::shared_ptr<TextureHolder>& source) override;
    virtual void set_transform(const ChannelsTransform& transform);
    virtual void set_channels(const std::shared_ptr<ChannelsHolder>& channels);
    virtual const ChannelsTransform& get_transform() const;

    const std::shared_ptr<ChannelsHolder>& get_channels() const;

private:
    std::shared_ptr<ChannelsHolder> holder_;
    ChannelsTransform transform_;
};

}  // namespace velotone
