#include "stages/damage/damage_types.h"

#include <string_view>

#include "resources/patch_image_packs.h"
#include "states/damage_types.h"

namespace velotone {
namespace {

// The embedded packs, in the order the build lists them.
enum Pack : std::size_t { dust_pack = 0, hair_pack = 1, scratch_pack = 2 };

const PatchImageSet& image_set(Pack pack) {
    static const PatchImageSet sets[] = {
        resources::unpack_records(resources::patch_image_packs()[dust_pack]),
        resources::unpack_records(resources::patch_image_packs()[hair_pack]),
        resources::unpack_records(resources::patch_image_packs()[scratch_pack]),
    };
    return sets[pack];
}

// The pictures of each built-in damage type, by id.
struct TypeImages {
    std::string_view id;
    const PatchImageSet& (*images)();
};
constexpr TypeImages type_images[] = {
    {"dust", dust_patch_images},
    {"hair", hair_patch_images},
    {"scratches", scratch_patch_images},
};

// A type without pictures of its own gets an empty set, so its bundle draws nothing.
const PatchImageSet& images_of(const std::string& id) {
    static const PatchImageSet none;
    for (const TypeImages& type : type_images) {
        if (type.id == id) {
            return type.images();
        }
    }
    return none;
}

}  // namespace

const PatchImageSet& dust_patch_images() { return image_set(dust_pack); }
const PatchImageSet& hair_patch_images() { return image_set(hair_pack); }
const PatchImageSet& scratch_patch_images() { return image_set(scratch_pack); }

const std::vector<PatchTypeDefinition>& patch_type_definitions() {
    static const std::vector<PatchTypeDefinition> definitions = [] {
        std::vector<PatchTypeDefinition> all;
        for (const states::PatchState& state : states::builtin_damage_types()) {
            all.push_back({state, &images_of(state.id), {0, 1}});
        }
        return all;
    }();
    return definitions;
}

}  // namespace velotone
