// Draws the image sets that the program carries: the film damage patches
// and the film gate and perforation scans. Every picture comes from a fixed
// seed, so each run writes the same bytes.
//
//   velotone-image-generator patches dust|hair|scratches <output>
//   velotone-image-generator gate <format> <layer> <output>
//
// A gate layer whose images another format owns (gate_formats.h) is written
// as an empty set; the program takes the owner's images.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <opencv2/core.hpp>

#include "gate_painter.h"
#include "image_pack.h"
#include "patch_painter.h"
#include "random.h"

namespace gf = velotone::gate_formats;
using namespace velotone::imagegen;

namespace {

struct PatchGroup {
    int width;
    int height;
    int count;
};

void add_patches(ImagePack& pack, std::string_view family, std::initializer_list<PatchGroup> groups,
                 const std::function<cv::Mat(const PatchGroup&, Random&)>& paint) {
    uint64_t index = 0;
    for (const PatchGroup& group : groups) {
        for (int i = 0; i < group.count; ++i, ++index) {
            Random random(seed_of(family, index));
            cv::Mat grey = paint(group, random);
            cv::Mat rgb;
            cv::merge(std::vector<cv::Mat>{grey, grey, grey}, rgb);
            pack.add(rgb);
        }
    }
}

bool make_patches(ImagePack& pack, std::string_view kind) {
    if (kind == "dust") {
        add_patches(pack, kind, {{16, 16, 200}, {32, 32, 200}, {64, 64, 200}, {128, 128, 200}},
                    [](const PatchGroup& g, Random& r) { return paint_dust(g.width, r); });
    } else if (kind == "hair") {
        add_patches(pack, kind, {{64, 64, 200}, {128, 128, 200}, {256, 256, 200}},
                    [](const PatchGroup& g, Random& r) { return paint_hair(g.width, r); });
    } else if (kind == "scratches") {
        add_patches(pack, kind, {{64, 128, 50}, {128, 256, 50}, {128, 512, 50}, {256, 1024, 50}},
                    [](const PatchGroup& g, Random& r) { return paint_scratch(g.width, g.height, r); });
    } else {
        return false;
    }
    return true;
}

bool make_gate_layer(ImagePack& pack, std::size_t format, std::size_t layer) {
    if (format >= gf::formats.size() || layer >= gf::layer_count) {
        return false;
    }
    if (gf::image_owner(format, layer) != format) {
        return true;
    }
    const auto which = static_cast<gf::Layer>(layer);
    const int count = static_cast<int>(gf::image_count(layer));
    for (int variant = 0; variant < count; ++variant) {
        if (layer == gf::gate_off) {
            pack.add(paint_empty_gate(format));
        } else if (layer < gf::shape_count) {
            pack.add(paint_gate(format, which, variant));
        } else {
            pack.add(paint_perforations(format, which, variant));
        }
    }
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: velotone-image-generator patches dust|hair|scratches <output>\n"
                 "       velotone-image-generator gate <format> <layer> <output>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The build runs several generators at once; each keeps to one thread.
    cv::setNumThreads(0);
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        ImagePack pack;
        std::string output;
        if (command == "patches" && argc == 4) {
            if (!make_patches(pack, argv[2])) {
                return usage();
            }
            output = argv[3];
        } else if (command == "gate" && argc == 5) {
            if (!make_gate_layer(pack, std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10))) {
                return usage();
            }
            output = argv[4];
        } else {
            return usage();
        }
        if (!pack.write(output)) {
            std::fprintf(stderr, "velotone-image-generator: cannot write %s\n", output.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velotone-image-generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
