#pragma once

// The placement record of one patch: the 76-byte argument buffer that the
// patch kernels read (native little-endian, no header). Shared by the host
// and the kernel library, so it depends on nothing but <cstdint>.

#include <cstddef>
#include <cstdint>

namespace velotone::impl {

struct PatchPlacement {
    float position[2] = {0.0f, 0.0f};               // patch centre, fractions of the frame (0 left / top)
    float scale[2] = {1.0f, 1.0f};                  // patch size in frame pixels per patch texel
    float size_factor = 0.0f;                       // frame size against the damage type's reference width
    float rotation = 0.0f;                          // a normal draw; the patch turns by pi times it
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // perspective of the unit square, column by column
    float opacity = 0.0f;
    float chromaticity = 0.0f;
    uint8_t mirror_1 = 0;  // mirrors left-right
    uint8_t mirror_2 = 0;  // mirrors top-bottom
    uint8_t negative = 0;  // drawn light, as dirt on a negative prints
    uint8_t reserved[2] = {0, 0};
    uint8_t padding[3] = {0, 0, 0};
};

static_assert(sizeof(PatchPlacement) == 76);
static_assert(offsetof(PatchPlacement, size_factor) == 16);
static_assert(offsetof(PatchPlacement, matrix) == 24);
static_assert(offsetof(PatchPlacement, opacity) == 60);
static_assert(offsetof(PatchPlacement, mirror_1) == 68);
static_assert(offsetof(PatchPlacement, negative) == 70);
static_assert(offsetof(PatchPlacement, reserved) == 71);

}  // namespace velotone::impl
