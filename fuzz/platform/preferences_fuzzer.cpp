// Feeds arbitrary bytes to the preferences reader as the content of a
// preferences file, then reads, sets and checks through the holder: every
// input must give a value or an error record, never a crash, and a failed
// set must leave the file as it was.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/preferences_file.h"
#include "support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const velotone::testing::TempDir dir;
    const std::string folder = dir.path().string();
    const std::string path = dir.file("preferences.json");
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

    const velotone::platform::PreferencesFile holder(path, folder, false);
    const auto value = holder.get_preference("key");
    const bool decodes = !holder.check_preferences();
    if (value.has_value() != decodes) std::abort();

    if (holder.set_preference(nlohmann::json::array({1, "two"}), "key")) {
        if (velotone::testing::read_file(path) != input) std::abort();
    } else if (holder.get_preference("key").value() != nlohmann::json::array({1, "two"})) {
        std::abort();
    }
    return 0;
}
