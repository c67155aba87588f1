#include "processor/base.h"

#include "gpu/kernels/stream_tables.h"
#include "gpu/kernels/stream_transform.h"
#include "kernels/color/camera_profile.h"
#include "kernels/color/color_head.h"
#include "kernels/color/film_compression.h"
#include "kernels/color/film_expand.h"
#include "kernels/color/film_normalize.h"
#include "kernels/color/film_print.h"
#include "kernels/color/film_profile.h"
#include "kernels/color/film_saturation.h"
#include "kernels/color/source_boost.h"
#include "kernels/color/white_balance.h"
#include "kernels/effects/ca_reduction_kernel.h"
#include "kernels/effects/damage/film_damage_kernel.h"
#include "kernels/effects/film_bloom_kernel.h"
#include "kernels/effects/grain/film_grain_kernel.h"
#include "kernels/effects/grain/scan_grain_kernel.h"
#include "kernels/effects/halation_bloom_mixer.h"
#include "kernels/effects/halation_kernel.h"
#include "kernels/effects/vignette_kernel.h"
#include "kernels/overscan/overscan_kernel.h"

namespace velotone::processor {

namespace {

// Directions of the colour-space transforms: into the working encoding and
// back out of it.
constexpr int32_t into_working = 1, out_of_working = 0;

// The grain record's types: the generated film grain and the scan grain.
constexpr uint32_t film_grain_type = 0, scan_grain_type = 1;

// The print paper id that makes the film normalise follow the film alone.
constexpr const char* linear_print_id = "linear";

// The space the picture is converted into after the print profile when the
// print asks for Cineon print density.
const StreamSpace& print_log_space() {
    static const StreamSpace space = [] {
        StreamSpace s;
        s.type = 0;
        s.expandable = false;
        s.transform_lut = named_table_pair(NamedTablePair::cineon);
        s.id = "cineon_print_log";
        s.name = "Cineon Film Log";
        return s;
    }();
    return space;
}

}  // namespace

Base::Base(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait, const std::string& library)
    : Filter(queue, source, destination, wait, library) {
    name = "Base Filter";
    const auto make = [&]<typename Stage>(std::shared_ptr<Stage>& stage) {
        stage = std::make_shared<Stage>(queue, state, nullptr, nullptr, wait, library);
        return stage;
    };
    const auto transform = [&](const StreamSpace& space, int32_t direction) {
        return std::make_shared<StreamTransform>(queue, nullptr, nullptr, space, direction, 1.0f, wait, library);
    };
    const states::Input& input = state.input;
    const states::Print& print = state.print_options;

    if (input.present || input.camera.present) {
        input_transform_ = transform(input.space, into_working);
        output_transform_ = transform(input.space, out_of_working);
        add(input_transform_, input.space_active);
    }
    if (input.present) {
        make(source_boost_);
        if (input.camera.present) {
            make(camera_profile_);
            add(source_boost_);
            add(camera_profile_);
        }
        if (input.ca_reduction.present) add(make(ca_reduction_));
        add(make(white_balance_));
    }
    if (state.film_compression.present) add(make(film_compression_));
    // The film damage joins the chain after the colour head; it is the
    // first to take the overscan stage's picture mask.
    if (state.film_damage.present) make(film_damage_);
    if (state.overscan.present) {
        make(overscan_);
        observe_mask(&Base::film_damage_);
    }
    if (state.halation_options.present && state.bloom_options.present) {
        add(make(halation_bloom_mixer_));
        observe_mask(&Base::halation_bloom_mixer_);
    } else {
        if (state.halation_options.present) {
            add(make(halation_));
            observe_mask(&Base::halation_);
        }
        if (state.bloom_options.present) {
            add(make(bloom_));
            observe_mask(&Base::bloom_);
        }
    }
    if (state.vignette_options.present) add(make(vignette_));
    if (overscan_) add(overscan_);
    if (state.grain_options.present) {
        make(film_grain_);
        make(scan_grain_);
        observe_mask(&Base::film_grain_);
        add(film_grain_, state.grain_options.type == film_grain_type);
        add(scan_grain_, state.grain_options.type == scan_grain_type);
    }
    if (print.present) add(make(film_print_));
    if (state.film.present) {
        make(film_profile_);
        film_normalize_ = std::make_shared<FilmNormalizeKernel>(queue, nullptr, nullptr, false, wait, library);
        add(film_normalize_);
        add(film_profile_);
    }
    if (print.present && print.print_media.present) {
        add(make(print_profile_));
        print_log_transform_ = transform(print_log_space(), into_working);
        add(print_log_transform_, false);
    }
    if (state.expand.present) add(make(expand_));
    if (print.color_head.present || state.film_breath.present) {
        make(color_head_);
        observe_mask(&Base::color_head_);
        add(color_head_, false);
    }
    if (film_damage_) add(film_damage_);
    if (print.present || state.film_breath.present) add(make(film_saturation_));
    if (output_transform_) add(output_transform_, state.output.space_active);
}

Base::~Base() = default;

template <typename Stage>
void Base::reset_mask(Stage& stage, const State& state) {
    if (!state.overscan.enabled) stage.set_aux_texture(aux_texture_);
}

template <typename Stage>
void Base::observe_mask(std::shared_ptr<Stage> Base::*stage) {
    if (!overscan_) return;
    overscan_->add_observer([this, stage] {
        if (const auto& receiver = this->*stage) receiver->set_mask(overscan_->get_mask());
    });
}

bool Base::transforms_bypassed(const State& state) {
    const states::Print& print = state.print_options;
    const bool working = state.input.ca_reduction.enabled || state.expand.enabled || print.enabled ||
                         print.color_head.enabled || state.film.enabled || state.grain_options.enabled ||
                         state.bloom_options.enabled || state.halation_options.enabled ||
                         state.vignette_options.enabled || state.film_breath.enabled;
    return !working && state.input.space.id == state.input.reference_space.id;
}

std::vector<StockLook> Base::stock_looks() const {
    std::vector<StockLook> looks;
    const auto note = [&](const auto& stage, StockLook::Kind kind) {
        if (stage && is_enabled(stage)) looks.push_back({kind, stage->stock_id(), stage->has_tables()});
    };
    note(film_profile_, StockLook::Kind::film);
    note(print_profile_, StockLook::Kind::print);
    return looks;
}

void Base::update(const State& state) {
    const states::Input& input = state.input;
    const states::Print& print = state.print_options;
    const bool bypassed = transforms_bypassed(state);
    const bool breathing = state.film_breath.enabled;
    const bool printing = breathing || print.enabled;

    // A transform that changes nothing (a source in the working encoding) is left out.
    if (input_transform_)
        set_enabled(input_transform_, input.space_active && !bypassed && !input_transform_->is_identity());
    if (film_compression_) {
        film_compression_->set_state(state);
        set_enabled(film_compression_, state.film_compression.enabled);
    }
    if (source_boost_) {
        source_boost_->set_state(state);
        set_enabled(source_boost_, input.enabled);
    }
    if (camera_profile_) {
        const bool camera = input.space.type == StreamSpace::camera_type && input.camera.enabled;
        if (camera) camera_profile_->set_state(state);
        set_enabled(camera_profile_, camera);
    }
    if (ca_reduction_) {
        ca_reduction_->set_state(state);
        set_enabled(ca_reduction_, input.ca_reduction.enabled);
    }
    if (white_balance_) {
        white_balance_->set_state(state);
        set_enabled(white_balance_, input.enabled);
    }
    // The mixer runs the halation and bloom passes of the enabled tools; with
    // both off it keeps what it had and stays enabled.
    if (halation_bloom_mixer_ && (state.halation_options.enabled || state.bloom_options.enabled)) {
        reset_mask(*halation_bloom_mixer_, state);
        halation_bloom_mixer_->set_state(state);
        set_enabled(halation_bloom_mixer_, true);
    }
    if (halation_) {
        reset_mask(*halation_, state);
        halation_->set_state(state);
        set_enabled(halation_, state.halation_options.enabled);
    }
    if (bloom_) {
        reset_mask(*bloom_, state);
        bloom_->set_state(state);
        set_enabled(bloom_, state.bloom_options.enabled);
    }
    if (vignette_) {
        reset_mask(*vignette_, state);
        vignette_->set_state(state);
        set_enabled(vignette_, state.vignette_options.enabled && !state.overscan.enabled);
    }
    if (overscan_) {
        overscan_->set_state(state);
        set_enabled(overscan_, state.overscan.enabled);
    }
    if (film_grain_) {
        reset_mask(*film_grain_, state);
        film_grain_->set_state(state);
        set_enabled(film_grain_, state.grain_options.type == film_grain_type && state.grain_options.enabled);
    }
    if (scan_grain_) {
        scan_grain_->set_state(state);
        set_enabled(scan_grain_, state.grain_options.type == scan_grain_type && state.grain_options.enabled);
    }
    if (film_damage_) {
        reset_mask(*film_damage_, state);
        film_damage_->set_state(state);
        set_enabled(film_damage_, state.film_damage.enabled);
    }
    if (film_print_) {
        film_print_->set_state(state);
        set_enabled(film_print_, printing);
    }
    if (film_saturation_) {
        film_saturation_->set_state(state);
        set_enabled(film_saturation_, printing);
    }
    if (film_normalize_) {
        const bool linear_paper = print.print_media.profile.id == linear_print_id;
        set_enabled(film_normalize_, linear_paper ? state.film.enabled
                                                  : state.film.profile.normalize &&
                                                        (state.film.enabled || print.enabled));
        film_profile_->set_state(state);
        set_enabled(film_profile_, state.film.enabled);
    }
    if (print_profile_) {
        print_profile_->set_state(state);
        set_enabled(print_profile_, print.print_media.profile.is_exist && print.enabled);
    }
    if (print_log_transform_) set_enabled(print_log_transform_, print.cineon_print_space && print.enabled);
    if (color_head_) {
        color_head_->set_state(state);
        set_enabled(color_head_, breathing || print.color_head.enabled);
    }
    if (expand_) {
        expand_->set_state(state);
        set_enabled(expand_, state.expand.enabled);
    }
    if (output_transform_)
        set_enabled(output_transform_, !bypassed && state.output.space_active && !output_transform_->is_identity());
}

}  // namespace velotone::processor
