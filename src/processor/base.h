#pragma once

#include <memory>
#include <string>

#include "gpu/filter.h"
#include "states/state.h"

namespace velotone {

class SourceBoost;
class FilmCompression;
class WBKernel;
class FilmExpandKernel;
class FilmSaturationKernel;
class ColorHeadKernel;

namespace processor {

// The film stage chain of one frame ("Base Filter"). The constructor builds
// a stage only for a tool present in the State, in the chain's fixed order;
// update() hands every stage the State and switches each on or off from
// the tools' enabled flags, so a present but disabled tool stays in the
// chain and is skipped.
class Base : public Filter {
public:
    Base(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
         const std::string& library_path = "");
    ~Base() override;

    void update(const State& state);
    // The picture area texture that masked effects receive while overscan
    // is off (empty on the render road).
    void set_aux_texture(const std::shared_ptr<TextureHolder>& texture) { aux_texture_ = texture; }

private:
    std::shared_ptr<SourceBoost> source_boost_;
    std::shared_ptr<FilmCompression> film_compression_;
    std::shared_ptr<WBKernel> white_balance_;
    std::shared_ptr<FilmExpandKernel> expand_;
    std::shared_ptr<FilmSaturationKernel> film_saturation_;
    std::shared_ptr<ColorHeadKernel> color_head_;
    std::shared_ptr<TextureHolder> aux_texture_;
};

}  // namespace processor
}  // namespace velotone
