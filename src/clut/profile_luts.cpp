/*
 * Builds GPU colour tables from the encoded images stored in camera and film profiles. Both load
 * paths pass each payload through convert_payload, which decodes it into a square table and
 * converts that to the wanted layout. Decoding errors come back as Error values, and a holder's
 * table is replaced only after its conversion has succeeded.
 */
#include "clut/profile_luts.h"

#include "base/expected.h"
#include "clut/clut_input.h"
#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"

namespace velotone {

namespace {

// Decodes one square-table payload and converts it to `type` at its own size.
Expected<std::shared_ptr<CLutTransform>> convert_payload(const void* command_queue, const ProfilePayload& payload,
                                                         CLut::Type type, const StreamSpace& space, int32_t direction) {
    // The square table is a local that dies on return; this works because CLutTransform finishes
    // its kernel before its constructor returns and keeps its result in a texture of its own.
    CLutSquareInput square(command_queue);
    if (const Error error = square.load_from_image(payload)) return unexpected_error(error);
    // A size of 0 selects the square table's own size. The false wait flag has no effect, as
    // CLutTransform ignores that parameter.
    return std::make_shared<CLutTransform>(command_queue, square, type, 0, space, direction, false, "");
}

}  // namespace

CameraProfile::CameraProfile(const void* command_queue, const StreamSpace& space, int32_t direction,
                             bool wait_until_completed)
    : Command(command_queue, wait_until_completed), space_(space), direction_(direction) {}

CameraProfile::~CameraProfile() = default;

Error CameraProfile::load(const CameraProfileMeta& record) {
    const ProfilePayload& payload = record.get_lut();
    if (payload.empty())
        return Error(604, error_message_format("clut xmp file %s could not be parsed", record.get_path().c_str()));
    auto table = convert_payload(get_command_queue(), payload, CLut::Type::lut_3d, space_, direction_);
    if (!table) return table.error();
    clut_ = std::move(*table);
    return Error();
}

FilmProfile::FilmProfile(const void* command_queue, CLut::Type lut_type, const StreamSpace& space, int32_t direction,
                         bool wait_until_completed)
    : Command(command_queue, wait_until_completed), space_(space), direction_(direction), lut_type_(lut_type) {}

FilmProfile::FilmProfile(const void* command_queue, const StreamSpace& space, int32_t direction,
                         bool wait_until_completed)
    : FilmProfile(command_queue, CLut::Type::lut_3d, space, direction, wait_until_completed) {}

FilmProfile::~FilmProfile() = default;

Error FilmProfile::load(const FilmProfileMeta& record) { return load(record.get_luts()); }

Error FilmProfile::load(const std::vector<std::vector<uint8_t>>& payloads) {
    // Both limits apply: six payloads fill slots 0 to 3, while two leave slots 2 and 3 with their
    // earlier tables. An empty list changes nothing and counts as success.
    for (std::size_t i = 0; i < payloads.size() && i < cluts_.size(); ++i) {
        auto table = convert_payload(get_command_queue(), payloads[i], lut_type_, space_, direction_);
        if (!table) return table.error();
        cluts_[i] = std::move(*table);
    }
    return Error();
}

const std::shared_ptr<CLutTransform>& FilmProfile::get_clut(int index) const {
    // The function returns a reference, so the empty result needs static storage to outlive the
    // call.
    static const std::shared_ptr<CLutTransform> none;
    return index >= 0 && index < slot_count ? cluts_[std::size_t(index)] : none;
}

}  // namespace velotone
