// Feeds arbitrary bytes as a document to the JSON loaders of every tool
// record (one archive per record, reading the text as a State reader does,
// as it would reach it under its key) and as a film damage profile list:
// every input must either load or fail with an exception, never crash.

#include <cstdint>
#include <sstream>
#include <string>

#include "states/json_archive.h"
#include "states/json_input.h"
#include "states/profile_list.h"
#include "states/state.h"
#include "support/temp_dir.h"

namespace {

template <class Record>
void load(const std::string& document, const char* key) {
    Record record;
    try {
        std::istringstream in(document);
        std::istringstream text = velotone::states::json_input(in);
        velotone::states::JsonInputArchive archive(text);
        archive(cereal::make_nvp(key, record));
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velotone::states;
    const std::string document(reinterpret_cast<const char*>(data), size);
    load<Input>(document, "input");
    load<FilmProfile>(document, "film");
    load<Expand>(document, "expand");
    load<Print>(document, "print_options");
    load<Grain>(document, "grain_options");
    load<Bloom>(document, "bloom_options");
    load<Halation>(document, "halation_options");
    load<Vignette>(document, "vignette_options");
    load<FilmBreath>(document, "film_breath");
    load<GateWeave>(document, "gate_weave");
    load<Output>(document, "output");
    load<Export>(document, "export_options");
    load<FilmCompression>(document, "film_compression");
    load<FilmDamage>(document, "film_damage");
    load<Overscan>(document, "overscan");

    static const velotone::testing::TempDir bundle;
    static const std::string list_path =
        profile_list_path(bundle.path().string(), FilmDamageProfileName, FilmDamageProfileGroup, profile_variants()[0]);
    bundle.write(list_path.substr(bundle.path().string().size() + 1), document);
    (void)load_profile_repository<FilmDamage>(bundle.path().string());
    return 0;
}
