// Walks every embedded gate and perforation image: each is an 8-bit RGBA PNG
// of its set's size; gate windows sit where the geometry puts them, OFF
// images are fully transparent and perforation strips show each format's
// hole layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "base/string_hash.h"
#include "stages/overscan/gate_definitions.h"

namespace velotone {
namespace {

// How far, in pixels, a gate window's edge may lie from the geometry, and how
// far its soft fall-off may reach; also how far perforation holes may move.
constexpr int edge_tolerance = 4;
constexpr int soft_tolerance = 10;
constexpr double hole_tolerance = 4.0;

struct FormatImages {
    int perforation_width;
    int holes;        // opaque areas of a perforation strip
    bool split_hole;  // one hole cut in half by the strip's two ends
};

// Perforation strip widths and hole layouts in table order.
const FormatImages formats[] = {
    {1077, 1, false}, {663, 2, true}, {663, 2, true}, {663, 2, true}, {791, 4, false}, {790, 3, false}, {790, 5, false},
};

struct LayerCase {
    std::size_t format;
    std::size_t layer;  // 0 to 3 gate shapes, 4 and 5 perforation variants
};

void PrintTo(const LayerCase& c, std::ostream* out) { *out << "format " << c.format << " layer " << c.layer; }

const OverscanLayerDefinition& layer_of(const LayerCase& c) {
    const OverscanBundleDefinition& d = gate_definitions().at(c.format);
    return c.layer < 4 ? d.shapes.at(c.layer) : d.perforations.at(c.layer - 4);
}

void expect_rgba_png_header(const std::vector<uint8_t>& png) {
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    EXPECT_EQ(png[28], 0) << "interlace";
}

cv::Mat alpha_of(const cv::Mat& picture) {
    cv::Mat alpha;
    cv::extractChannel(picture, alpha, 3);
    return alpha;
}

// Pixels of `alpha` that `test` selects within the window grown by `grow`
// (negative: shrunk) and, when `outside` is set, beyond it. The shrunk window
// leaves out its corners, whose rounding depends on the shape.
int count_where(const cv::Mat& selected, const GateGeometry& g, int grow, bool outside) {
    const int left = static_cast<int>(g.top_left(0)), right = static_cast<int>(g.top_right(0));
    const int top = static_cast<int>(g.top_left(1)), bottom = static_cast<int>(g.bottom_left(1));
    cv::Mat region(selected.size(), CV_8U, cv::Scalar(outside ? 255 : 0));
    if (outside) {
        region(cv::Rect(cv::Point(left - grow, top - grow), cv::Point(right + grow, bottom + grow))).setTo(0);
    } else {
        const int corner = (bottom - top) / 10;
        region(cv::Rect(cv::Point(left - grow, top + corner), cv::Point(right + grow, bottom - corner))).setTo(255);
        region(cv::Rect(cv::Point(left + corner, top - grow), cv::Point(right - corner, bottom + grow))).setTo(255);
    }
    return cv::countNonZero(selected & region);
}

void check_gate_window(const cv::Mat& picture, const GateGeometry& g) {
    const cv::Mat alpha = alpha_of(picture);
    std::vector<cv::Mat> channels;
    cv::split(picture, channels);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cv::countNonZero(channels[c]), 0) << "the gate is black";
    }
    // The window's edge, where the gate is half transparent, keeps within the
    // tolerance of the geometry all round.
    EXPECT_EQ(count_where(alpha < 128, g, edge_tolerance, true), 0) << "clear pixels outside the window";
    EXPECT_EQ(count_where(alpha >= 128, g, -edge_tolerance, false), 0) << "opaque pixels inside the window";
    // The soft fall-off of the edge is a few pixels wide.
    EXPECT_EQ(count_where(alpha != 255, g, soft_tolerance, true), 0) << "the gate is opaque";
    EXPECT_EQ(count_where(alpha != 0, g, -soft_tolerance, false), 0) << "the window is clear";
    // The transparent area is the window less its rounded corners.
    const double window = double(g.window_size()(0)) * double(g.window_size()(1));
    const double clear = double(alpha.total() - cv::countNonZero(alpha >= 128));
    EXPECT_GT(clear, 0.97 * window);
    EXPECT_LT(clear, 1.002 * window);
}

