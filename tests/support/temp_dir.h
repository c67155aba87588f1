/*
 * TempDir makes a uniquely named folder, and file() and write() build paths inside it. Those paths
 * are plain strings, so they stop being valid files once the object is destroyed.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace velotone::testing {

// A fresh folder under the system temporary directory, removed with its
// contents when the object goes away.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velotone-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern has to be a mutable string.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    std::string write(const std::string& name, const std::string& contents) const {
        const std::string full = file(name);
        // Lets a name such as "a/b.txt" create its subfolder first.
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        // The temporary stream closes at the end of this statement, so the contents are flushed
        // before the path is returned.
        std::ofstream(full, std::ios::binary) << contents;
        return full;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace velotone::testing
