#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "clut/clut.h"
#include "clut/clut_transform.h"
#include "gpu/command.h"
#include "states/stream_space.h"

namespace velotone {

class CameraProfileMeta;
class FilmProfileMeta;

// The colour table of a camera profile: its one payload (the encoded image
// of a square table) decoded and converted into a 3D table of the same size,
// with the holder's colour space and direction handed to the conversion.
class CameraProfile : public Command {
public:
    CameraProfile(const void* command_queue, const StreamSpace& space, int32_t direction,
                  bool wait_until_completed = false);
    ~CameraProfile() override;

    // Builds the table; on failure the previous table stays. A record without
    // a payload gives Error 604; an undecodable payload the image load's
    // Error. Texture and kernel failures are thrown.
    Error load(const CameraProfileMeta& record);
    // Empty until a load succeeds.
    const std::shared_ptr<CLutTransform>& get_clut() const { return clut_; }

private:
    StreamSpace space_;
    int32_t direction_;
    std::shared_ptr<CLutTransform> clut_;
};

// The colour tables of a film or print profile: its first four payloads, in
// order, each decoded and converted into a table of `lut_type` (3D unless
// given) and the payload's own size.
class FilmProfile : public Command {
public:
    static constexpr int slot_count = 4;

    FilmProfile(const void* command_queue, CLut::Type lut_type, const StreamSpace& space, int32_t direction,
                bool wait_until_completed = false);
    FilmProfile(const void* command_queue, const StreamSpace& space, int32_t direction,
                bool wait_until_completed = false);
    ~FilmProfile() override;

    // Fills slot i from payload i (payloads after the fourth are ignored).
    // The first payload that fails to decode ends the load with its Error:
    // the slots before it stay filled, the later ones keep what they held.
    Error load(const FilmProfileMeta& record);
    // The same from the payloads themselves (encoded images of square
    // tables, in slot order).
    Error load(const std::vector<std::vector<uint8_t>>& payloads);
    // The table of a slot; empty for an unfilled slot or an index outside
    // 0 to 3.
    const std::shared_ptr<CLutTransform>& get_clut(int index) const;

private:
    StreamSpace space_;
    int32_t direction_;
    std::array<std::shared_ptr<CLutTransform>, slot_count> cluts_;
    CLut::Type lut_type_;
};

}  // namespace velotone
