#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_reader.h"

namespace velotone {

template <typename Record>
Expected<Record> ProfileFile<Record>::load(const std::string& path, const std::vector<uint8_t>& key,
                                           const std::string& cache_folder, bool rebuild_cache) {
    Record record(path, cache_folder);
    if (Error error = platform::ProfileReader::load(record, key, rebuild_cache))
        return unexpected_error(std::move(error));
    return record;
}

template <typename Record>
Expected<Record> ProfileFile<Record>::open(const std::string& path) {
    return load(path, {});
}

template <typename Record>
Expected<Record> ProfileFile<Record>::parse(const std::string& text, const std::vector<uint8_t>& key,
                                            const std::string& path, const std::string& cache_folder) {
    Record record(path, cache_folder);
    const auto stamp = path.empty() ? std::nullopt : file_stamp(path);
    if (Error error = platform::ProfileReader::parse(record, text, key, stamp))
        return unexpected_error(std::move(error));
    return record;
}

template class ProfileFile<FilmProfileMeta>;
template class ProfileFile<CameraProfileMeta>;

}  // namespace velotone
