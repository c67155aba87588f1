#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/instance.h"

namespace velotone::testing {

using Settings = std::vector<std::pair<std::string, host::ParamValue>>;

// The film and print stocks the tool table chooses.
inline const std::string kFilmStock = "vision-250d-fixture";
inline const std::string kPrintStock = "print-2383-fixture";

// One of the plug-in's eighteen tools: what switches it on with settings a
// colourist would notice, and what switches it off again.
struct ToolCase {
    std::string tool;
    Settings on;
    Settings off;
    // Draws a new pattern or motion every frame.
    bool random = false;
    // Leaves the picture as it is when no other tool runs: the export only
    // writes tables, the output blend mixes the picture with itself.
    bool changes_alone = true;
};

inline const std::vector<ToolCase>& tool_cases() {
    static const std::vector<ToolCase> cases{
        {"input",
         {{"cameraExposureComp", 1.0}, {"inputTemperature", 15.0}},
         {{"cameraExposureComp", 0.0}, {"inputTemperature", 0.0}}},
        {"film profile",
         {{"profileList", kFilmStock}, {"indexISO", 0.5}, {"profileEnabled", true}},
         {{"profileEnabled", false}}},
        {"film print",
         {{"printProfileList", kPrintStock},
          {"printCorrectionContrast", 20.0},
          {"printCorrectionEnabled", true},
          {"slideColorHeadYellow", 20.0},
          {"colorHeadEnabled", true}},
         {{"printCorrectionEnabled", false}, {"colorHeadEnabled", false}}},
        {"film compression",
         {{"compressionLevel", 90.0}, {"compressionToneRange", 70.0}, {"filmCompressionGroupEnabled", true}},
         {{"filmCompressionGroupEnabled", false}}},
        {"film expand",
         {{"blackPoint", 12.0}, {"whitePoint", 80.0}, {"expandEnabled", true}},
         {{"expandEnabled", false}}},
        // Switching the clipping indication on would switch false colours off.
        {"monitor colours", {{"falseColorEnabled", true}}, {{"falseColorEnabled", false}}},
        {"grain",
         {{"grainProfileSelector", std::string("pushed_35mm")}, {"grainAmount", 60.0}, {"grainEnabled", true}},
         {{"grainEnabled", false}},
         true},
        {"halation",
         {{"halationProfileSelector", std::string("night_lights")}, {"halationEnabled", true}},
         {{"halationEnabled", false}}},
        {"bloom",
         {{"bloomProfileSelector", std::string("diffusion_half")}, {"bloomCorrectionEnabled", true}},
         {{"bloomCorrectionEnabled", false}}},
        {"vignette", {{"vignetteExposure", -1.0}, {"vignetteEnabled", true}}, {{"vignetteEnabled", false}}},
        {"film breath",
         {{"filmBreathProfileSelector", std::string("unstable_processing")}, {"filmBreathEnabled", true}},
         {{"filmBreathEnabled", false}},
         true},
        {"gate weave",
         {{"gateWeaveProfileSelector", std::string("worn_projector")}, {"gateWeaveEnabled", true}},
         {{"gateWeaveEnabled", false}},
         true},
        {"film damage",
         {{"filmDamageGlobalPresetSelector", std::string("worn_release_print")}, {"filmDamageEnabled", true}},
         {{"filmDamageEnabled", false}},
         true},
        // The gate's scans come in variants, a new one drawn every frame.
        {"overscan", {{"overscanScale", 20.0}, {"overscanEnabled", true}}, {{"overscanEnabled", false}}, true},
        {"output", {{"outputImpact", 60.0}}, {{"outputImpact", 100.0}}, false, false},
        {"export", {{"exportDisableInputTransform", true}}, {{"exportDisableInputTransform", false}}, false, false},
        // The blur and the colour checker are kept in the State; no stage of
        // the chains reads them.
        {"blur", {{"blurRRadius", 3.0}, {"blurEnabled", true}}, {{"blurEnabled", false}}, false, false},
        {"colour checker", {{"cc_Enabled", true}}, {{"cc_Enabled", false}}, false, false},
    };
    return cases;
}

}  // namespace velotone::testing
