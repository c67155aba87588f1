#pragma once

// Film gate scans: the black gate around the picture window, the empty
// (OFF) gate and the perforation strips beside the frame. 8-bit BGRA.

#include <cstddef>

#include <opencv2/core.hpp>

#include "stages/overscan/gate_formats.h"

namespace velotone::imagegen {

// Variant `variant` of gate shape `shape` of format `format`: opaque black
// outside a transparent window that follows the format's geometry within a
// few pixels. The variants of one shape show the same gate edge a few
// pixels apart.
cv::Mat paint_gate(std::size_t format, gate_formats::Layer shape, int variant);
// The OFF shape: white, fully transparent.
cv::Mat paint_empty_gate(std::size_t format);
// Variant `variant` of perforation layer `layer` of format `format`: a strip
// of the gate image's height, transparent but for the perforation holes.
cv::Mat paint_perforations(std::size_t format, gate_formats::Layer layer, int variant);

}  // namespace velotone::imagegen
