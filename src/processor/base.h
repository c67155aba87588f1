#pragma once

#include <memory>
#include <string>
#include <vector>

#include "processor/base_chain.h"

namespace velotone::processor {

// A film or print stock that an enabled stage of the chain maps the picture
// through, and whether its tables loaded or why not (a stage without them
// passes the picture through without the stock's look).
struct StockLook {
    enum class Kind { film, print };
    enum class Cause {
        loaded,
        no_entry,      // the catalogue gave no file for the stock
        missing_file,  // its profile file is not there
        damaged_file,  // its profile file is there, but its tables do not load
    };
    Kind kind = Kind::film;
    std::string id;
    Cause cause = Cause::loaded;
    bool loaded() const { return cause == Cause::loaded; }
    bool operator==(const StockLook&) const = default;
};

// The film stage chain of one frame ("Base Filter"), built from the rows of
// base_chain present in the State. update() hands every stage the State and
// switches each from its row, so a present but disabled tool stays in the
// chain and is skipped.
class Base : public TableChain<base_chain> {
public:
    Base(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
         const std::string& library_path = "", const ChainResources& resources = ChainResources::process_wide());
    ~Base() override;

    void update(const State& state);
    // The picture area texture that the stages taking the picture area
    // receive while overscan is off (empty on the render road).
    void set_aux_texture(const std::shared_ptr<TextureHolder>& texture) { aux_texture_ = texture; }

    // The stocks of the enabled film profile and print profile stages, in
    // chain order, as the last update() found them.
    std::vector<StockLook> stock_looks() const;

private:
    std::shared_ptr<TextureHolder> aux_texture_;
};

}  // namespace velotone::processor
