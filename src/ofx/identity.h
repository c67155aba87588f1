#pragma once

#include <cstdint>
#include <string>

namespace velotone::ofx {

// What a plug-in binary tells the host about itself, and the two tool masks
// it hands to its factory, instances and contexts: the tool mask decides
// which tools exist (tool_bits), the second mask which tools' enable
// switches default to on.
struct Identity {
    std::string identifier;
    std::string label;
    std::string description;
    std::string version;
    uint32_t tool_mask = 0;
    uint32_t second_mask = 0;
};

// The plug-in's version: 7.5.1, build 614. The OFX plug-in version the
// host sees is major.minor.
inline constexpr int version_major = 7;
inline constexpr int version_minor = 5;
inline constexpr int version_micro = 1;
inline constexpr int version_build = 614;

// The identity that ships: the Input and MonitorColors tools.
Identity shipped_identity();

// A test build that exposes every tool, so tests and benchmarks can drive
// each of them through a real instance. Its label says it is a test build;
// it is never installed.
Identity all_tools_identity();

// "7.5.1".
std::string version_text();

// The label the host shows, and helper applications are titled with: the
// identity's label, a blank and the version, e.g.
// "Velotone Monitor Marrowgate 7.5.1".
std::string versioned_label(const std::string& label);

}  // namespace velotone::ofx
