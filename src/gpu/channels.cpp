/*
 * Takes a texture apart into one float plane per channel and writes planes back into a texture,
 * one kernel run per plane. ChannelsInput creates its holder in the first process() and drops it
 * when the picture size or a scale changes; the holder can then be handed to ChannelsOutput, which
 * shares ownership of it. Both skip a channel whose plane is null and pass the transform through
 * bind_plane. Neither sets the direction, so the caller gives 0 for encoding and 1 for decoding.
 */
#include "gpu/channels.h"

#include <cmath>

#include "gpu/channels_arguments.h"
#include "gpu/device/memory_holder.h"
#include "gpu/texture_holder.h"

namespace velotone {

// The cast drops any fraction of a scale term. For 1920 by 1080 with all scales 1, each channel
// gives 10100, weighted 1, 2, 4 and 8 to 151500, and the key is 1930800151500.
uint64_t ChannelsDesc::key() const {
    uint64_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += (uint64_t(1) << i) * uint64_t(10000.0f * scales[i].x + 100.0f * scales[i].y);
    return uint64_t(width) * 1000000000ull + uint64_t(height) * 10000000ull + sum;
}

namespace impl {

struct ChannelItem {
    uint64_t key = 0;
    ChannelsActive active{};
    std::array<std::shared_ptr<MemoryHolder>, 4> planes{};
};

// descs_ holds a size for every channel, even one without memory, so a null get_memory and not a
// zero width tells that a plane is missing.
class ChannelsHolder : public velotone::ChannelsHolder, public Command {
public:
    // Planes are zero-filled unless `zero` is false (for planes written
    // whole before they are read).
    ChannelsHolder(const void* command_queue, const ChannelsDesc& desc, const ChannelsActive& active, bool zero = true)
        : Command(command_queue, false), item_(std::make_shared<ChannelItem>()), desc_(desc) {
        item_->key = desc.key();
        item_->active = active;
        for (std::size_t i = 0; i < 4; ++i) {
            ChannelsDesc& plane = descs_[i];
            plane = desc;
            // Sizes round down: 1921 at scale 0.5 gives 960, and 3 at scale 0.25 gives 0, which
            // leaves the channel without a plane.
            plane.width = std::size_t(std::floor(float(desc.width) * desc.scales[i].x));
            plane.height = std::size_t(std::floor(float(desc.height) * desc.scales[i].y));
            if (plane.width * plane.height == 0 || !active[i]) continue;
            // One float of 4 bytes for each pixel: 960 by 540 takes 2073600 bytes.
            item_->planes[i] =
                std::make_shared<device::MemoryHolder>(command_queue, nullptr, plane.width * plane.height * 4, 8, zero);
        }
    }

