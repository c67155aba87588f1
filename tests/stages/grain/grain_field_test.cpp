// The grain field of the film grain generator: a generated, clustered,
// multi-scale random field without periodic structure or seams.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

#include "stages/grain/film_grain_kernel.h"
#include "stages/optics/effect_pictures.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;

constexpr std::size_t N = 512;

Image generate(const GpuQueue& queue, const FilmGrainOptions& options, std::size_t size = N) {
    auto source = testing::blank(queue, 1, 1);
    auto field = testing::blank(queue, size, size);
    FilmGrainGenerator(queue, options, source, field, true, testing::kernel_library()).process();
    return testing::download(field);
}

FilmGrainOptions defaults() { return grain::derive_options(states::Grain{}); }

// The periodogram |F(channel c)|^2 of a square field, as N x N doubles.
cv::Mat power_spectrum(const Image& field, int c) {
    cv::Mat plane(int(field.height), int(field.width), CV_32F);
    for (std::size_t y = 0; y < field.height; ++y)
        for (std::size_t x = 0; x < field.width; ++x) plane.at<float>(int(y), int(x)) = field.at(x, y, c);
    cv::Mat spectrum;
    cv::dft(plane, spectrum, cv::DFT_COMPLEX_OUTPUT);
    cv::Mat parts[2];
    cv::split(spectrum, parts);
    cv::Mat power;
    cv::magnitude(parts[0], parts[1], power);
    power.convertTo(power, CV_64F);
    return power.mul(power);
}

// Distance of frequency bin (i, j) from zero, in bins.
double radius(int i, int j, int n) {
    const int u = i <= n / 2 ? i : i - n, v = j <= n / 2 ? j : j - n;
    return std::sqrt(double(u * u + v * v));
}

// The power-weighted mean radius of the spectrum: lower means larger grain.
double centroid(const cv::Mat& power) {
    double weighted = 0.0, total = 0.0;
    for (int i = 0; i < power.rows; ++i)
        for (int j = 0; j < power.cols; ++j) {
            if (i == 0 && j == 0) continue;
            weighted += radius(i, j, power.rows) * power.at<double>(i, j);
            total += power.at<double>(i, j);
        }
    return weighted / total;
}

TEST(GrainField, HasZeroMeanAndUnitDeviationInEveryLayer) {
    GpuQueue queue;
    const Image field = generate(queue, defaults());
    for (int c = 0; c < 3; ++c) {
        const testing::Moments m = testing::moments(field, c);
        EXPECT_NEAR(m.mean, 0.0, 0.05) << c;
        EXPECT_NEAR(m.deviation, 1.0, 0.15) << c;
    }
}

// A tiled or periodic field puts isolated peaks into its spectrum. Averaged
// over four frames, every bin of a random field stays within a few times
// the mean of its neighbourhood (a Gamma(4) variable: above 8 times once in
// about 10^5 spectra); a period would exceed it by orders of magnitude.
TEST(GrainField, SpectrumHasNoPeriodicPeaks) {
    GpuQueue queue;
    cv::Mat average = cv::Mat::zeros(int(N), int(N), CV_64F);
    for (int frame = 0; frame < 4; ++frame) average += power_spectrum(generate(queue, defaults()), frame % 3);
    const int n = int(N), reach = 4;
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == 0 && j == 0) continue;
            double sum = 0.0;
            int count = 0;
            for (int di = -reach; di <= reach; ++di)
                for (int dj = -reach; dj <= reach; ++dj) {
                    const int a = (i + di + n) % n, b = (j + dj + n) % n;
                    if ((di == 0 && dj == 0) || (a == 0 && b == 0)) continue;
                    sum += average.at<double>(a, b);
                    ++count;
                }
            worst = std::max(worst, average.at<double>(i, j) / (sum / count));
        }
    EXPECT_LT(worst, 8.0);
}

