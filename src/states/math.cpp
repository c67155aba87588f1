/*
 * Binds three callables to one float through a captured raw pointer, so the float must outlive
 * them.
 */
#include "states/math.h"

namespace velotone::math {

ComponentAccessor::ComponentAccessor(float* element)
    : setter(std::function<void(const float&)>([element](const float& value) { *element = value; })),
      getter([element] { return *element; }),
      reference([element]() -> float& { return *element; }) {}

}  // namespace velotone::math