std::vector<cv::Point2d> hole_centres(const cv::Mat& picture) {
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(alpha_of(picture) >= 128, labels, stats, centroids, 8);
    std::vector<cv::Point2d> centres;
    for (int i = 1; i < count; ++i) {
        centres.emplace_back(centroids.at<double>(i, 0), centroids.at<double>(i, 1));
    }
    std::sort(centres.begin(), centres.end(), [](auto a, auto b) { return a.y < b.y; });
    return centres;
}

void check_perforations(const cv::Mat& picture, const FormatImages& expected,
                        const std::vector<cv::Point2d>& reference) {
    const auto centres = hole_centres(picture);
    ASSERT_EQ(static_cast<int>(centres.size()), expected.holes);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        EXPECT_NEAR(centres[i].x, reference[i].x, hole_tolerance);
        EXPECT_NEAR(centres[i].y, reference[i].y, hole_tolerance);
    }
    const cv::Mat alpha = alpha_of(picture);
    const int first = cv::countNonZero(alpha.row(0)), last = cv::countNonZero(alpha.row(alpha.rows - 1));
    if (expected.split_hole) {
        EXPECT_GT(first, 0) << "the hole is cut by the top end";
        EXPECT_GT(last, 0) << "and by the bottom end";
    } else {
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
    }
    // The opaque holes show the light behind the film.
    cv::Scalar lit = cv::mean(picture, alpha == 255);
    EXPECT_GT(lit[0], 200.0);
}

std::size_t distinct_images(const GateImageSet& set) {
    std::set<uint64_t> hashes;
    for (const auto& png : set) {
        hashes.insert(string_hash(std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
    }
    return hashes.size();
}

class GateImageSetTest : public testing::TestWithParam<LayerCase> {};

TEST_P(GateImageSetTest, EveryImageHasItsSizeAndRole) {
    const LayerCase& c = GetParam();
    const OverscanBundleDefinition& d = gate_definitions().at(c.format);
    const GateImageSet& set = *layer_of(c).images;
    const bool off = c.layer == 3, perforation = c.layer >= 4;
    ASSERT_EQ(set.size(), off ? 1u : 10u);
    const int height = static_cast<int>(d.geometry.size(1));
    const int width = perforation ? formats[c.format].perforation_width : static_cast<int>(d.geometry.size(0));

    std::vector<cv::Point2d> reference;
    if (perforation) {
        const cv::Mat first = cv::imdecode(d.perforations[0].images->front(), cv::IMREAD_UNCHANGED);
        reference = hole_centres(first);
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(testing::Message() << d.id << " layer " << c.layer << " image " << i);
        expect_rgba_png_header(set[i]);
        const cv::Mat picture = cv::imdecode(set[i], cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(picture.empty());
        ASSERT_EQ(picture.type(), CV_8UC4);
        ASSERT_EQ(picture.cols, width);
        ASSERT_EQ(picture.rows, height);
        if (off) {
            EXPECT_EQ(cv::countNonZero(alpha_of(picture)), 0);
            cv::Mat white;
            cv::inRange(picture, cv::Scalar(255, 255, 255, 0), cv::Scalar(255, 255, 255, 0), white);
            EXPECT_EQ(cv::countNonZero(white), static_cast<int>(picture.total()));
        } else if (perforation) {
            check_perforations(picture, formats[c.format], reference);
        } else {
            check_gate_window(picture, d.geometry);
        }
    }
    // The variants of a set are different images of the same gate.
    EXPECT_EQ(distinct_images(set), set.size());
}

std::vector<LayerCase> all_layers() {
    std::vector<LayerCase> cases;
    for (std::size_t format = 0; format < 7; ++format) {
        for (std::size_t layer = 0; layer < 6; ++layer) {
            cases.push_back({format, layer});
        }
    }
    return cases;
}

std::string case_name(const testing::TestParamInfo<LayerCase>& info) {
    static const char* const layers[] = {"normal", "sharp", "rounded", "off", "perforations0", "perforations1"};
    // The id without its "film_gates_" prefix.
    return gate_definitions().at(info.param.format).id.substr(11) + "_" + layers[info.param.layer];
}

INSTANTIATE_TEST_SUITE_P(AllSets, GateImageSetTest, testing::ValuesIn(all_layers()), case_name);

}  // namespace
}  // namespace velotone
