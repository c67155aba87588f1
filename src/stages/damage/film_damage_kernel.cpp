/*
 * Runs one PatchKernel for each enabled damage type that has a bundle, chained through the
 * destination: the first reads the source, later ones read what the kernel before them left in the
 * destination. process works from the State last given to the constructor or set_state and from
 * the mask last given to set_mask. PassKernel::process takes over when the stage is off, has no
 * source or no type was drawn.
 */
#include "stages/damage/film_damage_kernel.h"

#include "gpu/texture_holder.h"
#include "stages/damage/patch_kernel.h"
#include "states/ranged_value.h"

namespace velotone {

FilmDamageKernel::FilmDamageKernel(const void* command_queue, const State& state,
                                   const std::shared_ptr<TextureHolder>& source,
                                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                   const std::string& library_path, const PatchStores& stores)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      state_(state),
      stores_(stores) {}

FilmDamageKernel::~FilmDamageKernel() = default;

void FilmDamageKernel::set_state(const State& state) { state_ = state; }

void FilmDamageKernel::process() {
    const states::FilmDamage& record = state_.film_damage;
    const std::vector<states::PatchState> types = record.get_damage_types();
    const auto& source = get_source();
    if (!record.enabled || types.empty() || !source) return PassKernel::process();

    std::shared_ptr<TextureHolder> current = source;
    const PatchRepository& repository = *stores_.bundles;
    const PatchKernelOptions options{record.amount_jitter, record.freeze,
                                     mask_ ? mask_ : whole_picture_mask(get_command_queue())};
    const float opacity = map_param_range(record.opacity);
    const float chromaticity = map_param_range(record.chromaticity);
    const float amount = map_param_range(record.total_amount);
    bool drawn = false;
    for (states::PatchState type : types) {
        if (!type.enabled) continue;
        // PatchKernel refers to this handle instead of copying it, so it has to stay valid until
        // the kernel ends with the iteration.
        const std::shared_ptr<const PatchBundle>& bundle = repository.find(patch_type_key(type.id));
        if (!bundle) continue;
        // The loop variable is a copy, so these factors never pile up in state_ from frame to
        // frame. With a mapped total amount of 0.5, an amount value of 40 goes in as 20.
        type.opacity.value *= opacity;
        type.chromaticity.value *= chromaticity;
        type.amount.value *= amount;
        PatchKernel kernel(get_command_queue(), type, bundle, options, current, get_destination(), get_wait_completed(),
                           get_library_path(), stores_);
        kernel.set_aux_texture(get_aux_texture());
        kernel.process();
        current = get_destination();
        drawn = true;
    }
    if (!drawn) PassKernel::process();
}

}  // namespace velotone
