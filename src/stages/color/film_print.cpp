/*
 * Prints the picture through a 3D table rendered from the print settings. One kernel renders that
 * table from an identity table, or takes a finished one from a shared cache; the other applies it
 * to the picture with a strength computed from the same settings. A new State only marks the table
 * as pending, and the next process brings it up to date before printing.
 */
#include "stages/color/film_print.h"

#include <algorithm>
#include <cmath>

#include "clut/clut_identity.h"
#include "stages/color/film_print_arguments.h"

namespace velotone {

namespace impl {

namespace {

// A new identity table of the print table's size in floats (the print
// kernel reads them without conversion).
std::shared_ptr<CLut> float_table(const void* command_queue) {
    const CLut::Options options{FilmPrintKernelProfile::table_size, TextureDesc::PixelFormat::rgba32float};
    return std::make_shared<CLut3DIdentity>(command_queue, options, false, "");
}

}  // namespace

FilmPrintKernelProfile::FilmPrintKernelProfile(const void* command_queue, const State& state, bool wait_until_completed,
                                               const std::string& library_path, PrintTableCache& tables)
    : StateKernel(command_queue, args::film_print::lut::kernel, state, nullptr, nullptr, wait_until_completed,
                  library_path),
      tables_(tables) {
    // A cached table is shared at once; otherwise a fresh identity table stands in, and nothing is
    // rendered until process runs.
    print_table_ = tables_.find(PrintTableCache::key_of(command_queue, state_.print_options));
    stored_ = print_table_ != nullptr;
    if (!print_table_) print_table_ = float_table(command_queue);
}

FilmPrintKernelProfile::~FilmPrintKernelProfile() = default;

void FilmPrintKernelProfile::process() {
    PrintTableCache& store = tables_;
    const PrintTableCache::Key key = PrintTableCache::key_of(get_command_queue(), state_.print_options);
    if (std::shared_ptr<CLut> table = store.find(key)) {
        print_table_ = std::move(table);
        stored_ = true;
        return;
    }
    // A stored table is shared with the cache, so it must not be rendered into again. If settings
    // A are stored and B follow, writing in place would leave B's colours under A's key; a new
    // table is made instead.
    if (stored_) print_table_ = float_table(get_command_queue());
    // Made on the first cache miss and kept, as it is only ever read.
    if (!identity_) identity_ = float_table(get_command_queue());
    set_source(identity_->get_texture());
    set_destination(print_table_->get_texture());
    StateKernel::process();
    // Stored only after the render has been issued, and marked so that the next miss allocates a
    // new table.
    store.store(key, print_table_);
    stored_ = true;
}

void FilmPrintKernelProfile::process(const std::shared_ptr<TextureHolder>&, const std::shared_ptr<TextureHolder>&) {
    process();
}

void FilmPrintKernelProfile::setup(CommandEncoder& encoder) {
    const states::Print& print = state_.print_options;
    namespace lut = args::film_print::lut;
    encoder.set(print.exposure, lut::exposure);
    encoder.set(print.print_film_emulation, lut::film_emulation);
    encoder.set(map_param_range(print.tonal_contrast), lut::contrast);
    encoder.set(print.print_density, lut::print_density);
    encoder.set(map_param_range(print.color_density), lut::color_density);
    encoder.set(int32_t(print.print_model), lut::print_model);
}

}  // namespace impl

// The logarithm fades the table in quickly from neutral: s = 0 gives ln 1 = 0, s = 0.001 gives ln
// 1.5, about 0.41, and from about s = 0.0035 the result is held at 1. An exposure of 0.03 alone
// gives s = 0.01 and so full strength.
float print_strength(const states::Print& print) {
    if (print.print_film_emulation) return 1.0f;
    const float s = std::fabs(print.exposure / 3.0f) + std::fabs(map_param_range(print.tonal_contrast)) +
                    std::fabs(map_param_range(print.color_density));
    return std::min(1.0f, std::log(500.0f * s + 1.0f));
}

FilmPrintKernel::FilmPrintKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path, impl::PrintTableCache& tables)
    : StateKernel(command_queue, args::film_print::print::kernel, state, source, destination, wait_until_completed,
                  library_path),
      profile_(std::make_shared<impl::FilmPrintKernelProfile>(command_queue, state_, wait_until_completed, library_path,
                                                              tables)) {}

FilmPrintKernel::~FilmPrintKernel() = default;

void FilmPrintKernel::set_state(const State& state) {
    StateKernel::set_state(state);
    profile_->set_state(state);
    table_pending_ = true;
}

// The table has to be ready before the picture is printed, because setup binds it. The flag is
// cleared after rendering, so an exception there leaves the table pending.
void FilmPrintKernel::process() {
    if (table_pending_) {
        profile_->process();
        table_pending_ = false;
    }
    StateKernel::process();
}

void FilmPrintKernel::setup(CommandEncoder& encoder) {
    namespace print = args::film_print::print;
    // Fetched anew at every setup, since the profile kernel may have swapped its table for
    // another.
    encoder.set(profile_->get_print_table()->get_texture(), print::table);
    encoder.set(print_strength(state_.print_options), print::strength);
}

}  // namespace velotone
