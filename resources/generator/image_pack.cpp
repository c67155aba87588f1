/*
 * Gathers the encoded pictures in one memory buffer in the order they are added, then writes it
 * out whole; a pack with nothing added gives an empty file.
 */
#include "image_pack.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

namespace velotone::imagegen {

void ImagePack::add(const cv::Mat& picture) {
    // zlib's default level: the pictures are mostly flat, and the higher
    // levels take several times as long for a few per cent.
    std::vector<unsigned char> png;
    const std::vector<int> options{cv::IMWRITE_PNG_STRATEGY, cv::IMWRITE_PNG_STRATEGY_DEFAULT,
                                   cv::IMWRITE_PNG_COMPRESSION, 6};
    if (!cv::imencode(".png", picture, png, options)) {
        throw std::runtime_error("PNG encoding failed");
    }
    const auto length = static_cast<uint32_t>(png.size());
    // Lowest byte first, whatever the machine's own byte order: a length of 300 is stored as 44,
    // 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<unsigned char>(length >> shift));
    }
    bytes_.insert(bytes_.end(), png.begin(), png.end());
}

bool ImagePack::write(const std::string& path) const {
    // Sits beside the target because a rename cannot move a file between file systems.
    const std::string temporary = path + ".tmp";
    {
        // The stream lives only in this block, so the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace velotone::imagegen
