#pragma once

// The JSON archives of the State and its records. Every translation unit
// that writes or reads records includes this header and never cereal's JSON
// header directly, so that all of them share one parser configuration and
// see the class versions of every record (class_versions.h) wherever an
// archive writes one.

#ifdef CEREAL_ARCHIVES_JSON_HPP_
#error "include states/json_archive.h before any other use of cereal's JSON archive"
#endif

// cereal's own parse flags (full-precision numbers, NaN and infinities),
// plus the iterative parser: documents come from files, and a deeply nested
// one must give a parse error instead of exhausting the stack.
#define RAPIDJSON_PARSE_DEFAULT_FLAGS (kParseFullPrecisionFlag | kParseNanAndInfFlag | kParseIterativeFlag)

#include <cereal/archives/json.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <cstdint>

#include "states/class_versions.h"

namespace velotone::states {

// Output archives write with a blank as indent character, four per level, and
// numbers at full precision (the shortest text that reads back to the same
// double): cereal's default options.
using JsonOutputArchive = cereal::JSONOutputArchive;
using JsonInputArchive = cereal::JSONInputArchive;

}  // namespace velotone::states

// Record hooks are declared in the record headers and defined in the record's
// source file; these instantiate them there for the two JSON archives.
#define VELOTONE_JSON_VERSIONED_HOOKS(Type)                                                                   \
    template void Type::save<::cereal::JSONOutputArchive>(::cereal::JSONOutputArchive&, std::uint32_t) const; \
    template void Type::load<::cereal::JSONInputArchive>(::cereal::JSONInputArchive&, std::uint32_t)

#define VELOTONE_JSON_UNVERSIONED_HOOKS(Type)                                                  \
    template void Type::save<::cereal::JSONOutputArchive>(::cereal::JSONOutputArchive&) const; \
    template void Type::load<::cereal::JSONInputArchive>(::cereal::JSONInputArchive&)

#define VELOTONE_JSON_VERSIONED_SERIALIZE(Type)                                                              \
    template void Type::serialize<::cereal::JSONOutputArchive>(::cereal::JSONOutputArchive&, std::uint32_t); \
    template void Type::serialize<::cereal::JSONInputArchive>(::cereal::JSONInputArchive&, std::uint32_t)

#define VELOTONE_JSON_SERIALIZE_HOOK(Type)                                                    \
    template void Type::serialize<::cereal::JSONOutputArchive>(::cereal::JSONOutputArchive&); \
    template void Type::serialize<::cereal::JSONInputArchive>(::cereal::JSONInputArchive&)
