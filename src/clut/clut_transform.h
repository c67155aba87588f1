#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clut/clut.h"
#include "gpu/function.h"
#include "states/stream_space.h"

namespace velotone {

// Runs one table conversion kernel once, at construction, over the whole
// destination: destination at texture indices 0 and 1, source at 2.
class CLutTransformFunction : public Function {
public:
    CLutTransformFunction(const void* command_queue, const std::string& kernel_name,
                          const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                          const std::string& library_path = "");
    ~CLutTransformFunction() override;
};

// A 3D table filled from a Hald table's pixels: raster order becomes red
// fastest, then green, then blue. The Hald texture must be rgba32float and
// hold at least size^3 pixels (size = the Hald table's size); otherwise the
// constructor throws Error 603.
class CLutHaldTo3DTransform : public CLutTable {
public:
    CLutHaldTo3DTransform(const void* command_queue, const CLut& hald);

    Type get_lut_type() const override { return Type::lut_3d; }
};

// Converts any table into a table of layout `to` and `lut_size` entries per
// axis (0: the source's size) by running one conversion kernel from an
// identity of the target layout; the conversion is complete when the
// constructor returns. A same-layout pair is resampled even at equal sizes.
// A Hald source is first turned into a 3D table. A conversion that has no
// kernel (a Hald source into a Hald target) throws Error 300; a source
// without a texture throws Error 400. The colour space and direction are
// kept for the table's users; the conversion does not read them.
class CLutTransform : public CLut {
public:
    CLutTransform(const void* command_queue, const CLut& source, Type to, uint64_t lut_size, const StreamSpace& space,
                  int direction, bool wait_until_completed = false, const std::string& library_path = "");

    const std::shared_ptr<TextureHolder>& get_texture() const override { return target_->get_texture(); }
    std::shared_ptr<TextureHolder>& get_texture() override { return target_->get_texture(); }
    uint64_t get_lut_size() const override { return lut_size_; }
    Type get_lut_type() const override { return lut_type_; }

    const std::string& get_kernel_name() const { return kernel_name_; }
    const StreamSpace& get_space() const { return space_; }
    int get_direction() const { return direction_; }

private:
    // Chooses the kernel and makes the target identity (and, for a Hald
    // source, the intermediate 3D table); true when the target has a texture.
    bool select_kernel(const void* command_queue, const CLut& source, const std::string& library_path);

    StreamSpace space_;
    int direction_;
    std::shared_ptr<CLut> target_;
    std::shared_ptr<CLut> hald_source_;
    uint64_t lut_size_;
    Type lut_type_;
    std::string kernel_name_;
};

}  // namespace velotone
