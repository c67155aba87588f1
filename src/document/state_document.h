#pragma once

#include <iosfwd>
#include <string>

#include "base/error.h"
#include "document/profile_resolution.h"
#include "states/state.h"

namespace velotone {

// The State document: one JSON object whose only member is "state", the
// State with class versions, indented by four blanks per level. It is the
// preset that the LUT generator reads.
//
// State members in writing order: "cereal_class_version" 7, "enabled",
// "input", "film", "expand", "print_options", "grain_options",
// "bloom_options", "halation_options", "vignette_options", "film_breath",
// "gate_weave", "output", "export_options", then by the document's version
// "film_compression" (2), "film_damage" (6), "overscan" (7).

// Writes a copy of `state` whose profile references were resolved with
// `user` (a failed resolution does not stop the write; the copy holds what it
// left). 400 with the exception's text when writing throws, and when the
// stream reports a failure; what was written stays in the stream.
Error write_state_json(const State& state, std::ostream& out, const platform::User* user);

// The State's text as write_state_json writes it, without resolving its
// profile references: two States of the same settings give the same text.
std::string state_text(const State& state);

// Reads a document into `state`: the first member of the root, whatever its
// key, is the State. A document of a newer version is read as the current
// one. Members the document's version does not carry keep the values `state`
// held. Then the input space is rebuilt from `spaces` by its id and the
// profile references are resolved with `user`; the resolution's error is the
// result. A malformed document gives 400 with the archive's text and leaves
// in `state` what was read before the failure (nothing, when the text does
// not parse); a null `spaces` gives 400 and reads nothing.
Error read_state_json(State& state, std::istream& in, const platform::User* user, const ColorSpaceList& spaces);

// Writes the document (as write_state_json) to the file at `path`, replacing
// it only with the complete document: the text goes into a temporary file
// beside it that is then renamed over it. The replace's error when the file
// cannot be written; the old file is then left as it was.
Error write_state_file(const State& state, const std::string& path, const platform::User* user);

}  // namespace velotone