// Clumps: a low-frequency bin holds several times the power of a
// high-frequency one (white noise: the same power in every bin).
TEST(GrainField, IsClusteredNotWhite) {
    GpuQueue queue;
    const cv::Mat power = power_spectrum(generate(queue, defaults()), 0);
    double low = 0.0, high = 0.0;
    int low_bins = 0, high_bins = 0;
    for (int i = 0; i < power.rows; ++i)
        for (int j = 0; j < power.cols; ++j) {
            const double r = radius(i, j, power.rows);
            if (r > 0 && r < N / 8.0) low += power.at<double>(i, j), ++low_bins;
            if (r > 3 * N / 8.0) high += power.at<double>(i, j), ++high_bins;
        }
    EXPECT_GT((low / low_bins) / (high / high_bins), 4.0);
}

TEST(GrainField, GrainSizeFollowsScaleAndClusterSize) {
    GpuQueue queue;
    FilmGrainOptions fine = defaults(), coarse = defaults();
    fine.scale = 0.5f;
    coarse.scale = 1.4f;
    EXPECT_GT(centroid(power_spectrum(generate(queue, fine), 0)),
              1.5 * centroid(power_spectrum(generate(queue, coarse), 0)));
    FilmGrainOptions tight = defaults(), loose = defaults();
    tight.cluster_size = 1.2f;
    loose.cluster_size = 3.0f;
    EXPECT_GT(centroid(power_spectrum(generate(queue, tight), 0)),
              1.2 * centroid(power_spectrum(generate(queue, loose), 0)));
}

// Rows are computed in bands on many threads: the difference between
// neighbouring rows (and columns) is the same everywhere, so no band edge
// shows.
TEST(GrainField, HasNoSeams) {
    GpuQueue queue;
    const Image field = generate(queue, defaults());
    std::vector<double> rows(N - 1, 0.0), cols(N - 1, 0.0);
    for (std::size_t y = 0; y + 1 < N; ++y)
        for (std::size_t x = 0; x + 1 < N; ++x)
            for (int c = 0; c < 3; ++c) {
                const float v = field.at(x, y, c);
                rows[y] += std::pow(field.at(x, y + 1, c) - v, 2.0);
                cols[x] += std::pow(field.at(x + 1, y, c) - v, 2.0);
            }
    for (const auto* line : {&rows, &cols}) {
        double mean = 0.0;
        for (double v : *line) mean += v;
        mean /= double(line->size());
        for (std::size_t i = 0; i < line->size(); ++i) {
            EXPECT_GT((*line)[i], 0.6 * mean) << i;
            EXPECT_LT((*line)[i], 1.4 * mean) << i;
        }
    }
}

// The colour argument is a colour amount: every two layers correlate by
// 1 - colour, and the coloured switch off gives grey grain whatever it holds.
TEST(GrainField, LayersAreCorrelatedByTheColourArgument) {
    struct Case {
        float color;
        int32_t coloured;
        double correlation;
    };
    const Case cases[] = {{0.0f, 1, 1.0}, {0.25f, 1, 0.75}, {0.5f, 1, 0.5}, {1.0f, 1, 0.0}, {1.0f, 0, 1.0}};
    GpuQueue queue;
    for (const Case& c : cases) {
        FilmGrainOptions options = defaults();
        options.color = c.color;
        options.int_b = c.coloured;
        const Image field = generate(queue, options, 256);
        EXPECT_NEAR(testing::correlation(field, 0, field, 1), c.correlation, 0.06) << c.color << " " << c.coloured;
        EXPECT_NEAR(testing::correlation(field, 1, field, 2), c.correlation, 0.06) << c.color << " " << c.coloured;
    }
}

TEST(GrainField, EveryRunDrawsANewField) {
    GpuQueue queue;
    const Image first = generate(queue, defaults(), 256), second = generate(queue, defaults(), 256);
    EXPECT_LT(std::fabs(testing::correlation(first, 0, second, 0)), 0.1);
}

}  // namespace
}  // namespace velotone
