#include "image_io.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace velotone::render {

namespace {

enum class Format { Png, Tiff, Exr, Unknown };

Format format_of(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".png") return Format::Png;
    if (extension == ".tif" || extension == ".tiff") return Format::Tiff;
    if (extension == ".exr") return Format::Exr;
    return Format::Unknown;
}

// OpenCV reads and writes OpenEXR only when this is set before its first
// use; some builds need it.
void enable_openexr() {
    static const bool enabled = setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0) == 0;
    (void)enabled;
}

Error io_error(const std::string& text) { return Error(1, text); }

// Rows of `mat` are top down, rows of the host image bottom up.
void copy_rows(const cv::Mat& top_down, host::Image& image) {
    for (int y = 0; y < image.height(); ++y) {
        const float* row = top_down.ptr<float>(image.height() - 1 - y);
        std::copy(row, row + size_t(image.width()) * 4, image.pixel(0, y));
    }
}

}  // namespace

Expected<Picture> read_picture(const std::string& path) {
    enable_openexr();
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return unexpected_error(io_error("cannot read '" + path + "': no such file"));
    }
    cv::Mat decoded;
    try {
        decoded = cv::imread(path, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& error) {
        return unexpected_error(io_error("cannot read '" + path + "': " + error.what()));
    }
    if (decoded.empty()) {
        return unexpected_error(io_error("cannot read '" + path + "': not a picture this program can decode"));
    }
    Picture picture;
    double scale = 1.0;
    switch (decoded.depth()) {
        case CV_8U: picture.depth = Depth::UInt8; scale = 1.0 / 255.0; break;
        case CV_16U: picture.depth = Depth::UInt16; scale = 1.0 / 65535.0; break;
        case CV_32F: picture.depth = Depth::Float; break;
        case CV_64F: picture.depth = Depth::Float; decoded.convertTo(decoded, CV_32F); break;
        default:
            return unexpected_error(io_error("cannot read '" + path + "': its pixel type is not 8-bit, 16-bit or float"));
    }
    cv::Mat rgba;
    switch (decoded.channels()) {
        case 1: cv::cvtColor(decoded, rgba, cv::COLOR_GRAY2RGBA); break;
        case 3: cv::cvtColor(decoded, rgba, cv::COLOR_BGR2RGBA); break;
        case 4: cv::cvtColor(decoded, rgba, cv::COLOR_BGRA2RGBA); picture.alpha = true; break;
        default:
            return unexpected_error(io_error("cannot read '" + path + "': it has " +
                                             std::to_string(decoded.channels()) + " channels"));
    }
    // An alpha channel that cvtColor adds holds the depth's maximum, which
    // the scale turns into 1.
    cv::Mat floats;
    rgba.convertTo(floats, CV_32FC4, scale);
    picture.image = host::Image(floats.cols, floats.rows);
    copy_rows(floats, picture.image);
    return picture;
}

Error check_output_format(const std::string& path) {
    if (format_of(path) == Format::Unknown) {
        return io_error("cannot write '" + path + "': use a .png, .tif, .tiff or .exr file name");
    }
    return {};
}

Error write_picture(const std::string& path, const host::Image& image, Depth depth, bool alpha) {
    enable_openexr();
    if (Error error = check_output_format(path)) {
        return error;
    }
    const Format format = format_of(path);
    if (format == Format::Exr) {
        depth = Depth::Float;
    } else if (format == Format::Png && depth == Depth::Float) {
        depth = Depth::UInt16;
    }
    cv::Mat top_down(image.height(), image.width(), CV_32FC4);
    for (int y = 0; y < image.height(); ++y) {
        const float* row = image.pixel(0, image.height() - 1 - y);
        std::copy(row, row + size_t(image.width()) * 4, top_down.ptr<float>(y));
    }
    cv::Mat ordered;
    cv::cvtColor(top_down, ordered, alpha ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGBA2BGR);
    cv::Mat stored;
    std::vector<int> parameters;
    switch (depth) {
        case Depth::UInt8: ordered.convertTo(stored, CV_8U, 255.0); break;
        case Depth::UInt16: ordered.convertTo(stored, CV_16U, 65535.0); break;
        case Depth::Float:
            stored = ordered;
            if (format == Format::Exr) {
                parameters = {cv::IMWRITE_EXR_TYPE, cv::IMWRITE_EXR_TYPE_FLOAT};
            }
            break;
    }
    try {
        if (!cv::imwrite(path, stored, parameters)) {
            return io_error("cannot write '" + path + "'");
        }
    } catch (const cv::Exception& error) {
        return io_error("cannot write '" + path + "': " + error.what());
    }
    return {};
}

}  // namespace velotone::render
