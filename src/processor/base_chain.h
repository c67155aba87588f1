#pragma once

#include <tuple>

#include "processor/stage_table.h"
#include "stages/color/camera_profile.h"
#include "stages/color/color_head.h"
#include "stages/color/film_compression.h"
#include "stages/color/film_expand.h"
#include "stages/color/film_normalize.h"
#include "stages/color/film_print.h"
#include "stages/color/film_profile.h"
#include "stages/color/film_saturation.h"
#include "stages/color/source_boost.h"
#include "stages/color/white_balance.h"
#include "stages/damage/film_damage_kernel.h"
#include "stages/grain/film_grain_kernel.h"
#include "stages/grain/scan_grain_kernel.h"
#include "stages/optics/ca_reduction_kernel.h"
#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/halation_bloom_mixer.h"
#include "stages/optics/halation_kernel.h"
#include "stages/optics/vignette_kernel.h"
#include "stages/overscan/overscan_kernel.h"

namespace velotone::processor {

// Whether both colour-space transforms are needless: no row of base_chain
// says its stage works in the working encoding and the source is already in
// the colour-space list's default space.
bool transforms_bypassed(const State& state);

// The space the picture is converted into after the print profile when the
// print asks for Cineon print density.
const StreamSpace& print_log_space();

// The grain record's types: the generated film grain and the scan grain.
inline constexpr uint32_t film_grain_type = 0, scan_grain_type = 1;

// The print paper id that makes the film normalise follow the film alone.
inline constexpr const char* linear_print_id = "linear";

// Camera input: a camera source with the camera record on.
inline bool camera_input(const State& s) {
    return s.input.space.type == StreamSpace::camera_type && s.input.camera.enabled;
}

// The camera stages are present with the input tool and its camera record.
inline bool camera_present(const State& s) { return s.input.present && s.input.camera.present; }

// The print paper's stages are present with the print tool and its paper.
inline bool print_paper_present(const State& s) {
    return s.print_options.present && s.print_options.print_media.present;
}

// The print stages run for the print and for the film breath.
inline bool printing(const State& s) { return s.film_breath.enabled || s.print_options.enabled; }

// The halation and bloom work while either is on.
inline bool halation_or_bloom(const State& s) { return s.halation_options.enabled || s.bloom_options.enabled; }

// The colour head runs for the film breath and for its own switch.
inline bool color_head_runs(const State& s) { return s.film_breath.enabled || s.print_options.color_head.enabled; }

// The grain works while it is on, of either type.
inline bool grain_on(const State& s) { return s.grain_options.enabled; }

// The film stage chain of one frame ("Base Filter"), in its order. A stage
// whose row is present but disabled stays in the chain and is skipped.
inline constexpr std::tuple base_chain{
    // A transform that changes nothing (a source in the working encoding) is
    // left out.
    StageRow<StreamTransform>{
        .name = "input transform",
        .present = has_source_space,
        .make = [](const StageMaker& m, const State& s) { return make_transform(m, s.input.space, into_working); },
        .enabled = [](const StreamTransform& t,
                      const State& s) { return s.input.space_active && !transforms_bypassed(s) && !t.is_identity(); }},
    // Only with a camera.
    StageRow<SourceBoost>{.name = "source boost",
                          .present = camera_present,
                          .feed = takes_state,
                          .enabled = [](const SourceBoost&, const State& s) { return s.input.enabled; }},
    // Outside camera input it is off and keeps the State it had.
    StageRow<CameraProfileKernel>{
        .name = "camera profile",
        .present = camera_present,
        .make = made_with_store<CameraProfileKernel, &ChainResources::camera_profiles>,
        .feed = takes_state,
        .fed_when = camera_input,
        .enabled = [](const CameraProfileKernel&, const State& s) { return camera_input(s); }},
    StageRow<CAReductionKernel>{
        .name = "CA reduction",
        .present = [](const State& s) { return s.input.present && s.input.ca_reduction.present; },
        .feed = takes_state,
        .enabled = [](const CAReductionKernel&, const State& s) { return s.input.ca_reduction.enabled; },
        .in_working_encoding = [](const State& s) { return s.input.ca_reduction.enabled; }},
    StageRow<WBKernel>{.name = "white balance",
                       .present = [](const State& s) { return s.input.present; },
                       .feed = takes_state,
                       .enabled = [](const WBKernel&, const State& s) { return s.input.enabled; }},
    StageRow<FilmCompression>{
        .name = "film compression",
        .present = [](const State& s) { return s.film_compression.present; },
        .feed = takes_state,
        .enabled = [](const FilmCompression&, const State& s) { return s.film_compression.enabled; }},
    // With both tools present their mixer alone runs the passes of the
    // enabled ones; with both off it keeps what it had and stays on.
    StageRow<HalationBloomMixer>{
        .name = "halation and bloom mixer",
        .present = [](const State& s) { return s.halation_options.present && s.bloom_options.present; },
        .feed = takes_state,
        .fed_when = halation_or_bloom,
        .enabled = always,
        .mask = Mask::both,
        .in_working_encoding = halation_or_bloom},
    StageRow<HalationKernel>{
        .name = "halation",
        .present = [](const State& s) { return s.halation_options.present && !s.bloom_options.present; },
        .feed = takes_state,
        .enabled = [](const HalationKernel&, const State& s) { return s.halation_options.enabled; },
        .mask = Mask::both,
        .in_working_encoding = [](const State& s) { return s.halation_options.enabled; }},
    StageRow<FilmBloomKernel>{
        .name = "bloom",
        .present = [](const State& s) { return s.bloom_options.present && !s.halation_options.present; },
        .feed = takes_state,
        .enabled = [](const FilmBloomKernel&, const State& s) { return s.bloom_options.enabled; },
        .mask = Mask::both,
        .in_working_encoding = [](const State& s) { return s.bloom_options.enabled; }},
    // Inside an overscan gate the gate draws the vignette, still in the
    // working encoding.
    StageRow<VignetteKernel>{
        .name = "vignette",
        .present = [](const State& s) { return s.vignette_options.present; },
        .feed = takes_state,
        .enabled = [](const VignetteKernel&,
                      const State& s) { return s.vignette_options.enabled && !s.overscan.enabled; },
        .mask = Mask::area,
        .in_working_encoding = [](const State& s) { return s.vignette_options.enabled; }},
    // Publishes the picture mask the rows with Mask::overscan or both take.
    StageRow<OverscanKernel>{.name = "overscan",
                             .present = [](const State& s) { return s.overscan.present; },
                             .make =
                                 [](const StageMaker& m, const State& s) {
                                     return std::make_shared<OverscanKernel>(m.queue, s, nullptr, nullptr, m.wait,
                                                                             m.library, m.resources.gate_scans(),
                                                                             m.resources.gate_formats());
                                 },
                             .feed = takes_state,
                             .enabled = [](const OverscanKernel&, const State& s) { return s.overscan.enabled; }},
    StageRow<FilmGrainKernel>{
        .name = "film grain",
        .present = [](const State& s) { return s.grain_options.present; },
        .feed = takes_state,
        .enabled = [](const FilmGrainKernel&,
                      const State& s) { return s.grain_options.type == film_grain_type && s.grain_options.enabled; },
        .mask = Mask::both,
        .in_working_encoding = grain_on},
    StageRow<ScanGrainKernel>{
        .name = "scan grain",
        .present = [](const State& s) { return s.grain_options.present; },
        .feed = takes_state,
        .enabled = [](const ScanGrainKernel&,
                      const State& s) { return s.grain_options.type == scan_grain_type && s.grain_options.enabled; },
        .in_working_encoding = grain_on},
    StageRow<FilmPrintKernel>{.name = "film print",
                              .present = [](const State& s) { return s.print_options.present; },
                              .make = made_with_store<FilmPrintKernel, &ChainResources::print_tables>,
                              .feed = takes_state,
                              .enabled = [](const FilmPrintKernel&, const State& s) { return printing(s); },
                              .in_working_encoding = printing},
    // Behind the print paper "linear" it follows the film alone, else the
    // profile's normalise flag with the film or the print.
    StageRow<FilmNormalizeKernel>{
        .name = "film normalise",
        .present = [](const State& s) { return s.film.present; },
        .make =
            [](const StageMaker& m, const State&) {
                return std::make_shared<FilmNormalizeKernel>(m.queue, nullptr, nullptr, false, m.wait, m.library);
            },
        .enabled =
            [](const FilmNormalizeKernel&, const State& s) {
                if (s.print_options.print_media.profile.id == linear_print_id) return s.film.enabled;
                return s.film.profile.normalize && (s.film.enabled || s.print_options.enabled);
            }},
    StageRow<FilmProfileKernel>{.name = "film profile",
                                .present = [](const State& s) { return s.film.present; },
                                .make = made_with_store<FilmProfileKernel, &ChainResources::film_profiles>,
                                .feed = takes_state,
                                .enabled = [](const FilmProfileKernel&, const State& s) { return s.film.enabled; },
                                .in_working_encoding = [](const State& s) { return s.film.enabled; }},
    StageRow<FilmPrintProfileKernel>{.name = "print profile",
                                     .present = print_paper_present,
                                     .make = made_with_store<FilmPrintProfileKernel, &ChainResources::film_profiles>,
                                     .feed = takes_state,
                                     .enabled =
                                         [](const FilmPrintProfileKernel&, const State& s) {
                                             return s.print_options.print_media.profile.is_exist &&
                                                    s.print_options.enabled;
                                         }},
    StageRow<StreamTransform>{
        .name = "print log transform",
        .present = print_paper_present,
        .make = [](const StageMaker& m, const State&) { return make_transform(m, print_log_space(), into_working); },
        .enabled = [](const StreamTransform&,
                      const State& s) { return s.print_options.cineon_print_space && s.print_options.enabled; }},
    StageRow<FilmExpandKernel>{.name = "expand",
                               .present = [](const State& s) { return s.expand.present; },
                               .feed = takes_state,
                               .enabled = [](const FilmExpandKernel&, const State& s) { return s.expand.enabled; },
                               .in_working_encoding = [](const State& s) { return s.expand.enabled; }},
    StageRow<ColorHeadKernel>{
        .name = "colour head",
        .present = [](const State& s) { return s.print_options.color_head.present || s.film_breath.present; },
        .feed = takes_state,
        .enabled = [](const ColorHeadKernel&, const State& s) { return color_head_runs(s); },
        .mask = Mask::overscan,
        .in_working_encoding = color_head_runs},
    StageRow<FilmDamageKernel>{.name = "film damage",
                               .present = [](const State& s) { return s.film_damage.present; },
                               .make = made_with_store<FilmDamageKernel, &ChainResources::patches>,
                               .feed = takes_state,
                               .enabled = [](const FilmDamageKernel&, const State& s) { return s.film_damage.enabled; },
                               .mask = Mask::both},
    StageRow<FilmSaturationKernel>{
        .name = "saturation",
        .present = [](const State& s) { return s.print_options.present || s.film_breath.present; },
        .feed = takes_state,
        .enabled = [](const FilmSaturationKernel&, const State& s) { return printing(s); }},
    StageRow<StreamTransform>{
        .name = "output transform",
        .present = has_source_space,
        .make = [](const StageMaker& m, const State& s) { return make_transform(m, s.input.space, out_of_working); },
        .enabled = [](const StreamTransform& t,
                      const State& s) { return s.output.space_active && !transforms_bypassed(s) && !t.is_identity(); }},
};

static_assert(masks_reach_their_stages(base_chain));

}  // namespace velotone::processor
