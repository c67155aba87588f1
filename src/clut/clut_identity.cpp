/*
 * Creates identity look-up tables by shaping a texture and running a kernel over it. Each
 * constructor sets up its Function base with the kernel first, then makes the texture, then writes
 * it, because the write needs the kernel as well as the texture's dimensions.
 */
#include "clut/clut_identity.h"

#include <cmath>

#include "clut/clut_identity_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

namespace ci = args::clut_identity;

// Describes a texture of four-channel entries; a 2D table passes a depth of 1.
TextureDesc table_desc(std::size_t width, std::size_t height, std::size_t depth, TextureDesc::PixelFormat format,
                       TextureDesc::Type type) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = format;
    desc.type = type;
    desc.mem_flags = 1;
    return desc;
}

// Runs the identity kernel once over the whole texture, with the value
// transform of scale 1 and offset 0.
void write_identity(const Function& function, const std::shared_ptr<TextureHolder>& texture) {
    function.execute([&](CommandEncoder& encoder) {
        // Without a texture nothing is bound and the returned size is empty.
        if (!texture) return CommandEncoder::Size{};
        encoder.set(texture, ci::table);
        encoder.set(ci::ValueTransform{1.0f, 0.0f}, ci::value_transform);
        // The grid has one position per texel, so the same code serves flat and cubic tables: a 2D
        // table of size 64 runs over 512 x 512 x 1.
        return CommandEncoder::Size{texture->get_width(), texture->get_height(), texture->get_depth()};
    });
}

}  // namespace

CLut1DIdentity::CLut1DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed,
                               const std::string& library_path)
    : Function(command_queue, ci::make_1d_kernel, wait_until_completed, library_path), CLutTable(lut_size) {
    // The curves take a full cube, so a size of 16 already means 4096 entries.
    texture_ = make_texture(lut_size, lut_size, lut_size);
    write_identity(*this, texture_);
}

CLut1DIdentity::~CLut1DIdentity() = default;

CLut2DIdentity::CLut2DIdentity(const void* command_queue, const Options& options, bool wait_until_completed,
                               const std::string& library_path)
    : Function(command_queue, ci::make_2d_kernel, wait_until_completed, library_path),
      CLutTable(options.lut_size),
      level_(uint64_t(std::sqrt(float(options.lut_size)))) {
    // The side is derived from the whole-number level and not from the size, so the tiles fill the
    // texture exactly. Size 16 gives level 4 and a side of 64: 4 x 4 tiles of 16 x 16 entries.
    const std::size_t side = level_ * level_ * level_;
    texture_ = table_desc(side, side, 1, options.pixel_format, TextureDesc::Type::i2D).make(command_queue);
    write_identity(*this, texture_);
}

CLut2DIdentity::CLut2DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed,
                               const std::string& library_path)
    : CLut2DIdentity(command_queue, Options{lut_size, TextureDesc::PixelFormat::rgba32float}, wait_until_completed,
                     library_path) {}

CLut2DIdentity::~CLut2DIdentity() = default;

CLut3DIdentity::CLut3DIdentity(const void* command_queue, const Options& options, bool wait_until_completed,
                               const std::string& library_path)
    : Function(command_queue, ci::make_3d_kernel, wait_until_completed, library_path), CLutTable(options.lut_size) {
    // Memory grows with the cube of the size: 33 gives 35937 entries, or 287496 bytes at the 8
    // bytes of an rgba16float texel.
    const std::size_t n = options.lut_size;
    texture_ = table_desc(n, n, n, options.pixel_format, TextureDesc::Type::i3D).make(command_queue);
    write_identity(*this, texture_);
}

// This short form picks rgba16float, whereas an Options with only its size set keeps rgba32float,
// so swapping one constructor for the other changes the precision.
CLut3DIdentity::CLut3DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed,
                               const std::string& library_path)
    : CLut3DIdentity(command_queue, Options{lut_size, TextureDesc::PixelFormat::rgba16float}, wait_until_completed,
                     library_path) {}

CLut3DIdentity::~CLut3DIdentity() = default;

}  // namespace velotone
