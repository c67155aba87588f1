/*
 * Runs the picture through the three tables of a film profile, or copies it when the set is
 * incomplete. The base kernel holds the record, looks its profile up in the cache and binds the
 * tables and settings. The two derived kernels differ in the record they pass in: one uses the
 * State's film, the other its print paper with compression switched off.
 */
#include "stages/color/film_profile.h"

#include <cmath>

#include "clut/profile_luts.h"
#include "gpu/kernels/pass_kernel.h"
#include "platform/profile_payload_key.h"
#include "stages/color/film_profile_arguments.h"

namespace velotone {

FilmBaseProfileKernel::FilmBaseProfileKernel(const void* command_queue, const states::FilmProfile& record,
                                             const StreamSpace& space, int32_t option,
                                             const std::shared_ptr<TextureHolder>& source,
                                             const std::shared_ptr<TextureHolder>& destination,
                                             bool wait_until_completed, const std::string& library_path,
                                             impl::film_profile_cache& profiles)
    : Kernel(command_queue, args::film_profile::kernel, source, destination, wait_until_completed, library_path),
      profiles_(profiles) {
    set_profile(record, space, option);
}

FilmBaseProfileKernel::~FilmBaseProfileKernel() = default;

// The record is kept along with the profile because setup reads its impact, ISO and compression
// values later. Changing the record, space or option has to go through here so that the tables
// match the settings.
void FilmBaseProfileKernel::set_profile(const states::FilmProfile& record, const StreamSpace& space, int32_t option) {
    record_ = record;
    space_ = space;
    option_ = option;
    profile_ =
        profiles_.get_or_load(get_command_queue(), record_.profile.get_path(), record_.profile.get_cache_dir_path(),
                              platform::profile_payload_key(), space_, option_);
}

// All three tables are required; a profile with only one or two counts as having none.
bool FilmBaseProfileKernel::has_tables() const {
    return profile_ && profile_->get_clut(0) && profile_->get_clut(1) && profile_->get_clut(2);
}

// Without a full set the picture is passed on with the same textures and wait flag, and the
// profile settings play no part.
void FilmBaseProfileKernel::process() {
    if (has_tables()) return Kernel::process();
    PassKernel(get_command_queue(), get_source(), get_destination(), get_wait_completed(), "").process();
}

void FilmBaseProfileKernel::setup(CommandEncoder& encoder) {
    namespace fp = args::film_profile;
    // Each table is checked by itself, so a setup without a full set leaves the slots of the
    // absent ones unbound.
    for (int table = 0; table < 3; ++table)
        if (profile_ && profile_->get_clut(table))
            encoder.set(profile_->get_clut(table)->get_texture(), fp::tables[std::size_t(table)]);
    const float iso = record_.iso_index;
    encoder.set(map_param_range(record_.profile_impact), fp::impact);
    encoder.set(iso, fp::iso);
    // A bell curve in the ISO index, equal for either sign: 0 gives 1, 0.5 gives exp(-0.5), about
    // 0.61, and 1 gives exp(-2), about 0.14.
    encoder.set(std::exp(-0.5f * (2.0f * iso) * (2.0f * iso)), fp::iso_weight);
    encoder.set(record_.compression_enabled, fp::compression);
    encoder.set(map_param_range(record_.compression_impact), fp::compression_impact);
    encoder.set(record_.compensate_paper, fp::compensate_paper);
}

FilmProfileKernel::FilmProfileKernel(const void* command_queue, const State& state,
                                     const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path, impl::film_profile_cache& profiles)
    : FilmBaseProfileKernel(command_queue, state.film, state.input.space, table_option, source, destination,
                            wait_until_completed, library_path, profiles) {}

// Repeats the constructor's lookup with the new film and input space.
void FilmProfileKernel::set_state(const State& state) { set_profile(state.film, state.input.space, table_option); }

// paper is called while the base's arguments are still being evaluated, so it must work from the
// State alone and not touch members of this object.
FilmPrintProfileKernel::FilmPrintProfileKernel(const void* command_queue, const State& state,
                                               const std::shared_ptr<TextureHolder>& source,
                                               const std::shared_ptr<TextureHolder>& destination,
                                               bool wait_until_completed, const std::string& library_path,
                                               impl::film_profile_cache& profiles)
    : FilmBaseProfileKernel(command_queue, paper(state), state.input.space, table_option, source, destination,
                            wait_until_completed, library_path, profiles) {}

void FilmPrintProfileKernel::set_state(const State& state) {
    set_profile(paper(state), state.input.space, table_option);
}

// Works on a copy, so the State's own print_media keeps its compression setting while setup binds
// compression as off for the paper.
states::FilmProfile FilmPrintProfileKernel::paper(const State& state) {
    states::FilmProfile paper = state.print_options.print_media;
    paper.compression_enabled = false;
    return paper;
}

}  // namespace velotone
