#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "states/stream_space.h"

namespace velotone::processor {

// An ordered list of colour spaces with ids unique within it, and a default
// entry of its own.
class StreamInput {
public:
    // Empty, with the default Rec.709 space as its default entry.
    StreamInput();
    virtual ~StreamInput();

    // The entry at `index`; the default entry for -1 and for any index not
    // below the entry count (so for every negative index).
    virtual const StreamSpace& get(int64_t index) const;
    // The index of the first entry whose id (or name) equals the text byte
    // for byte; -1 when none does.
    virtual int64_t find_index_by_id(const std::string& id) const;
    virtual int64_t find_index_by_name(const std::string& name) const;

    std::size_t size() const { return entries_.size(); }
    // Appends a copy unless an entry with the same id is listed; true when
    // it appended.
    bool add(const StreamSpace& space);
    void set_default(const StreamSpace& space) { default_ = space; }

private:
    StreamSpace default_;
    std::vector<StreamSpace> entries_;
};

namespace video {

// The plug-in's source colour spaces, chosen by the host settings read at
// construction (host mode, extended input spaces, camera input).
class StreamInputPlugin : public StreamInput {
public:
    StreamInputPlugin();
};

}  // namespace video

}  // namespace velotone::processor
