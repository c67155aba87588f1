#pragma once

// Writing an image set: PNG pictures as a list of records, each a 32-bit
// little-endian length and the PNG bytes, which the program reads back with
// velotone::resources::unpack_records.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace velotone::imagegen {

class ImagePack {
public:
    // Appends `picture` encoded as PNG.
    void add(const cv::Mat& picture);
    // Writes the pack to `path` through a temporary file, so that a failed
    // run leaves no partial output. False on failure.
    bool write(const std::string& path) const;

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace velotone::imagegen
