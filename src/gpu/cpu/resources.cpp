/*
 * Copies pixels between host memory and textures, and hands texture memory to kernels as a view.
 * Both copy directions clip the region first, then work out the texture-side address from the
 * pitches and pass both layouts to one shared row copier. Texture bytes are reached through the
 * storage, which settles an owed zero fill before it returns the pointer.
 */
#include "gpu/cpu/resources.h"

#include <algorithm>
#include <cstring>

#include "gpu/cpu/parallel.h"

namespace velotone::cpu {

namespace {

// Clips a region to a texture; false when nothing is left.
bool clip(const Texture& texture, Origin origin, Extent& size) {
    // Checked before the subtractions below, which are unsigned and would wrap for an origin past
    // the edge. With width 100, origin 90 and a requested 20, the width becomes 10.
    if (origin.x >= texture.width() || origin.y >= texture.height() || origin.z >= texture.depth()) return false;
    size.width = std::min(size.width, texture.width() - origin.x);
    size.height = std::min(size.height, texture.height() - origin.y);
    size.depth = std::min(size.depth, texture.depth() - origin.z);
    return size.width && size.height && size.depth;
}

// Copies a region row by row between two strided layouts.
void copy_rows(std::byte* to, std::size_t to_row, std::size_t to_image, const std::byte* from, std::size_t from_row,
               std::size_t from_image, std::size_t row_bytes, Extent size) {
    // Without gaps between rows or layers on either side, the region is one contiguous run and can
    // be copied as a single block.
    if (to_row == row_bytes && from_row == row_bytes && to_image == from_image && to_image == row_bytes * size.height) {
        parallel_copy(to, from, to_image * size.depth);
        return;
    }
    const std::size_t rows = std::size_t(size.height) * size.depth;
    parallel_bands(rows, 64, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            // Rows are numbered through all layers: with height 4, row 9 is y 1 of layer 2. The
            // height is nonzero because clip rejects empty regions.
            const std::size_t y = r % size.height, z = r / size.height;
            std::memcpy(to + z * to_image + y * to_row, from + z * from_image + y * from_row, row_bytes);
        }
    });
}

}  // namespace

Texture::Texture(Device* device, const TextureDescriptor& descriptor, std::shared_ptr<Storage> storage)
    : device_(device), descriptor_(descriptor), storage_(std::move(storage)) {}

abi::TextureView Texture::view() const {
    abi::TextureView view;
    // This pays an owed zero fill, so a later take_zero_fill returns false.
    view.data = storage_->data();
    view.width = descriptor_.width;
    view.height = descriptor_.height;
    view.depth = descriptor_.depth;
    view.format = descriptor_.format;
    view.row_pitch = row_pitch();
    view.slice_pitch = slice_pitch();
    return view;
}

void Texture::replace_region(Origin origin, Extent size, const void* source, std::size_t bytes_per_row,
                             std::size_t bytes_per_image) {
    // Clipping cuts only the far edges, so `source` still points at the region's first pixel and
    // its strides stay valid.
    if (!source || !clip(*this, origin, size)) return;
    const std::size_t pixel = abi::bytes_per_pixel(descriptor_.format);
    std::byte* to = bytes() + origin.z * slice_pitch() + origin.y * row_pitch() + origin.x * pixel;
    copy_rows(to, row_pitch(), slice_pitch(), static_cast<const std::byte*>(source), bytes_per_row, bytes_per_image,
              size.width * pixel, size);
}

void Texture::get_bytes(void* destination, std::size_t bytes_per_row, std::size_t bytes_per_image, Origin origin,
                        Extent size) const {
    if (!destination || !clip(*this, origin, size)) return;
    const std::size_t pixel = abi::bytes_per_pixel(descriptor_.format);
    const std::byte* from = bytes() + origin.z * slice_pitch() + origin.y * row_pitch() + origin.x * pixel;
    copy_rows(static_cast<std::byte*>(destination), bytes_per_row, bytes_per_image, from, row_pitch(), slice_pitch(),
              size.width * pixel, size);
}

// `length` is kept apart from the storage's size, which may be rounded up: 100 bytes allocate 128.
Buffer::Buffer(Device* device, std::size_t length, StorageMode storage_mode, std::shared_ptr<Storage> storage)
    : device_(device), length_(length), storage_mode_(storage_mode), storage_(std::move(storage)) {}

}  // namespace velotone::cpu
