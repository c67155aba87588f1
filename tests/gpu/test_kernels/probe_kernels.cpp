// Kernels that only tests use: they report what the device handed them.
#include <array>
#include <string>

#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"

namespace velotone::testing {
namespace {

using namespace velotone::cpu::abi;
using namespace velotone::kernels;

// Writes into the uint32 buffer at index 0: the grid (3 values), then per
// binding index i: the texture width (0 unbound), the buffer length
// (0 unbound) and the bound value read as uint32 with zero-extension.
void probe_rows(const Arguments& a, uint32_t, uint32_t) {
    Span<uint32_t> out = buffer<uint32_t>(a, 0);
    if (out.size < 3 + 3 * max_bindings) return;
    out[0] = a.grid.width;
    out[1] = a.grid.height;
    out[2] = a.grid.depth;
    for (int i = 0; i < max_bindings; ++i) {
        out[3 + i] = a.texture(i).data ? a.texture(i).width : 0;
        out[3 + max_bindings + i] = a.buffer(i).data ? uint32_t(a.buffer(i).length) : 0;
        out[3 + 2 * max_bindings + i] = i == 0 ? 0 : value<uint32_t>(a, i);
    }
}

// dst(x, y) = 0.25 in every channel. 0 destination.
void fill_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.texture(0);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < columns(a, dst); ++x) write_pixel(dst, x, y, z, {0.25f, 0.25f, 0.25f, 0.25f});
    });
}

// dst(x, y) = src(x - 1, y), clamped: reads a neighbour, so an in-place run
// needs the source as it was. 0 source, 1 destination.
void shift_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.texture(0);
    const TextureView& dst = a.texture(1);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < columns(a, dst); ++x) write_pixel(dst, x, y, z, read_pixel(src, int64_t(x) - 1, y, z));
    });
}

// dst(0, y) = 0.25 in every channel; the other pixels are left as they
// are. 0 destination.
void mark_first_column_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.texture(0);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) { write_pixel(dst, 0, y, z, {0.25f, 0.25f, 0.25f, 0.25f}); });
}

// dst(x, y) = src(x, y) + 0.25, for the first column only; the other
// pixels are left as they are. Reads only the pixel it writes, so it may
// run in place. 0 source, 1 destination.
void add_to_first_column_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.texture(0);
    const TextureView& dst = a.texture(1);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float4 value = read_pixel(src, 0, y, z);
        write_pixel(dst, 0, y, z, {value.x + 0.25f, value.y + 0.25f, value.z + 0.25f, value.w + 0.25f});
    });
}

// dst(x, y) = the float bound at buffer index 1, which the argument list
// does not declare. 0 destination.
void undeclared_value_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.texture(0);
    const float v = value<float>(a, 1, 0.5f);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < columns(a, dst); ++x) write_pixel(dst, x, y, z, {v, v, v, v});
    });
}

// The probe declares every index of both tables (all optional, the report
// buffer at 0 required) so that it is handed whatever the host bound.
struct ProbeArguments {
    std::array<std::string, 2 * max_bindings> names;
    std::array<ArgumentInfo, 2 * max_bindings> list;
    ProbeArguments() {
        list[0] = buffer_argument("report", 0, Access::write);
        for (int i = 1; i < max_bindings; ++i) {
            names[i] = "buffer " + std::to_string(i);
            list[i] = optional_buffer_argument(names[i].c_str(), uint32_t(i));
        }
        for (int i = 0; i < max_bindings; ++i) {
            names[max_bindings + i] = "texture " + std::to_string(i);
            list[max_bindings + i] = optional_texture_argument(names[max_bindings + i].c_str(), uint32_t(i));
        }
    }
};

const ProbeArguments probe_arguments;
const KernelEntry probe_entry{"kernel_probe", probe_rows, probe_arguments.list.data(),
                              uint32_t(probe_arguments.list.size()), whole_grid};
[[maybe_unused]] const bool probe_registered = register_kernel(&probe_entry);

}  // namespace

VELOTONE_KERNEL("GPUPipelines::kernel_prefixed_fill", fill_rows, no_flags,
                texture_argument("destination", 0, Access::write));
VELOTONE_KERNEL("kernel_shift_right", shift_rows, no_flags, texture_argument("source", 0, Access::read),
                texture_argument("destination", 1, Access::write));

VELOTONE_KERNEL("kernel_mark_first_column", mark_first_column_rows, writes_own_rows_only,
                texture_argument("destination", 0, Access::write));
VELOTONE_KERNEL("kernel_add_to_first_column", add_to_first_column_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write));
VELOTONE_KERNEL("kernel_undeclared_value", undeclared_value_rows, no_flags,
                texture_argument("destination", 0, Access::write));

}  // namespace velotone::testing