    std::size_t get_width(uint32_t index) const override { return descs_.at(index).width; }
    std::size_t get_height(uint32_t index) const override { return descs_.at(index).height; }
    ChannelsDesc::Scale get_scale(uint32_t index) const override { return desc_.scales.at(index); }
    ChannelsDesc get_desc() const override { return desc_; }
    // Returns the slot itself, so a caller can replace the plane; the sizes in descs_ do not
    // follow.
    std::shared_ptr<MemoryHolder>& get_memory(uint32_t index) override { return item_->planes.at(index); }
    const std::shared_ptr<MemoryHolder>& get_memory(uint32_t index) const override { return item_->planes.at(index); }
    std::size_t size() const override { return 4; }

private:
    std::shared_ptr<ChannelItem> item_;
    ChannelsDesc desc_;
    std::array<ChannelsDesc, 4> descs_;
};

}  // namespace impl

std::shared_ptr<ChannelsHolder> ChannelsHolder::Make(const ChannelsDesc& desc, const void* command_queue,
                                                     const ChannelsActive& active) {
    return std::make_shared<impl::ChannelsHolder>(command_queue, desc, active);
}

std::shared_ptr<ChannelsHolder> ChannelsHolder::Make(const void* command_queue, const ChannelsDesc& desc,
                                                     const ChannelsActive& active, bool zero) {
    return std::make_shared<impl::ChannelsHolder>(command_queue, desc, active, zero);
}

std::shared_ptr<ChannelsHolder> ChannelsHolder::Make(const void* command_queue, std::size_t width, std::size_t height,
                                                     const ChannelsActive& active) {
    // The scales keep their default of 1, so each active plane has the full picture size.
    ChannelsDesc desc;
    desc.width = width;
    desc.height = height;
    return Make(desc, command_queue, active);
}

namespace {

namespace ch = args::channels;

// Plane i of `holder` and the transform of channel i (c 0 when it is not
// used) at their slots.
void bind_plane(CommandEncoder& encoder, const ch::PlaneSlots& slots, const ChannelsHolder& holder, uint32_t i,
                const ChannelsTransform& t, bool use_c) {
    encoder.set(holder.get_memory(i), slots.plane);
    encoder.set(int32_t(holder.get_width(i)), slots.width);
    encoder.set(int32_t(holder.get_height(i)), slots.height);
    encoder.set(int32_t(i), slots.channel);
    encoder.set(t.a.at(i), slots.a);
    encoder.set(t.b.at(i), slots.b);
    // A 0 turns the clamp off for this pass alone. With a 2 and b 1, a value of 3 encodes as 1.5;
    // clamped it becomes 1 and decodes as 2, unclamped it comes back as 3.
    encoder.set(use_c ? t.c.at(i) : 0u, slots.c);
    encoder.set(t.direction, slots.direction);
    encoder.set(int32_t(t.type), slots.type);
}

}  // namespace

ChannelsInput::ChannelsInput(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                             const ChannelsTransform& transform, const std::array<ChannelsDesc::Scale, 4>& scales,
                             const ChannelsActive& active, bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, ch::split::kernel, source, nullptr, wait_until_completed, library_path),
      active_(active),
      transform_(transform) {
    // A null source leaves the size at 0; every plane is then null, and process() runs no kernel.
    desc_.width = source ? source->get_width() : 0;
    desc_.height = source ? source->get_height() : 0;
    desc_.scales = scales;
}

ChannelsInput::~ChannelsInput() = default;

// The reference follows the member: after a change of size or scale it reads null until the next
// process(). A copy of the pointer keeps the old planes alive.
std::shared_ptr<ChannelsHolder>& ChannelsInput::get_channels() { return holder_; }

void ChannelsInput::set_scales(const std::array<ChannelsDesc::Scale, 4>& scales) {
    // The comparison needs the old scales, so it comes before they are overwritten. Equal scales
    // keep the planes.
    for (int i = 0; i < 4; ++i)
        if (scales[i].x != desc_.scales[i].x || scales[i].y != desc_.scales[i].y) holder_.reset();
    desc_.scales = scales;
}

void ChannelsInput::set_source(const std::shared_ptr<TextureHolder>& source) {
    Kernel::set_source(source);
    if (!source) {
        holder_.reset();
        desc_.width = desc_.height = 0;
        return;
    }
    desc_.width = source->get_width();
    desc_.height = source->get_height();
    // get_desc gives the picture size, not a plane's. When it is unchanged the holder stays, and
    // the next process() overwrites the same planes, also for whoever kept a copy of the pointer.
    if (holder_ && (holder_->get_desc().width != desc_.width || holder_->get_desc().height != desc_.height))
        holder_.reset();
}

void ChannelsInput::set_destination(const std::shared_ptr<TextureHolder>&) { Kernel::set_destination(nullptr); }

void ChannelsInput::set_transform(const ChannelsTransform& transform) { transform_ = transform; }
const ChannelsTransform& ChannelsInput::get_transform() const { return transform_; }

void ChannelsInput::process() {
    // The split below writes every value of every plane: no need to clear
    // them first.
    if (!holder_) holder_ = std::make_shared<impl::ChannelsHolder>(get_command_queue(), desc_, active_, false);
    for (uint32_t i = 0; i < holder_->size(); ++i) {
        const auto& plane = holder_->get_memory(i);
        if (!plane) continue;
        const std::size_t width = holder_->get_width(i), height = holder_->get_height(i);
        execute([&](CommandEncoder& encoder) {
            encoder.set(get_source(), ch::split::source);
            bind_plane(encoder, ch::split::plane, *holder_, i, transform_, transform_.use_c_on_split);
            // The grid is the plane's size, not the picture's, so each plane pixel is written once
            // whatever the scale.
            return CommandEncoder::Size{width, height, 1};
        });
    }
}

ChannelsOutput::ChannelsOutput(const void* command_queue, const std::shared_ptr<TextureHolder>& destination,
                               const std::shared_ptr<ChannelsHolder>& channels, const ChannelsTransform& transform,
                               bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, ch::merge::kernel, nullptr, destination, wait_until_completed, library_path),
      holder_(channels),
      transform_(transform) {}

ChannelsOutput::~ChannelsOutput() = default;

void ChannelsOutput::set_source(const std::shared_ptr<TextureHolder>&) { Kernel::set_source(nullptr); }
void ChannelsOutput::set_transform(const ChannelsTransform& transform) { transform_ = transform; }
void ChannelsOutput::set_channels(const std::shared_ptr<ChannelsHolder>& channels) { holder_ = channels; }
const ChannelsTransform& ChannelsOutput::get_transform() const { return transform_; }
const std::shared_ptr<ChannelsHolder>& ChannelsOutput::get_channels() const { return holder_; }

void ChannelsOutput::process() {
    // Without channels a run does nothing. With a plane present, a destination must be set, since
    // its size is the grid.
    if (!holder_) return;
    const auto& destination = get_destination();
    for (uint32_t i = 0; i < holder_->size(); ++i) {
        const auto& plane = holder_->get_memory(i);
        if (!plane) continue;
        execute([&](CommandEncoder& encoder) {
            // The destination is bound for reading too, so a pass can keep the other channels;
            // each pass builds on what the ones before it wrote.
            encoder.set(destination, ch::merge::source);
            encoder.set(destination, ch::merge::destination);
            bind_plane(encoder, ch::merge::plane, *holder_, i, transform_, transform_.use_c_on_merge);
            return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
        });
    }
}

}  // namespace velotone
