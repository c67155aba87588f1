#pragma once

#include "states/bloom.h"
#include "states/blur.h"
#include "states/color_checker.h"
#include "states/export_options.h"
#include "states/film.h"
#include "states/film_breath.h"
#include "states/film_damage.h"
#include "states/gate_weave.h"
#include "states/grain.h"
#include "states/halation.h"
#include "states/input.h"
#include "states/output.h"
#include "states/overscan.h"
#include "states/print.h"
#include "states/vignette.h"

namespace velotone {

// The whole processing state of one plug-in instance: one record per tool
// and the switch of the processing as a whole. A plain value: copies and
// assignments go member by member, so a profile reference recomputes its
// id_hash on assignment (and keeps it on copy), and the film damage and
// overscan records lock themselves. A move moves the strings of the two
// colour spaces of `input` and copies everything else.
struct State {
    bool enabled = true;
    states::Input input;
    states::FilmProfile film;
    states::FilmCompression film_compression;
    states::Expand expand;
    states::Print print_options;
    states::Grain grain_options;
    states::Halation halation_options;
    states::Bloom bloom_options;
    states::Vignette vignette_options;
    states::FilmDamage film_damage;
    states::FilmBreath film_breath;
    states::Overscan overscan;
    states::GateWeave gate_weave;
    states::Blur blur;
    states::ColorChecker color_checker;
    states::Output output;
    states::Export export_options;
    // The host's render scale of the frame in hand (below 1 for a proxy or a
    // zoomed-out viewer, whose picture is that much smaller): the stages
    // multiply what they measure in pixels of the full-size frame by it.
    // Set for each render, never saved.
    float render_scale = 1.0f;
};

}  // namespace velotone
