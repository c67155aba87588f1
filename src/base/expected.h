#pragma once

// Value-or-error results. The standard's std::expected under the names the
// rest of the code base uses.

#include <expected>

#include "base/error.h"

namespace nonstd {
namespace expected_lite {

template <typename T, typename E>
using expected = std::expected<T, E>;

template <typename E>
using unexpected_type = std::unexpected<E>;

template <typename E>
constexpr std::unexpected<std::decay_t<E>> make_unexpected(E&& error) {
    return std::unexpected<std::decay_t<E>>(std::forward<E>(error));
}

}  // namespace expected_lite

using expected_lite::expected;
using expected_lite::make_unexpected;
using expected_lite::unexpected_type;

}  // namespace nonstd

namespace velotone {

// The common case: a value or a velotone::Error.
template <typename T>
using Expected = nonstd::expected<T, Error>;

inline std::unexpected<Error> unexpected_error(Error error) { return std::unexpected<Error>(std::move(error)); }

}  // namespace velotone
