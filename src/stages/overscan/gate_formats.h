#pragma once

// The built-in film gate formats as plain constants: the runtime gate table
// (gate_definitions.cpp) is built from them, and the build-time image
// generator draws the gate and perforation scans from the same numbers.

#include <array>
#include <cstddef>
#include <string_view>

namespace velotone::gate_formats {

// Layers of a format, in order; each has one embedded image set.
enum Layer : std::size_t {
    neat_normal = 0,
    neat_sharp = 1,
    neat_rounded = 2,
    gate_off = 3,
    perforation_negative = 4,
    perforation_positive = 5,
};
inline constexpr std::size_t shape_count = 4;
inline constexpr std::size_t layer_count = 6;

// Images in the set of a layer: the OFF shape has one, every other layer ten.
constexpr std::size_t image_count(std::size_t layer) { return layer == gate_off ? 1 : 10; }

struct Shape {
    std::string_view id;
    std::string_view name;
    float parameter;
};

struct Format {
    std::string_view id;
    std::string_view name;
    float aspect;
    float exposure_offset;
    // Gate image size and the picture window in it (pixels, origin top-left).
    unsigned width;
    unsigned height;
    unsigned left;
    unsigned right;
    unsigned top;
    unsigned bottom;
    std::array<Shape, shape_count> shapes;
    std::string_view perforation_id;
    std::string_view perforation_name;
    bool left_perforations;
    bool right_perforations;
    // Formats whose scans are the same image for image point at the format
    // that owns the images; a format that owns its own points at itself.
    std::size_t shape_images_of;
    std::size_t perforation_images_of;
};

constexpr std::array<Shape, shape_count> shapes(float normal, float sharp, float rounded, float off,
                                                std::string_view sharp_id = "film_gate_neat_sharp") {
    return {{{"film_gate_neat_normal", "Neat Normal", normal},
             {sharp_id, "Neat Sharp", sharp},
             {"film_gate_neat_rounded", "Neat Rounded", rounded},
             {"film_gate_empty", "OFF", off}}};
}

inline constexpr std::array<Format, 7> formats{{
    {"film_gates_super_8mm_133", "Super 8mm 1.33:1", 1.33f, 0.0f, 4096, 2254, 780, 3640, 50, 2204,
     shapes(100, 25, 300, 0), "film_perforations_super_8mm_133", "Film Perforations Super 8mm", true, false, 0, 0},
    {"film_gates_standard_16mm_137", "Standard 16mm 1.37:1", 1.37f, 0.0f, 4096, 2254, 620, 3490, 50, 2204,
     shapes(50, 25, 175, 0), "film_perforations_standard_16mm_137", "Film Perforation Standard 16mm", true, true, 1, 1},
    {"film_gates_super_16mm_166", "Super 16mm 1.66:1", 1.66f, 0.0f, 4420, 2254, 580, 4260, 50, 2204,
     shapes(75, 25, 200, 0, "film_gate_neat_Sharp"), "film_perforations_standard_16mm_166",
     "Film Perforation Ultra 16mm", true, false, 2, 1},
    {"film_gates_ultra_16mm_185", "Ultra 16mm 1.85:1", 1.85f, 0.0f, 4096, 2254, 380, 3740, 200, 2050,
     shapes(50, 25, 200, 0), "film_perforations_ultra_16mm_185", "Film Perforation Ultra 16mm", false, true, 3, 1},
    {"film_gates_academy_super_35mm_137", "Super 35mm 1.37:1", 1.37f, 1.0f, 4096, 2254, 620, 3490, 50, 2204,
     shapes(50, 25, 175, 0), "film_perforations_academy_super_35mm_137", "Film Perforations Academy Super 35mm", true,
     true, 1, 4},
    {"film_gates_widescreen_35mm_185", "Widescreen 35mm 1.85:1", 1.85f, 1.0f, 4096, 1654, 624, 3490, 36, 1616,
     shapes(50, 25, 175, 0), "film_perforations_widescreen_35mm_185", "Film Perforations Widescreen 35mm", true, true,
     5, 5},
    {"film_gates_ultra_panavision_65mm_276", "Ultra Panavision 65mm 2.76:1", 2.76f, 1.0f, 8400, 2808, 590, 7800, 50,
     2750, shapes(0, 25, 75, 250), "film_perforations_ultra_panavision_65mm_276",
     "Film Perforations Ultra Panavision 65mm", true, true, 6, 6},
}};

// The format whose embedded images a layer of `format` shows.
constexpr std::size_t image_owner(std::size_t format, std::size_t layer) {
    return layer < shape_count ? formats[format].shape_images_of : formats[format].perforation_images_of;
}

}  // namespace velotone::gate_formats
