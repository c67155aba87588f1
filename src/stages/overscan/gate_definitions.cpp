#include "stages/overscan/gate_definitions.h"

#include <string>

#include "resources/gate_image_packs.h"
#include "stages/overscan/gate_formats.h"

namespace velotone {
namespace {

namespace gf = gate_formats;

// The value block every gate layer carries: a new record's defaults.
states::PatchState layer_state(std::string_view id, std::string_view name) {
    states::PatchState state;
    state.id = std::string(id);
    state.name = std::string(name);
    return state;
}

GateGeometry geometry_of(const gf::Format& f) {
    const auto left = static_cast<float>(f.left), right = static_cast<float>(f.right);
    const auto top = static_cast<float>(f.top), bottom = static_cast<float>(f.bottom);
    return {{static_cast<float>(f.width), static_cast<float>(f.height)},
            {left, top},
            {left, bottom},
            {right, bottom},
            {right, top}};
}

OverscanBundleDefinition make_definition(std::size_t index) {
    const gf::Format& f = gf::formats[index];
    const auto& sets = gate_image_sets();
    OverscanBundleDefinition definition;
    definition.id = std::string(f.id);
    definition.name = std::string(f.name);
    definition.tags = {0, 1};
    definition.aspect = f.aspect;
    definition.geometry = geometry_of(f);
    for (std::size_t shape = 0; shape < gf::shape_count; ++shape) {
        const gf::Shape& s = f.shapes[shape];
        definition.shapes.push_back(
            {layer_state(s.id, s.name), &sets[index * gf::layer_count + shape], 1, 1, s.parameter});
    }
    for (std::size_t variant = 0; variant < definition.perforations.size(); ++variant) {
        definition.perforations[variant] = {
            perforation_definitions()[index], &sets[index * gf::layer_count + gf::perforation_negative + variant],
            static_cast<uint8_t>(f.left_perforations), static_cast<uint8_t>(f.right_perforations), 0.0f};
    }
    definition.exposure_offset = f.exposure_offset;
    return definition;
}

}  // namespace

const std::vector<GateImageSet>& gate_image_sets() {
    static const std::vector<GateImageSet> sets = [] {
        const auto packs = resources::gate_image_packs();
        std::vector<GateImageSet> all;
        for (std::size_t format = 0; format < gf::formats.size(); ++format) {
            for (std::size_t layer = 0; layer < gf::layer_count; ++layer) {
                all.push_back(
                    resources::unpack_records(packs[gf::image_owner(format, layer) * gf::layer_count + layer]));
            }
        }
        return all;
    }();
    return sets;
}

const std::vector<states::PatchState>& perforation_definitions() {
    static const std::vector<states::PatchState> states = [] {
        std::vector<states::PatchState> all;
        for (const gf::Format& f : gf::formats) {
            all.push_back(layer_state(f.perforation_id, f.perforation_name));
        }
        return all;
    }();
    return states;
}

const std::vector<OverscanBundleDefinition>& gate_definitions() {
    static const std::vector<OverscanBundleDefinition> definitions = [] {
        std::vector<OverscanBundleDefinition> all;
        for (std::size_t index = 0; index < gf::formats.size(); ++index) {
            all.push_back(make_definition(index));
        }
        return all;
    }();
    return definitions;
}

}  // namespace velotone
