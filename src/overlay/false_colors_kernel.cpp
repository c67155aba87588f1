/*
 * Paints the picture in zone colours with up to three passes that all write the destination. With
 * the scale on, the inherited overlay pass draws the strip, the zone pass recolours the
 * destination in place, and a second overlay kernel adds the labels; with it off, the zone pass
 * alone reads the source. The legend pictures come from process-wide caches and are attached again
 * when the destination changes. A new palette replaces the zone pass, which holds its own
 * reference to the buffer.
 */
#include "overlay/false_colors_kernel.h"

#include "overlay/false_colors_arguments.h"
#include "overlay/overlay_images.h"
#include "states/host_settings.h"

namespace velotone {

namespace {

// The zone pass (arguments: overlay/false_colors_arguments.h) with the
// palette and its size bound after the textures.
class ZonePass : public Kernel {
public:
    // The one texture serves as source and destination only until process is called with a pair of
    // its own.
    ZonePass(const void* command_queue, const std::shared_ptr<TextureHolder>& texture,
             std::shared_ptr<MemoryHolder> palette, int32_t palette_size, bool wait_until_completed,
             const std::string& library_path)
        : Kernel(command_queue, args::false_colors::kernel, texture, texture, wait_until_completed, library_path),
          palette_(std::move(palette)),
          palette_size_(palette_size) {}

    void setup(CommandEncoder& encoder) override {
        encoder.set(palette_, args::false_colors::palette);
        encoder.set(palette_size_, args::false_colors::palette_size);
    }

private:
    std::shared_ptr<MemoryHolder> palette_;
    int32_t palette_size_;
};

// Just the variants 999 and 1000 set a flag, one each; with any other value both stay false.
OverlayKernel::Options legend_options() {
    const int32_t variant = HostSettings::overlay_variant();
    return {1.0f, variant == 999, variant == 1000};
}

// The legend pictures are fitted bicubically.
constexpr int32_t legend_resample_mode = 1;

}  // namespace

// Entry i colours zone i + 1 of false_color_zones.h: the seventh, green, stands for 38 up to 45
// IRE. The list must keep as many entries as there are zones.
const std::vector<math::float3>& false_color_palette() {
    static const std::vector<math::float3> palette{
        {0.28f, 0.16f, 0.31f}, {0.16f, 0.36f, 0.53f}, {0.22f, 0.48f, 0.61f}, {0.30f, 0.59f, 0.65f},
        {0.42f, 0.60f, 0.63f}, {0.51f, 0.55f, 0.48f}, {0.48f, 0.70f, 0.35f}, {0.59f, 0.64f, 0.59f},
        {0.84f, 0.53f, 0.50f}, {0.87f, 0.66f, 0.64f}, {0.85f, 0.86f, 0.78f}, {0.95f, 0.93f, 0.52f},
        {1.00f, 0.97f, 0.33f}, {0.95f, 0.65f, 0.23f}, {0.93f, 0.27f, 0.18f}, {0.80f, 0.10f, 0.05f},
    };
    return palette;
}

// Packs three floats per vector without padding, as the palette slot expects: 16 colours become 48
// floats.
std::vector<float> flatten_float3_list(const std::vector<math::float3>& list) {
    std::vector<float> flat;
    flat.reserve(list.size() * 3);
    for (const math::float3& v : list) flat.insert(flat.end(), v.begin(), v.end());
    return flat;
}

const std::vector<float>& flat_false_color_palette() {
    static const std::vector<float> flat = flatten_float3_list(false_color_palette());
    return flat;
}

// No legend picture is fetched here. legend_destination_ starts out null, so the first run with
// the scale on and a destination set attaches them.
FalseColorsKernel::FalseColorsKernel(const void* command_queue, const Options& options,
                                     const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : OverlayKernel(command_queue, source, destination, nullptr, legend_options(), legend_resample_mode,
                    wait_until_completed, library_path),
      options_(options) {
    set_palette(flat_false_color_palette());
    // Takes over the options the base was built with, so strip and labels follow the same single
    // reading of the host's variant.
    scale_overlay_ =
        std::make_shared<OverlayKernel>(command_queue, destination, destination, nullptr, OverlayKernel::get_options(),
                                        legend_resample_mode, wait_until_completed, library_path);
}

FalseColorsKernel::FalseColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                     const std::string& library_path)
    : FalseColorsKernel(command_queue, Options{}, source, destination, wait_until_completed, library_path) {}

FalseColorsKernel::~FalseColorsKernel() = default;

void FalseColorsKernel::set_palette(const std::vector<float>& rgb) {
    // If this throws, the former palette, size and pass all remain in use.
    palette_ = MemoryHolder::Make(get_command_queue(), rgb.data(), rgb.size() * sizeof(float), 1);
    // Counts whole triples only: 48 floats give 16 entries, and one or two left over would not be
    // counted.
    palette_size_ = int32_t(rgb.size() / 3);
    // ZonePass takes its palette at construction, so a new palette needs a new pass.
    false_color_kernel_ = std::make_shared<ZonePass>(get_command_queue(), get_destination(), palette_, palette_size_,
                                                     get_wait_completed(), get_library_path());
}

void FalseColorsKernel::set_destination(const std::shared_ptr<TextureHolder>& destination) {
    // The base comes first because attach_legend reads the destination back from it.
    OverlayKernel::set_destination(destination);
    if (options_.scale_enabled) attach_legend();
}

void FalseColorsKernel::attach_legend() {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    // Recorded before the fetch, so a picture that cannot be had is not asked for again on every
    // frame. Holding the pointer also keeps the texture alive, so a new texture cannot turn up at
    // the same address and pass for this one.
    legend_destination_ = destination;
    if (!destination) return;
    const int32_t size_index = overlay::size_index_for(destination);
    // The caches keep the fits, so that later frames of this size reuse them.
    set_image(overlay::gradient_cache().get_texture(get_command_queue(), size_index), overlay::gradient_cache());
    scale_overlay_->set_image(overlay::scale_cache().get_texture(get_command_queue(), size_index),
                              overlay::scale_cache());
}

void FalseColorsKernel::process() {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (options_.scale_enabled) {
        // The legend is fetched for the destination only while it is drawn.
        if (legend_destination_ != destination) attach_legend();
        // Named by its class, since a plain process() would call this override again. It carries
        // the picture from source to destination along with the strip.
        Kernel::process();
    }
    // After the strip pass the destination holds picture and strip, so it is the input; without
    // that pass it has no picture yet and the source is read.
    false_color_kernel_->process(options_.scale_enabled ? destination : get_source(), destination);
    // Comes last so that the labels keep their own colours instead of being mapped to zones.
    if (options_.scale_enabled) scale_overlay_->process(destination, destination);
}

}  // namespace velotone
