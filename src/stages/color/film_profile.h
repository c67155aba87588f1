#pragma once

#include "gpu/kernel.h"
#include "stages/color/profile_cache.h"
#include "states/state.h"

namespace velotone {

class FilmProfile;

// Maps the picture through the tables of one film profile record, the
// negative's or the print paper's (arguments:
// stages/color/film_profile_arguments.h): the profile's tables 0 to 2, the
// mapped profile impact, iso_index, exp(-0.5 (2 iso_index)^2),
// compression_enabled, the mapped compression impact and compensate_paper.
// The tables come from the film profile cache it is given; without all
// three the picture passes unchanged.
class FilmBaseProfileKernel : public Kernel {
public:
    static constexpr int32_t table_option = 2;

    FilmBaseProfileKernel(const void* command_queue, const states::FilmProfile& record, const StreamSpace& space,
                          int32_t option, const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                          const std::string& library_path, impl::film_profile_cache& profiles);
    ~FilmBaseProfileKernel() override;

    // Takes the record, space and option and looks the profile up.
    void set_profile(const states::FilmProfile& record, const StreamSpace& space, int32_t option);
    const std::shared_ptr<FilmProfile>& get_profile() const { return profile_; }
    // The reference to the stock the record names: its catalogue id and
    // file.
    const states::CLutFile& stock() const { return record_.profile; }
    // Whether the stock's three tables loaded; without them the picture
    // passes unchanged.
    bool has_tables() const;

    void process() override;
    using Kernel::process;
    void setup(CommandEncoder& encoder) override;

private:
    impl::film_profile_cache& profiles_;
    states::FilmProfile record_;
    StreamSpace space_;
    int32_t option_ = table_option;
    std::shared_ptr<FilmProfile> profile_;
};

// The negative: the State's film record.
class FilmProfileKernel : public FilmBaseProfileKernel {
public:
    FilmProfileKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                      const std::string& library_path = "",
                      impl::film_profile_cache& profiles = impl::film_profile_cache::instance());
    void set_state(const State& state);
};

// The print paper: the print record's print_media, always without the
// film compression.
class FilmPrintProfileKernel : public FilmBaseProfileKernel {
public:
    FilmPrintProfileKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                           const std::string& library_path = "",
                           impl::film_profile_cache& profiles = impl::film_profile_cache::instance());
    void set_state(const State& state);

private:
    static states::FilmProfile paper(const State& state);
};

}  // namespace velotone
