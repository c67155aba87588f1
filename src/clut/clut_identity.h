#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "clut/clut.h"
#include "gpu/function.h"

namespace velotone {

// Identity tables, written on the GPU by their kernel when constructed.

// Per-channel identity curves of `size` entries, held as a size^3 cube
// ("kernel_make1DLut"): rgba16float for sizes above 1, a single rgba32float
// texel for size 1. Reports lut_3d, the layout of its texture.
class CLut1DIdentity : public Function, public CLutTable {
public:
    CLut1DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed = false,
                   const std::string& library_path = "");
    ~CLut1DIdentity() override;

    Type get_lut_type() const override { return Type::lut_3d; }
};

// A square 2D identity ("kernel_make2DLut"): level = the truncated square
// root of the size, a level^3 x level^3 texture (so it holds level^2 entries
// per axis: size 64 gives 512 x 512, size 33 gives 125 x 125).
class CLut2DIdentity : public Function, public CLutTable {
public:
    CLut2DIdentity(const void* command_queue, const Options& options, bool wait_until_completed = false,
                   const std::string& library_path = "");
    // rgba32float.
    CLut2DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed = false,
                   const std::string& library_path = "");
    ~CLut2DIdentity() override;

    Type get_lut_type() const override { return Type::lut_2d; }
    uint64_t get_level() const { return level_; }

private:
    uint64_t level_;
};

// A size^3 3D identity ("kernel_make3DLut").
class CLut3DIdentity : public Function, public CLutTable {
public:
    CLut3DIdentity(const void* command_queue, const Options& options, bool wait_until_completed = false,
                   const std::string& library_path = "");
    // rgba16float.
    CLut3DIdentity(const void* command_queue, uint64_t lut_size, bool wait_until_completed = false,
                   const std::string& library_path = "");
    ~CLut3DIdentity() override;

    Type get_lut_type() const override { return Type::lut_3d; }
};

}  // namespace velotone
