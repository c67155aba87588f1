#include "image_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "gpu/image_header.h"
#include "platform/replace_file.h"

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

const char* encoder_extension(Format format) {
    switch (format) {
        case Format::Png:
            return ".png";
        case Format::Tiff:
            return ".tif";
        default:
            return ".exr";
    }
}

// OpenCV reads and writes OpenEXR only when this is set before its first
// use; some builds need it.
void enable_openexr() {
    static const bool enabled = setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0) == 0;
    (void)enabled;
}

Error io_error(const std::string& text) { return Error(1, text); }

// A file descriptor, closed when it goes, with the error of the call that
// made it.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd), number_(fd_ < 0 ? errno : 0) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }
    int error_number() const { return number_; }

private:
    int fd_;
    int number_;
};

// Why a path that is not a regular file cannot be read as a picture.
std::string not_a_file(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a named pipe (FIFO), not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device, not a file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

// A copy of the file's `size` bytes in a memory file of this process,
// sealed against any change, or why it cannot be made. The header check
// and the decoder read this one copy, whatever happens to the file
// meanwhile; the decoder reads it by name, as the image library decodes
// some formats (OpenEXR) from memory only through a temporary file.
Expected<int> sealed_copy(int fd, uint64_t size) {
    const int copy = memfd_create("velotone-render picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (copy < 0) return unexpected_error(io_error(std::strerror(errno)));
    const auto fail = [copy](const std::string& why) {
        ::close(copy);
        return unexpected_error(io_error(why));
    };
    for (off_t offset = 0; uint64_t(offset) < size;) {
        const ssize_t sent = sendfile(copy, fd, &offset, std::size_t(size - uint64_t(offset)));
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0) return fail(std::strerror(errno));
        if (sent == 0) return fail("it became shorter while it was read");
    }
    if (fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return fail(std::strerror(errno));
    return copy;
}

ImageBytesReader file_reader(int fd) {
    return [fd](uint64_t offset, std::size_t size, uint8_t* into) {
        std::size_t filled = 0;
        while (filled < size) {
            const ssize_t got = ::pread(fd, into + filled, size - filled, off_t(offset + filled));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            filled += std::size_t(got);
        }
        return true;
    };
}

std::string size_text(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// in.rgba = scale * (the decoded row's channels in RGBA order; grey and
// alpha as (grey, grey, grey, alpha)), one row at a time into the host
// picture (rows bottom up), so that the picture is held once as floats
// beside the decoded file.
void convert_rows(const cv::Mat& decoded, double scale, host::Image& image) {
    const int channels = decoded.channels();
    const int code = channels == 1 ? cv::COLOR_GRAY2RGBA : channels == 3 ? cv::COLOR_BGR2RGBA : cv::COLOR_BGRA2RGBA;
    cv::parallel_for_(cv::Range(0, decoded.rows), [&](const cv::Range& rows) {
        cv::Mat scaled;
        for (int y = rows.start; y < rows.end; ++y) {
            decoded.row(y).convertTo(scaled, CV_32F, scale);
            cv::Mat target(1, decoded.cols, CV_32FC4, image.pixel(0, image.height() - 1 - y));
            if (channels == 2) {
                const int from_to[] = {0, 0, 0, 1, 0, 2, 1, 3};
                cv::mixChannels(&scaled, 1, &target, 1, from_to, 4);
            } else {
                cv::cvtColor(scaled, target, code);
            }
        }
    });
}

}  // namespace

Expected<Picture> read_picture(const std::string& path, uint64_t largest_extent) {
    enable_openexr();
    const auto refuse = [&](const std::string& why) {
        return unexpected_error(io_error("cannot read '" + path + "': " + why));
    };
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0)
        return refuse(file.error_number() == ENOENT ? "no such file" : std::strerror(file.error_number()));
    struct stat info {};
    if (fstat(file.fd(), &info) != 0) return refuse(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refuse(not_a_file(info));
    const auto made = sealed_copy(file.fd(), uint64_t(info.st_size));
    if (!made) return refuse(made.error().message());
    const OpenFile copy(*made);
    const auto header = read_image_header(file_reader(copy.fd()), uint64_t(info.st_size));
    if (!header) return refuse(header.error().message());
    if (header->width == 0 || header->height == 0) return refuse("its header declares no pixels");
    if (header->width > largest_extent || header->height > largest_extent) {
        return refuse("its " + size_text(header->width, header->height) + " pixels are more than the " +
                      size_text(largest_extent, largest_extent) + " the compute device takes");
    }
    cv::Mat decoded;
    try {
        decoded = cv::imread("/proc/self/fd/" + std::to_string(copy.fd()), cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception& error) {
        return refuse(error.what());
    }
    if (decoded.empty()) return refuse("not a picture this program can decode");
    if (uint64_t(decoded.cols) != header->width || uint64_t(decoded.rows) != header->height)
        return refuse("it decodes to " + size_text(uint64_t(decoded.cols), uint64_t(decoded.rows)) +
                      " pixels where its header declares " + size_text(header->width, header->height));
    Picture picture;
    double scale = 1.0;
    switch (decoded.depth()) {
        case CV_8U:
            picture.depth = Depth::UInt8;
            scale = 1.0 / 255.0;
            break;
        case CV_16U:
            picture.depth = Depth::UInt16;
            scale = 1.0 / 65535.0;
            break;
        case CV_32F:
        case CV_64F:
            picture.depth = Depth::Float;
            break;
        default:
            return refuse("its pixel type is not 8-bit, 16-bit or float");
    }
    if (decoded.channels() > 4) return refuse("it has " + std::to_string(decoded.channels()) + " channels");
    picture.alpha = decoded.channels() == 2 || decoded.channels() == 4;
    // An alpha channel that the colour conversion adds to float rows is 1.
    try {
        picture.image = host::Image(decoded.cols, decoded.rows);
    } catch (const std::bad_alloc&) {
        return refuse("its " + size_text(header->width, header->height) + " pixels need more memory than is free");
    }
    convert_rows(decoded, scale, picture.image);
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
    const int channels = alpha ? 4 : 3;
    const int element = depth == Depth::UInt8 ? CV_8U : depth == Depth::UInt16 ? CV_16U : CV_32F;
    const double scale = depth == Depth::UInt8 ? 255.0 : depth == Depth::UInt16 ? 65535.0 : 1.0;
    std::vector<uchar> encoded;
    try {
        // stored = scale * (the picture's rows top down, in BGR(A) order),
        // one row at a time; integer depths saturate.
        cv::Mat stored(image.height(), image.width(), CV_MAKETYPE(element, channels));
        cv::parallel_for_(cv::Range(0, image.height()), [&](const cv::Range& rows) {
            cv::Mat ordered;
            for (int y = rows.start; y < rows.end; ++y) {
                const cv::Mat row(1, image.width(), CV_32FC4,
                                  const_cast<float*>(image.pixel(0, image.height() - 1 - y)));
                cv::cvtColor(row, ordered, alpha ? cv::COLOR_RGBA2BGRA : cv::COLOR_RGBA2BGR);
                cv::Mat target = stored.row(y);
                ordered.convertTo(target, element, scale);
            }
        });
        std::vector<int> parameters;
        if (format == Format::Exr) {
            parameters = {cv::IMWRITE_EXR_TYPE, cv::IMWRITE_EXR_TYPE_FLOAT};
        }
        if (!cv::imencode(encoder_extension(format), stored, encoded, parameters)) {
            return io_error("cannot write '" + path + "': the picture could not be encoded");
        }
    } catch (const cv::Exception& error) {
        return io_error("cannot write '" + path + "': " + error.what());
    }
    // A temporary file renamed into place: a write that fails leaves no
    // partial file and any earlier file as it was.
    if (const std::error_code error = platform::replace_file_contents(path, encoded)) {
        return io_error("cannot write '" + path + "': " + error.message());
    }
    return {};
}

}  // namespace velotone::render
