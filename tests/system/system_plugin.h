#pragma once

#include <memory>
#include <string>

#include "host/image.h"
#include "host/instance.h"
#include "ofx/frame_bundle.h"
#include "system/stocks.h"
#include "system/tools.h"

namespace velotone::testing {

// The stock catalogues of the all-tools identity, filled once for the test
// program with the table's film and print stocks before the first bundle
// opens (the plug-in opens its catalogues read-only).
StockCatalogues& all_tools_catalogues();

// The all-tools bundle's path, once its catalogues hold the stocks.
const std::string& stocked_all_tools_bundle();

// The all-tools plug-in over a user container that holds the stocks.
struct SystemPlugin : FramePlugin {
    explicit SystemPlugin(host::HostOptions options = {})
        : FramePlugin(stocked_all_tools_bundle(), std::move(options)) {}

    // An instance with every tool switched off.
    std::unique_ptr<host::Instance> all_off_instance();
};

// Sets each value in turn; a refusal is a test failure naming the value.
void apply(host::Instance& instance, const Settings& settings);

// Every tool of the table switched on, but those that `skip` names.
void all_on(host::Instance& instance, const std::string& skip = {}, bool with_random = true);

// A render that must succeed; a failure is a test failure with the
// plug-in's message.
host::Image rendered(host::Instance& instance, const host::Image& source, double time = 0.0);

// The mean over every channel of the absolute difference of two pictures of
// one size.
double mean_difference(const host::Image& a, const host::Image& b);

// Statistics of noisy renders: the absolute differences of the colour
// means of corresponding blocks of `block` x `block` pixels, their median
// and their largest.
struct BlockDifference {
    double median = 0.0;
    double largest = 0.0;
};
BlockDifference block_difference(const host::Image& a, const host::Image& b, int block);

// Whether every channel of every pixel is a finite number.
bool all_finite(const host::Image& image);

// Writes the picture as a PNG into the folder VELOTONE_SYSTEM_RENDERS names,
// if it is set (to look at the renders); otherwise does nothing.
void keep_for_viewing(const std::string& name, const host::Image& image);

}  // namespace velotone::testing
