/*
 * Keeps an ordered list of input colour spaces that can be looked up by index, id or name, and
 * fills it to suit the host. The video plug-in's constructor reads the host settings, builds each
 * space from a transfer function and a table pair, and adds it in a fixed order. add() keeps the
 * ids unique, and a search that fails yields -1, which get() answers with the default space.
 */
#include "processor/stream_input.h"

#include <algorithm>
#include <iterator>

#include "clut/stream_tables.h"
#include "states/host_settings.h"

namespace velotone::processor {

namespace {

// The transfer curve y = x^(10/9) from working values x to the space's
// codes y, which the stream transform inverts on the way in (parameter
// block: flag 1, exponent, input offset 0, input gain 1, output offset 0,
// output gain 1, unused 0).
StreamSpace::Params<6> gamma_curve() {
    StreamSpace::Params<6> params;
    params.flag = true;
    // The exponent is 10/9 as a float. A working value of 0.5 has the code 0.463 or so, which the
    // way in turns back into 0.5.
    const float values[6] = {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    std::copy(std::begin(values), std::end(values), params.values);
    return params;
}

// Leaves the matrices as a default-made function has them, whereas working_function() zeroes both
// in host mode 1.
StreamSpace::TransformFunction gamma_function() {
    StreamSpace::TransformFunction function;
    function.is_identity = false;
    function.params_a = gamma_curve();
    return function;
}

// What every entry but "Apple Gamma 2.0" carries: the identity, except in
// host mode 1, where it is the gamma curve with both matrices zero.
StreamSpace::TransformFunction working_function(int32_t host_mode) {
    if (host_mode != 1) return {};
    StreamSpace::TransformFunction function = gamma_function();
    function.matrix_a.zeros();
    function.matrix_b.zeros();
    return function;
}

// The Cineon input space carries the first Cineon table only.
StreamSpace::TransformTable cineon_first_table() {
    StreamSpace::TransformTable table = named_table_pair(NamedTablePair::cineon);
    table.inverse = StreamSpace::TableDescriptor{false, 0, 0, nullptr};
    return table;
}

StreamSpace make_space(const char* id, const char* name, int32_t type, bool expandable,
                       const StreamSpace::TransformFunction& function, const StreamSpace::TransformTable& table) {
    StreamSpace space;
    space.type = type;
    space.expandable = expandable;
    space.transform_func = function;
    space.transform_lut = table;
    space.id = id;
    space.name = name;
    return space;
}

}  // namespace

StreamInput::StreamInput() = default;
StreamInput::~StreamInput() = default;

const StreamSpace& StreamInput::get(int64_t index) const {
    // The unsigned cast makes a negative index huge, so one comparison rejects both ends: -1
    // becomes 2^64 - 1 and gives the default.
    return uint64_t(index) < entries_.size() ? entries_[std::size_t(index)] : default_;
}

int64_t StreamInput::find_index_by_id(const std::string& id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return int64_t(i);
    return -1;
}

// Names are not checked for uniqueness when a space is added, so the earliest entry with the name
// wins.
int64_t StreamInput::find_index_by_name(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return int64_t(i);
    return -1;
}

// Compares the id alone: a second space with a known id is refused, and the entry already in the
// list stays as it was.
bool StreamInput::add(const StreamSpace& space) {
    if (find_index_by_id(space.id) >= 0) return false;
    entries_.push_back(space);
    return true;
}

namespace video {

StreamInputPlugin::StreamInputPlugin() {
    const int32_t host_mode = HostSettings::host_mode();
    const StreamSpace::TransformFunction working = working_function(host_mode);
    const StreamSpace::TransformTable identity;
    const auto first = [this](const StreamSpace& space) {
        set_default(space);
        add(space);
    };
    if (host_mode == 3) {
        first(
            make_space("aces_cct_ap1", "ACEScct (AP1)", 0, false, working, named_table_pair(NamedTablePair::aces_cct)));
        return;
    }
    // Uses the same table pair as host mode 3 under another id, so a search for "aces_cct_ap1"
    // finds nothing in this mode.
    if (host_mode == 2) {
        first(make_space("aces_linear", "ACES/linear", 0, false, working, named_table_pair(NamedTablePair::aces_cct)));
        return;
    }
    // In host mode 1 even this entry carries the gamma curve, through the working function.
    first(make_space("rec_709_g22", "Rec.709", 0, true, working, identity));
    add(make_space("rec_2020_g22", "Rec.2020", 0, true, working, identity));
    add(make_space("apple_gamma", "Apple Gamma 2.0", 0, true, gamma_function(), identity));
    if (HostSettings::extended_input_spaces()) {
        add(make_space("aces_cct_ap1", "ACEScct (AP1)", 0, false, working, named_table_pair(NamedTablePair::aces_cct)));
        if (host_mode == 0) {
            add(make_space("mrg_wg_rec709", "MRG WG/Rec709", 0, false, working,
                           named_table_pair(NamedTablePair::mrg_wg_rec709)));
            add(make_space("mrg_wg_intermediate", "MRG WG/Intermediate", 0, false, working,
                           named_table_pair(NamedTablePair::mrg_wg_intermediate)));
        }
        add(make_space("cineon_log", "Cineon Film Log", 0, false, working, cineon_first_table()));
    }
    // Added last, so its index varies: 3 without the extended spaces, 7 with them in host mode 0
    // and 5 with them in host mode 1. Find it by id, not by a fixed index.
    if (HostSettings::camera_input_enabled())
        add(make_space("camera", "Choose Camera", StreamSpace::camera_type, true, working, identity));
}

}  // namespace video

}  // namespace velotone::processor
