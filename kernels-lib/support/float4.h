/*
 * Four floats passed by value, with arithmetic that treats w like the other three, so alpha is
 * summed and scaled along with colour.
 */
#pragma once

// The RGBA value kernels compute with.

namespace velotone::kernels {

struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
    // Counts on from x, so the four members must stay adjacent and in this order; i must be 0 to
    // 3, as nothing checks it.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

inline float4 operator+(float4 a, float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator-(float4 a, float4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 operator*(float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator*(float4 a, float4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

}  // namespace velotone::kernels
