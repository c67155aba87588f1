/*
 * Describes the reduced working copy of a stage's source and provides the picture mask its passes
 * read. Both depend on the current source, and both have a defined result without one: an empty
 * description and a null mask.
 */
#include "stages/optics/working_copy_stage.h"

#include "gpu/texture_holder.h"
#include "stages/optics/effect_textures.h"

namespace velotone {

// The resample base writes to `kernel_destination`; the stage's final `destination` is kept apart
// in its own member.
WorkingCopyStage::WorkingCopyStage(const void* command_queue, const State& state,
                                   const std::shared_ptr<TextureHolder>& source,
                                   const std::shared_ptr<TextureHolder>& kernel_destination,
                                   const std::shared_ptr<TextureHolder>& destination, uint32_t mode,
                                   bool wait_until_completed, const std::string& library_path)
    : ResampleKernel(command_queue, source, kernel_destination, mode, wait_until_completed, library_path),
      state_(state),
      destination_(destination) {}

WorkingCopyStage::~WorkingCopyStage() = default;

TextureDesc WorkingCopyStage::working_desc(float basic_size, float fallback) const {
    const auto& source = get_source();
    if (!source) {
        TextureDesc empty;
        empty.width = empty.height = 0;
        return empty;
    }
    return effects::working_desc(source->get_desc(), effects::checked_basic_size(basic_size, fallback),
                                 effects::texture_side_limit(*this));
}

MaskedWorkingCopyStage::~MaskedWorkingCopyStage() = default;

const std::shared_ptr<TextureHolder>& MaskedWorkingCopyStage::picture_mask() {
    // An existing mask takes precedence. Otherwise a whole-frame mask is made on first use and
    // kept, so later calls return the same one.
    if (!overscan_mask_ && get_source())
        overscan_mask_ = effects::make_whole_frame_mask(get_source()->get_desc(), get_command_queue());
    return overscan_mask_;
}

}  // namespace velotone
