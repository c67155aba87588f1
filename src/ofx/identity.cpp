#include "ofx/identity.h"

#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

constexpr const char* description = "Velotone Monitor OFX Plugin is a tool for exposure monitoring and shot matching.";

// Every bit that selects a tool or a part of its record. 0x400 is left
// clear: it is not a tool but switches the halation tool's blue compensation
// off.
constexpr uint32_t every_tool = every_tool_bit();

}  // namespace

Identity shipped_identity() {
    return Identity{"com.velotone.marrowgate_monitor.v7",
                    "Velotone Monitor Marrowgate",
                    description,
                    "v7",
                    tool_bits::input | tool_bits::camera | tool_bits::monitor_colors,
                    tool_bits::monitor_colors};
}

Identity all_tools_identity() {
    return Identity{"com.velotone.marrowgate_monitor_all_tools_test.v7",
                    "Velotone Monitor Marrowgate All Tools Test Build",
                    description,
                    "v7",
                    every_tool,
                    tool_bits::monitor_colors};
}

std::string version_text() {
    return std::to_string(version_major) + "." + std::to_string(version_minor) + "." + std::to_string(version_micro);
}

std::string versioned_label(const std::string& label) { return label + " " + version_text(); }

}  // namespace velotone::ofx
