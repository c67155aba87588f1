#include "ofx/contexts/film_compression_context.h"

#include "ofx/contexts/setting_params.h"
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* enabled_name = "filmCompressionGroupEnabled";
constexpr const char* impact_name = "compressionLevel";
constexpr const char* white_point_name = "compressionWhitePoint";
constexpr const char* range_name = "compressionToneRange";
constexpr const char* color_density_name = "compressionPreserveSaturation";
// The sliders step by the single-precision 0.1.
constexpr double step = double(0.1f);

}  // namespace

FilmCompressionContext::FilmCompressionContext(uint32_t tool_mask, uint32_t second_mask,
                                               const std::shared_ptr<platform::User>& user, OFX::ImageEffect* effect)
    : EffectContext(tool_mask, second_mask, user, effect),
      enabled_(fetch_param<OFX::BooleanParam>(enabled_name)),
      impact_(fetch_param<OFX::DoubleParam>(impact_name)),
      white_point_(fetch_param<OFX::DoubleParam>(white_point_name)),
      range_(fetch_param<OFX::DoubleParam>(range_name)),
      color_density_(fetch_param<OFX::DoubleParam>(color_density_name)) {}

void FilmCompressionContext::define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    const states::FilmCompression& compression = default_state().film_compression;
    OFX::PageParamDescriptor* page =
        define_page_param(desc, "filmCompressionGroup", "Film Compression", "Film Compression");
    page->setLabels("Film Compression", "Film Compression", "Processing Film Compression");
    EffectContext::define(desc, context);
    if ((tool_mask() & tool_bits::film_compression) == 0) return;

    define_setting_param(desc, impact_name, "Impact", "Impact", page, compression.impact, step);
    define_setting_param(desc, white_point_name, "White Point", "White Point", page, compression.white_point, step);
    define_setting_param(desc, range_name, "Tonal Range", "Tonal Range", page, compression.range, step);
    define_setting_param(desc, color_density_name, "Color Density", "Color Density", page, compression.color_density,
                         step);
    define_switch_param(desc, enabled_name, "Enabled", page, compression.enabled);
}

State FilmCompressionContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled_) enabled_->setValue(false);
    state.film_compression.enabled = false;
    return state;
}

State FilmCompressionContext::update_state(State state, const OFX::RenderArguments& args) {
    states::FilmCompression& compression = state.film_compression;
    const double t = args.time;
    compression.enabled = enabled_ && enabled_->getValueAtTime(t);
    if (impact_) compression.impact.value = float(impact_->getValueAtTime(t));
    if (white_point_) compression.white_point.value = float(white_point_->getValueAtTime(t));
    if (range_) compression.range.value = float(range_->getValueAtTime(t));
    if (color_density_) compression.color_density.value = float(color_density_->getValueAtTime(t));
    return state;
}

}  // namespace velotone::ofx
