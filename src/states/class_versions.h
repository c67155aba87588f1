#pragma once

// The class versions of the records, registered with cereal's process-wide
// version table. An output archive writes a type's version as
// "cereal_class_version" in the first object of that type in a document.
// Types without an entry (Camera::Exposure, ColorHead::Blending, TimeCurve)
// have version 0, which is still written since their hooks take a version.
// CLutFile is registered, but its hooks take no version, so none is written.

#include <cereal/cereal.hpp>

#include "states/bloom.h"
#include "states/clut_file.h"
#include "states/cut.h"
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
#include "states/patch_state.h"
#include "states/print.h"
#include "states/profile_list.h"
#include "states/state.h"
#include "states/vignette.h"

CEREAL_CLASS_VERSION(velotone::State, 7)
CEREAL_CLASS_VERSION(velotone::states::Input, 8)
CEREAL_CLASS_VERSION(velotone::states::Camera, 2)
CEREAL_CLASS_VERSION(velotone::states::CLutFile, 3)
CEREAL_CLASS_VERSION(velotone::states::WhiteBalance, 1)
CEREAL_CLASS_VERSION(velotone::states::CAReduction, 1)
CEREAL_CLASS_VERSION(velotone::states::Developer, 2)
CEREAL_CLASS_VERSION(velotone::states::FilmProfile, 3)
CEREAL_CLASS_VERSION(velotone::states::FilmCompression, 1)
CEREAL_CLASS_VERSION(velotone::states::Expand, 2)
CEREAL_CLASS_VERSION(velotone::states::Cut, 1)
CEREAL_CLASS_VERSION(velotone::states::Print, 5)
CEREAL_CLASS_VERSION(velotone::states::ColorHead, 2)
CEREAL_CLASS_VERSION(velotone::states::SplitToning, 2)
CEREAL_CLASS_VERSION(velotone::states::Grain, 5)
CEREAL_CLASS_VERSION(velotone::states::Halation, 3)
CEREAL_CLASS_VERSION(velotone::states::Bloom, 2)
CEREAL_CLASS_VERSION(velotone::states::Vignette, 2)
CEREAL_CLASS_VERSION(velotone::states::FilmDamage, 3)
CEREAL_CLASS_VERSION(velotone::states::PatchState, 2)
CEREAL_CLASS_VERSION(velotone::states::FilmBreath, 2)
CEREAL_CLASS_VERSION(velotone::states::GateWeave, 2)
CEREAL_CLASS_VERSION(velotone::states::Overscan, 2)
CEREAL_CLASS_VERSION(velotone::states::Output, 4)
CEREAL_CLASS_VERSION(velotone::states::FalseColors, 3)
CEREAL_CLASS_VERSION(velotone::states::ClippingColors, 1)
CEREAL_CLASS_VERSION(velotone::states::Export, 4)

CEREAL_CLASS_VERSION(velotone::states::BloomProfileItem, 1)
CEREAL_CLASS_VERSION(velotone::states::BloomProfileList, 1)
CEREAL_CLASS_VERSION(velotone::states::FilmBreathProfileItem, 1)
CEREAL_CLASS_VERSION(velotone::states::FilmBreathProfileList, 1)
CEREAL_CLASS_VERSION(velotone::states::GateWeaveProfileItem, 1)
CEREAL_CLASS_VERSION(velotone::states::GateWeaveProfileList, 1)
CEREAL_CLASS_VERSION(velotone::states::GrainProfileItem, 1)
CEREAL_CLASS_VERSION(velotone::states::GrainProfileList, 1)
CEREAL_CLASS_VERSION(velotone::states::HalationProfileItem, 1)
CEREAL_CLASS_VERSION(velotone::states::HalationProfileList, 1)
CEREAL_CLASS_VERSION(velotone::states::FilmDamageProfileItem, 3)
CEREAL_CLASS_VERSION(velotone::states::FilmDamageProfileList, 3)
