// Kernels that only tests use: they report what the device handed them.
#include <array>
#include <string>

#include "gpu/cpu/kernel_abi.h"
#include "probe_kernels_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"

namespace velotone::testing {
namespace {

using namespace velotone::cpu::abi;
using namespace velotone::kernels;
namespace pk = args::probe_kernels;

// Writes into the uint32 report: the grid (3 values), then per
// binding index i: the texture width (0 unbound), the buffer length
// (0 unbound) and the bound value read as uint32 with zero-extension.
void probe_rows(const Arguments& a, uint32_t, uint32_t) {
    Span<uint32_t> out = buffer(a, pk::probe::report);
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

// dst(x, y) = v in every channel.
void fill_with(const Arguments& a, const TextureView& dst, float v, uint32_t begin, uint32_t end) {
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < columns(a, dst); ++x) write_pixel(dst, x, y, z, {v, v, v, v});
    });
}

// dst(x, y) = 0.25 in every channel.
void fill_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    fill_with(a, texture(a, pk::prefixed_fill::destination), 0.25f, begin, end);
}

// dst(x, y) = src(x - 1, y), clamped: reads a neighbour, so an in-place run
// needs the source as it was.
void shift_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, pk::shift_right::source);
    const TextureView& dst = texture(a, pk::shift_right::destination);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < columns(a, dst); ++x) write_pixel(dst, x, y, z, read_pixel(src, int64_t(x) - 1, y, z));
    });
}

// dst(0, y) = 0.25 in every channel; the other pixels are left as they
// are.
void mark_first_column_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = texture(a, pk::mark_first_column::destination);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        write_pixel(dst, 0, y, z, {0.25f, 0.25f, 0.25f, 0.25f});
    });
}

// dst(x, y) = src(x, y) + 0.25, for the first column only; the other
// pixels are left as they are. Reads only the pixel it writes, so it may
// run in place.
void add_to_first_column_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, pk::add_to_first_column::source);
    const TextureView& dst = texture(a, pk::add_to_first_column::destination);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float4 value = read_pixel(src, 0, y, z);
        write_pixel(dst, 0, y, z, {value.x + 0.25f, value.y + 0.25f, value.z + 0.25f, value.w + 0.25f});
    });
}

// dst(x, y) = the float bound at an index which the argument list does not
// declare (0.5 unbound).
void undeclared_value_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    fill_with(a, texture(a, pk::undeclared_value::destination), value(a, pk::undeclared_value::undeclared, 0.5f), begin,
              end);
}

// dst(x, y) = the declared float level.
void declared_value_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    fill_with(a, texture(a, pk::declared_value::destination), value(a, pk::declared_value::level), begin, end);
}

// The probe declares every index of both tables (all optional, the report
// buffer at 0 required) so that it is handed whatever the host bound.
struct ProbeArguments {
    std::array<std::string, 2 * max_bindings> names;
    std::array<ArgumentInfo, 2 * max_bindings> list;
    ProbeArguments() {
        list[0] = buffer_argument("report", pk::probe::report, Access::write);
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
const KernelEntry probe_entry{pk::probe::kernel, probe_rows, probe_arguments.list.data(),
                              uint32_t(probe_arguments.list.size()), whole_grid};
[[maybe_unused]] const bool probe_registered = register_kernel(&probe_entry);

}  // namespace

VELOTONE_KERNEL(pk::prefixed_fill::registered_kernel, fill_rows, no_flags,
                texture_argument("destination", pk::prefixed_fill::destination, Access::write));
VELOTONE_KERNEL(pk::shift_right::kernel, shift_rows, no_flags,
                texture_argument("source", pk::shift_right::source, Access::read),
                texture_argument("destination", pk::shift_right::destination, Access::write));

VELOTONE_KERNEL(pk::mark_first_column::kernel, mark_first_column_rows, writes_own_rows_only,
                texture_argument("destination", pk::mark_first_column::destination, Access::write));
VELOTONE_KERNEL(pk::add_to_first_column::kernel, add_to_first_column_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", pk::add_to_first_column::source, Access::read),
                texture_argument("destination", pk::add_to_first_column::destination, Access::write));
VELOTONE_KERNEL(pk::undeclared_value::kernel, undeclared_value_rows, no_flags,
                texture_argument("destination", pk::undeclared_value::destination, Access::write));
VELOTONE_KERNEL(pk::declared_value::kernel, declared_value_rows, no_flags,
                texture_argument("destination", pk::declared_value::destination, Access::write),
                value_argument("level", pk::declared_value::level));

}  // namespace velotone::testing
