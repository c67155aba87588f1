#pragma once

namespace velotone::states {

// Shows an effect's mask instead of the picture, at a level.
struct MaskView {
    bool mode = false;
    float level = 1.0f;

    // {"mode", "level"}.
    template <class Archive>
    void serialize(Archive& archive);
};

}  // namespace velotone::states
