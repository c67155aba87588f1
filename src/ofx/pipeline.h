#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "processor/base.h"
#include "processor/time_curve_holder.h"
#include "states/state.h"

namespace velotone {
class Filter;
}

namespace velotone::platform {
class User;
}

// What the plug-in frame takes from the processing pipeline and the State
// document. Each is one call here, so the frame does not change when the
// pieces behind them grow.
namespace velotone::ofx {

// The frame's film chain, built anew for every render from the render
// State on the render's command queue; the caller sets its source and
// destination and runs it once. With no stage in it the chain copies the
// source into the destination on the device.
std::shared_ptr<Filter> make_film_filter(const void* command_queue, const State& state);

// Whether the frames of a State change from one to the next although the
// settings and the source stay (processor::changes_with_time).
bool changes_with_time(const State& state);

// The text of a State's settings: equal texts for equal settings.
std::string settings_text(const State& state);

// The film and print stocks a film chain of make_film_filter maps through,
// each with whether its tables loaded; empty for any other filter.
using StockLook = processor::StockLook;
std::vector<StockLook> stock_looks(const Filter& film);

// An instance's random time curves of the animated tools: each render they
// advance one step and write their values into the render State (never into
// the parameter State).
class TimeCurves {
public:
    void update(State& render_state);

private:
    TimeCurveHolder holder_;
};

// Drops every loaded camera and film profile, so that the next renders read
// them from their files again (after the profile fetcher has run).
void clear_profile_caches();

// Writes the State document of a preset for the LUT generator (root object
// "state", class versions, four-space indent), resolving its profile
// references through the user's catalogues.
Error write_preset(const State& state, std::ostream& out, const std::shared_ptr<platform::User>& user);

}  // namespace velotone::ofx
