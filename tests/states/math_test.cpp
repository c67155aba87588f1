/*
 * Checks the fixed-size float vectors from three sides: what a brace list builds, what the x, y, z
 * and w accessors read and write, and how the floats lie in memory. The tests set an element
 * through one view and read it through another, since an accessor and the index must reach the
 * same float.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#include "states/math.h"

namespace velotone::math {
namespace {

template <typename V>
std::vector<float> elements(const V& v) {
    return {v.memptr(), v.memptr() + v.n_elem};
}

TEST(Vectors, BraceListsPadWithZerosAndRejectLongLists) {
    EXPECT_EQ(elements(float2{}), (std::vector<float>{0, 0}));
    EXPECT_EQ(elements(float3{}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(elements(float4{}), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(elements(float3{1.0f}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(elements(float3{0.5f, 2.0f}), (std::vector<float>{0.5f, 2.0f, 0}));

    const float4 v{1, 2, 3, 4};
    EXPECT_EQ(v.x.getter(), 1);
    EXPECT_EQ(v.y.getter(), 2);
    EXPECT_EQ(v.z.getter(), 3);
    EXPECT_EQ(v.w.getter(), 4);
    EXPECT_EQ(v.n_rows, 4u);
    EXPECT_EQ(v.n_cols, 1u);

    // The try block pins the message text, which EXPECT_THROW further down does not look at; FAIL
    // ends the test if a float2 accepts three values.
    try {
        float2 bad{1, 2, 3};
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Col::fixed: initialiser list is too long");
    }
    EXPECT_THROW((float4{1, 2, 3, 4, 5}), std::logic_error);
}

TEST(Vectors, AccessorsAddressTheirOwnElements) {
    float3 v{1, 2, 3};
    v.z.setter(7.0f);
    EXPECT_EQ(v[2], 7.0f);
    EXPECT_EQ(v.z.getter(), 7.0f);
    EXPECT_EQ(&v.z.reference(), v.memptr() + 2);
    v[0] = 9.0f;
    EXPECT_EQ(v.x.getter(), 9.0f);
}

// The source sits on the heap so that it can be freed while the copy lives on. An accessor still
// bound to the source would then read freed memory, and writing 5 through copy.x would have
// changed the source's 1.
TEST(Vectors, CopiesRebindAccessorsToTheCopy) {
    auto source = std::make_unique<float3>(std::initializer_list<float>{1, 2, 3});
    float3 copy(*source);
    copy.x.setter(5.0f);
    EXPECT_EQ((*source)[0], 1.0f);
    source.reset();
    EXPECT_EQ(copy.x.getter(), 5.0f);
    EXPECT_EQ(&copy.y.reference(), copy.memptr() + 1);

    float3 assigned{0, 0, 0};
    const float3 other{4, 5, 6};
    assigned = other;
    assigned.z.setter(8.0f);
    EXPECT_EQ(other[2], 6.0f);
    EXPECT_EQ(assigned[2], 8.0f);
}

TEST(Vectors, ElementsAreContiguousFloats) {
    const float4 v{1, 2, 3, 4};
    float bytes[4];
    std::memcpy(bytes, v.memptr(), sizeof(float) * v.n_elem);
    EXPECT_EQ(sizeof(float) * float2{}.n_elem, 8u);
    EXPECT_EQ(sizeof(float) * float3{}.n_elem, 12u);
    EXPECT_EQ(bytes[3], 4.0f);
}

}  // namespace
}  // namespace velotone::math
