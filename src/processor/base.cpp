/*
 * Builds the film stage chain from base_chain and feeds it the State. The constructor wires the
 * overscan mask to the stages that take it; update() then passes on the State and, with overscan
 * off, the stored area texture. stock_looks() reads what the last update() left in the stages.
 */
#include "processor/base.h"

#include <unistd.h>

#include "base/utility.h"
#include "clut/stream_tables.h"

namespace velotone::processor {

// Equal space ids are not enough: with halation enabled, for one, this is false, as that row works
// in the working encoding.
bool transforms_bypassed(const State& state) {
    return !works_in_working_encoding(base_chain, state) && state.input.space.id == state.input.reference_space.id;
}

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

Base::Base(const void* queue, const State& state, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait, const std::string& library,
           const ChainResources& resources)
    : TableChain(StageMaker{queue, wait, library, source, nullptr, resources}, state, destination) {
    name = "Base Filter";
    // The overscan stage hands its picture mask on each time it publishes
    // one, also to the stages before it, which take it on their next run.
    const auto& overscan = std::get<std::shared_ptr<OverscanKernel>>(stages_);
    if (!overscan) return;
    for_each_stage(base_chain, stages_, [&](const auto& row, const auto& stage) {
        // Stage types without a matching set_mask drop out at compile time; a null stage is a row
        // that the State does not have.
        if constexpr (requires { stage->set_mask(overscan->get_mask()); }) {
            if (!stage || !takes_overscan_mask(row.mask)) return;
            // The observer holds plain pointers and owns neither stage, so both must live as long
            // as overscan can publish.
            overscan->add_observer(
                [publisher = overscan.get(), receiver = stage.get()] { receiver->set_mask(publisher->get_mask()); });
        }
    });
}

Base::~Base() = default;

std::vector<StockLook> Base::stock_looks() const {
    std::vector<StockLook> looks;
    const auto cause = [](const FilmBaseProfileKernel& stage) {
        // The order of the tests matters: loaded tables settle it, an empty path means no entry,
        // and only then is the disk asked.
        if (stage.has_tables()) return StockLook::Cause::loaded;
        const states::CLutFile& stock = stage.stock();
        if (stock.local_path.empty()) return StockLook::Cause::no_entry;
        return check_file_access(stock.get_path(), R_OK) ? StockLook::Cause::missing_file
                                                         : StockLook::Cause::damaged_file;
    };
    const auto note = [&](const auto& stage, StockLook::Kind kind) {
        if (stage && is_enabled(stage)) looks.push_back({kind, stage->stock().id, cause(*stage)});
    };
    note(std::get<std::shared_ptr<FilmProfileKernel>>(stages_), StockLook::Kind::film);
    note(std::get<std::shared_ptr<FilmPrintProfileKernel>>(stages_), StockLook::Kind::print);
    return looks;
}

void Base::update(const State& state) {
    update_stages(state, [&](const auto& row, Kernel& stage) {
        // set_aux_texture() only stores the texture, so a new one reaches the stages at the next
        // update().
        if (takes_area(row.mask) && !state.overscan.enabled) stage.set_aux_texture(aux_texture_);
    });
}

}  // namespace velotone::processor
