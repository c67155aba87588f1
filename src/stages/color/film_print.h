#pragma once

#include "stages/color/print_table_cache.h"
#include "stages/color/state_kernel.h"

namespace velotone {

class CLut;

namespace impl {

// Renders the print settings into a 65 x 65 x 65 table, run over an
// identity table (arguments: stages/color/film_print_arguments.h, lut):
// binds the identity, the print table, print_options/exposure,
// print_film_emulation, the mapped tonal_contrast, print_density, the
// mapped color_density and print_model. A table for
// the same settings rendered before on the queue (PrintTableCache) is taken
// as it is, and a rendered table is stored there.
class FilmPrintKernelProfile : public StateKernel {
public:
    static constexpr uint64_t table_size = 65;

    FilmPrintKernelProfile(const void* command_queue, const State& state, bool wait_until_completed = false,
                           const std::string& library_path = "", PrintTableCache& tables = PrintTableCache::instance());
    ~FilmPrintKernelProfile() override;

    // Both forms make the print table of the current settings: taken from
    // the store, or written from the identity into a table of this kernel's
    // own. The textures given to the second are ignored.
    void process() override;
    void process(const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination) override;
    void setup(CommandEncoder& encoder) override;

    const std::shared_ptr<CLut>& get_print_table() const { return print_table_; }

private:
    PrintTableCache& tables_;
    std::shared_ptr<CLut> identity_;
    std::shared_ptr<CLut> print_table_;
    // Whether print_table_ is in the store (and so never written again).
    bool stored_ = false;
};

}  // namespace impl

// The print stage (arguments: stages/color/film_print_arguments.h, print):
// the picture through the print table, by the print strength (see
// print_strength).
class FilmPrintKernel : public StateKernel {
public:
    // The print tables are kept in `tables`.
    FilmPrintKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                    const std::string& library_path = "",
                    impl::PrintTableCache& tables = impl::PrintTableCache::instance());
    ~FilmPrintKernel() override;

    // Takes the State; the print table follows it before the next picture
    // is printed. The chain hands every frame's State to the stage whether
    // or not it runs, so the table is only rendered by a stage that runs.
    void set_state(const State& state);

    // Renders the print table first when the settings are new since the
    // last table (or there is none yet), then prints the picture.
    void process() override;
    using Kernel::process;
    void setup(CommandEncoder& encoder) override;

    const std::shared_ptr<impl::FilmPrintKernelProfile>& get_profile() const { return profile_; }

private:
    bool table_pending_ = true;
    std::shared_ptr<impl::FilmPrintKernelProfile> profile_;
};

// How much of the print table the picture takes: 1 with the analogue range
// limiter, else min(1, ln(500 (|E / 3| + |T| + |C|) + 1)) with E the stored
// exposure and T, C the mapped tonal contrast and colour density; 0 at
// neutral settings.
float print_strength(const states::Print& print);

}  // namespace velotone
