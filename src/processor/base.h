#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gpu/filter.h"
#include "states/state.h"

namespace velotone {

class StreamTransform;
class SourceBoost;
class FilmCompression;
class CameraProfileKernel;
class CAReductionKernel;
class WBKernel;
class HalationKernel;
class FilmBloomKernel;
class HalationBloomMixer;
class VignetteKernel;
class OverscanKernel;
class FilmNormalizeKernel;
class FilmProfileKernel;
class FilmPrintProfileKernel;
class FilmExpandKernel;
class FilmPrintKernel;
class FilmSaturationKernel;
class ColorHeadKernel;
class FilmGrainKernel;
class ScanGrainKernel;
class FilmDamageKernel;

namespace processor {

// A film or print stock that an enabled stage of the chain maps the picture
// through, and whether its tables loaded (a stage without them passes the
// picture through without the stock's look).
struct StockLook {
    enum class Kind { film, print };
    Kind kind = Kind::film;
    std::string id;
    bool loaded = false;
    bool operator==(const StockLook&) const = default;
};

// The film stage chain of one frame ("Base Filter"). The constructor builds
// a stage only for a tool present in the State, in the chain's fixed order:
// input transform, source boost, camera profile, chromatic-aberration
// reduction, white balance, film compression, halation and bloom (or their
// mixer), vignette, overscan, film grain, scan grain, film print, film
// normalise, film profile, print profile, print-log transform, expand, colour
// head, film damage, saturation, output transform.
// update() hands every stage the State and switches each on or off from the
// tools' enabled flags, so a present but disabled tool stays in the chain
// and is skipped.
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

    // Whether update() found both colour-space transforms needless: no
    // stage that works in the working encoding is enabled and the source
    // is already in the colour-space list's default space.
    static bool transforms_bypassed(const State& state);

    // The stocks of the enabled film profile and print profile stages, in
    // chain order, as the last update() found them.
    std::vector<StockLook> stock_looks() const;

private:
    // Before a masked effect takes the State: while overscan is off it works
    // on the picture area texture.
    template <typename Stage>
    void reset_mask(Stage& stage, const State& state);
    // Hands the overscan stage's picture mask to `stage` each time the
    // overscan stage publishes one (the stage read when the mask comes).
    template <typename Stage>
    void observe_mask(std::shared_ptr<Stage> Base::*stage);

    std::shared_ptr<StreamTransform> input_transform_;
    std::shared_ptr<StreamTransform> output_transform_;
    std::shared_ptr<StreamTransform> print_log_transform_;
    std::shared_ptr<SourceBoost> source_boost_;
    std::shared_ptr<FilmCompression> film_compression_;
    std::shared_ptr<CameraProfileKernel> camera_profile_;
    std::shared_ptr<CAReductionKernel> ca_reduction_;
    std::shared_ptr<WBKernel> white_balance_;
    std::shared_ptr<HalationKernel> halation_;
    std::shared_ptr<FilmBloomKernel> bloom_;
    std::shared_ptr<HalationBloomMixer> halation_bloom_mixer_;
    std::shared_ptr<VignetteKernel> vignette_;
    std::shared_ptr<OverscanKernel> overscan_;
    std::shared_ptr<FilmNormalizeKernel> film_normalize_;
    std::shared_ptr<FilmProfileKernel> film_profile_;
    std::shared_ptr<FilmPrintProfileKernel> print_profile_;
    std::shared_ptr<FilmExpandKernel> expand_;
    std::shared_ptr<FilmPrintKernel> film_print_;
    std::shared_ptr<FilmSaturationKernel> film_saturation_;
    std::shared_ptr<ColorHeadKernel> color_head_;
    std::shared_ptr<FilmGrainKernel> film_grain_;
    std::shared_ptr<ScanGrainKernel> scan_grain_;
    std::shared_ptr<FilmDamageKernel> film_damage_;
    std::shared_ptr<TextureHolder> aux_texture_;
};

}  // namespace processor
}  // namespace velotone
