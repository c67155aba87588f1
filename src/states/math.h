#pragma once

// Small fixed-size float vectors. Elements live in an Armadillo fixed column
// (contiguous, inside the object); each component also has a named accessor
// bound to this object's element. Kernel argument binding reads the elements
// through the base, never through the accessors.

#include <armadillo>
#include <functional>
#include <initializer_list>

namespace velotone::math {

// Three callables bound to one element of the vector that owns the accessor.
class ComponentAccessor {
public:
    explicit ComponentAccessor(float* element);
    ComponentAccessor(const ComponentAccessor&) = delete;
    ComponentAccessor& operator=(const ComponentAccessor&) = delete;

    std::function<void(float)> setter;
    std::function<float()> getter;
    std::function<float&()> reference;

    ComponentAccessor& operator=(float value) {
        setter(value);
        return *this;
    }
    operator float() const { return getter(); }
};

// Fixed column of N floats. A brace list longer than N throws
// std::logic_error("Col::fixed: initialiser list is too long"); shorter lists
// are padded with zeros. Copies take the values only.
template <arma::uword N>
class FixedVector : public arma::Col<float>::template fixed<N> {
public:
    using Base = typename arma::Col<float>::template fixed<N>;

    FixedVector(std::initializer_list<float> list) : Base(list) {}
    FixedVector(const FixedVector& other) : Base(static_cast<const Base&>(other)) {}
    FixedVector& operator=(const FixedVector& other) {
        Base::operator=(static_cast<const Base&>(other));
        return *this;
    }

protected:
    float* element(arma::uword index) { return this->memptr() + index; }
};

class float2 : public FixedVector<2> {
public:
    float2(std::initializer_list<float> list = {}) : FixedVector(list), x(element(0)), y(element(1)) {}
    float2(const float2& other) : FixedVector(other), x(element(0)), y(element(1)) {}
    float2& operator=(const float2& other) {
        FixedVector::operator=(other);
        return *this;
    }

    ComponentAccessor x;
    ComponentAccessor y;
};

class float3 : public FixedVector<3> {
public:
    float3(std::initializer_list<float> list = {}) : FixedVector(list), x(element(0)), y(element(1)), z(element(2)) {}
    float3(const float3& other) : FixedVector(other), x(element(0)), y(element(1)), z(element(2)) {}
    float3& operator=(const float3& other) {
        FixedVector::operator=(other);
        return *this;
    }

    ComponentAccessor x;
    ComponentAccessor y;
    ComponentAccessor z;
};

class float4 : public FixedVector<4> {
public:
    float4(std::initializer_list<float> list = {})
        : FixedVector(list), x(element(0)), y(element(1)), z(element(2)), w(element(3)) {}
    float4(const float4& other) : FixedVector(other), x(element(0)), y(element(1)), z(element(2)), w(element(3)) {}
    float4& operator=(const float4& other) {
        FixedVector::operator=(other);
        return *this;
    }

    ComponentAccessor x;
    ComponentAccessor y;
    ComponentAccessor z;
    ComponentAccessor w;
};

}  // namespace velotone::math
