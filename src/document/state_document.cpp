/*
 * Converts a State to a JSON document and back through one serialize hook that serves both
 * directions. Writing works on a resolved copy, while reading fills the caller's State in place,
 * then rebuilds the input space and resolves the references. Files are written from a text
 * completed in memory.
 */
#include "document/state_document.h"

#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/replace_file.h"
#include "states/json_archive.h"
#include "states/json_input.h"

namespace velotone {

using cereal::make_nvp;

// The State's JSON hook (found by argument-dependent lookup). The halation
// record is declared before bloom but written after it.
template <class Archive>
void serialize(Archive& archive, State& state, std::uint32_t version) {
    archive(make_nvp("enabled", state.enabled), make_nvp("input", state.input), make_nvp("film", state.film),
            make_nvp("expand", state.expand), make_nvp("print_options", state.print_options),
            make_nvp("grain_options", state.grain_options), make_nvp("bloom_options", state.bloom_options),
            make_nvp("halation_options", state.halation_options), make_nvp("vignette_options", state.vignette_options),
            make_nvp("film_breath", state.film_breath), make_nvp("gate_weave", state.gate_weave),
            make_nvp("output", state.output), make_nvp("export_options", state.export_options));
    // Later members sit behind version checks: a version 5 document has film_compression but
    // neither film_damage nor overscan. A further member needs a higher class version and a check
    // of its own, or older documents would fail to read.
    if (version >= 2) archive(make_nvp("film_compression", state.film_compression));
    if (version >= 6) archive(make_nvp("film_damage", state.film_damage));
    if (version >= 7) archive(make_nvp("overscan", state.overscan));
}

Error write_state_json(const State& state, std::ostream& out, const platform::User* user) {
    try {
        {
            // cereal's JSON archives finish the document when destroyed, so this scope must end
            // before the flush.
            states::JsonOutputArchive archive(out);
            // Resolving rewrites the references, hence the copy. The null list keeps the input
            // space as it is held.
            State resolved(state);
            resolve_profile_references(resolved, user, nullptr);
            archive(make_nvp("state", resolved));
        }
        out.flush();
    } catch (const std::exception& error) {
        return Error(400, error.what());
    }
    // Streams by default record a failure instead of throwing, so the state is tested after the
    // flush.
    if (!out) return Error(400, error_message_format("state document could not be written"));
    return {};
}

std::string state_text(const State& state) {
    std::ostringstream text;
    {
        // The archive must be gone before text.str(), or the closing of the document would be
        // missing. Exceptions are not caught here and reach the caller.
        states::JsonOutputArchive archive(text);
        archive(make_nvp("state", state));
    }
    return text.str();
}

Error read_state_json(State& state, std::istream& in, const platform::User* user, const ColorSpaceList& spaces) {
    if (!spaces) return Error(400, error_message_format("colour-space list is null"));
    try {
        {
            std::istringstream text = states::json_input(in);
            states::JsonInputArchive archive(text);
            archive(state);  // unnamed: the root's first member
        }
        // The space comes first because resolve_camera_profile chooses between catalogue and plain
        // id by the space's type, which has to be the list's.
        rebuild_input_space(state, *spaces);
        return resolve_profile_references(state, user, spaces);
    } catch (const std::exception& error) {
        return Error(400, error.what());
    }
}

Error write_state_file(const State& state, const std::string& path, const platform::User* user) {
    std::ostringstream text;
    // Returning here means replace_file is never reached with a partial text. A failed profile
    // resolution is not such an error.
    if (Error error = write_state_json(state, text, user)) return error;
    const std::string document = text.str();
    return platform::replace_file(path, std::vector<std::uint8_t>(document.begin(), document.end()));
}

}  // namespace velotone
