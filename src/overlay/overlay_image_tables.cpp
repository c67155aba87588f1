#include "overlay/false_color_zones.h"
#include "overlay/legend_layout.h"
#include "overlay/overlay_images.h"

#include "resources/false_color_legend.h"

namespace velotone::overlay {

namespace {

// The strip's bytes 0 to 255 are the zone scale's strip levels from its
// bottom to its top, and its alpha 255 is opaque.
constexpr Levels strip_levels{false_color::strip_level_offset, false_color::strip_level_gain, 1.0f / 255.0f};

// The three size classes of one embedded picture, which all carry the bytes
// of its drawn box.
std::vector<image_entry> size_classes(std::size_t file, const char* name, const legend::Box& box,
                                      const Levels& levels) {
    const auto bytes = resources::false_color_legend()[file];
    std::vector<image_entry> rows;
    for (const int32_t size_index : {0, 1, 2})
        rows.push_back({size_index,
                        std::string(name) + (size_index == 0   ? "_1k"
                                             : size_index == 1 ? "_4k"
                                                               : "_8k"),
                        bytes.data(), uint32_t(bytes.size()), uint32_t(legend::picture_width),
                        uint32_t(legend::picture_height), uint32_t(box.left), uint32_t(box.top), levels});
    return rows;
}

}  // namespace

const std::vector<image_entry>& gradient_images() {
    static const std::vector<image_entry> table = size_classes(0, "falsecolor_gradient", legend::strip, strip_levels);
    return table;
}

const std::vector<image_entry>& scale_images() {
    static const std::vector<image_entry> table = size_classes(1, "falsecolor_scale", legend::panel, Levels{});
    return table;
}

}  // namespace velotone::overlay
