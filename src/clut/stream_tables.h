#pragma once

#include "states/stream_space.h"

namespace velotone {

// The colour tables compiled into the program: four pairs of 65^3 RGBA
// float tables, each the transform between the chain's working encoding and
// one colour space in both directions (resources/colour_tables/
// colour_spaces.h gives what each maps and its formula). The first table of
// a pair serves direction 0 (out of the working encoding; Cineon's first
// brings Cineon codes into it), the second direction 1.
enum class NamedTablePair { aces_cct, mrg_wg_rec709, mrg_wg_intermediate, cineon };

// The pair as a colour space's table: not the identity, both descriptors
// enabled, 65 entries per axis, 4 channels, pointing at the compiled-in data
// (constant for the life of the process).
StreamSpace::TransformTable named_table_pair(NamedTablePair pair);

}  // namespace velotone
