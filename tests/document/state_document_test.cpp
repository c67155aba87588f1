/*
 * Checks the JSON form of a State in both directions: the exact text that is written, what is read
 * back, and what remains after a failure. Most tests write a State with document_of, change the
 * text through edited, read it into another State and compare. Reading first loads the records and
 * then resolves the source space and the profiles, so a call without a user container ends in
 * error 400 although the values have arrived. Tests that need a clean result therefore use the
 * container fixture and add the film stock first. The file tests at the end cover replacing a
 * preset on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "document/state_document.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using nlohmann::ordered_json;
using testing::color_spaces;
using testing::read_file;

// Writing works without a user, unlike reading. The text is returned even if the write fails, but
// the test is then marked as failed.
std::string document_of(const State& state, const platform::User* user = nullptr) {
    std::ostringstream out;
    EXPECT_FALSE(write_state_json(state, out, user));
    return out.str();
}

// Passes the fixture's three-entry colour-space list each time. With the default null user the
// returned error is not a sign that the records were rejected.
Error read_document(State& state, const std::string& text, const platform::User* user = nullptr) {
    std::istringstream in(text);
    return read_state_json(state, in, user, color_spaces());
}

// The document text with the State object edited.
template <class Edit>
std::string edited(const std::string& text, Edit&& edit) {
    // ordered_json keeps the members in document order, where plain nlohmann::json would sort them
    // by key. Order matters because the reader takes the first root member as the State.
    ordered_json document = ordered_json::parse(text);
    edit(document["state"]);
    return document.dump(4);
}

// A State whose every saved record differs from the default one.
State every_tool_changed() {
    State s;
    s.enabled = false;
    // Has to be an entry of the list used for reading, since the reader replaces the space with
    // the list entry of the same id. A made-up space would not survive the round trip.
    s.input.space = color_spaces()->get(1);
    s.input.camera.exposure.compensation = 0.5f;
    s.input.wb.temperature.value = -40;
    s.input.developer.enabled = true;
    s.film.iso_index = 200;
    // Reading succeeds only if this stock is in the user's film catalogue, so the round-trip test
    // adds it beforehand.
    s.film.profile.id = "portra";
    s.expand.value.mode = 1;
    s.print_options.exposure = -0.25f;
    s.print_options.print_media.profile.id = "cineon:film-log";
    s.print_options.color_head.yellow.value = 12;
    s.grain_options.amount.value = 35;
    s.bloom_options.enabled = true;
    s.halation_options.hue.value = 20;
    s.vignette_options.position.coord = {0.25f, -0.5f};
    s.film_breath.period = 7;
    s.gate_weave.angle = 1.5f;
    s.output.false_colors.enabled = true;
    s.export_options.options.resolution = 0;
    s.film_compression.white_point.value = 110;
    s.film_damage.damage_types[1].name = "Fibres";
    s.overscan.flip = true;
    return s;
}

// Builds the expected text from the stored records instead of from the writer. A change to the
// indentation, the member order or a default value therefore shows up here.
TEST(StateDocument, DefaultStateIsTheRecordDocumentUnderState) {
    // The records' own document, one level deeper, after the State's version
    // and switch.
    std::istringstream records(read_file(VELOTONE_RECORDS_DATA "/default_records.json"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(records, line);) lines.push_back(line);
    ASSERT_EQ(lines.front(), "{");
    ASSERT_EQ(lines.back(), "}");
    std::string expected = "{\n    \"state\": {\n        \"cereal_class_version\": 7,\n        \"enabled\": true,";
    // Skips the first and last line, which are the outer braces, and puts four more spaces before
    // the others. A record that starts at column 4 in the data file thus starts at column 8 under
    // "state".
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) expected += "\n    " + lines[i];
    expected += "\n    }\n}";
    EXPECT_EQ(document_of(State()), expected);

    const ordered_json state = ordered_json::parse(expected)["state"];
    std::vector<std::string> keys;
    for (const auto& item : state.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"cereal_class_version", "enabled", "input", "film", "expand",
                                              "print_options", "grain_options", "bloom_options", "halation_options",
                                              "vignette_options", "film_breath", "gate_weave", "output",
                                              "export_options", "film_compression", "film_damage", "overscan"}));
}

class StateDocumentRoundTrip : public testing::ContainerTest {};

// Equality is judged by writing the State that was read and comparing the two texts, so a member
// missing from the document would go unnoticed. The loop below guards the other side: each record
// has to differ from its default, or a record that is never read back would still compare equal.
TEST_F(StateDocumentRoundTrip, WrittenStateReadsBackEqual) {
    add_film("portra", true);
    const State changed = every_tool_changed();
    const ordered_json changed_document = ordered_json::parse(document_of(changed, user()))["state"];
    const ordered_json default_document = ordered_json::parse(document_of(State(), user()))["state"];
    for (const auto& item : changed_document.items())
        if (item.key() != "cereal_class_version") {
            // The version is left out above because both documents carry the same one.
            EXPECT_NE(item.value(), default_document[item.key()]) << item.key();
        }

    struct Case {
        const char* name;
        State original;
        int read_code;  // the default State has no film profile id
    };
    // The default State ends in 602 because its empty film id can't be found. Its values are still
    // expected to match, since resolution runs after the records are read.
    const Case cases[] = {{"default", State(), 602}, {"every tool changed", changed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = document_of(c.original, user());
        State read;
        // A wrong name set in advance, so the last check of the loop passes only if reading
        // replaces it.
        read.input.space.name = "overwritten";
        EXPECT_EQ(read_document(read, written, user()).code(), c.read_code);
        EXPECT_EQ(document_of(read, user()), written);
        EXPECT_EQ(read.input.space.name, c.original.input.space.name);
    }
    // The State given to the writer held just the id "portra". The flag and the folder in the
    // document come from resolving the profile while writing.
    EXPECT_TRUE(changed_document["film"]["profile"]["is_exist"]);
    EXPECT_EQ(changed_document["film"]["profile"]["storage_dir_path"], container());
}

// The State that documents are written from, and the State they are read
// into, differ in the three members of the version-gated tail.
State document_source() {
    // Each value differs from its default: enabled is true there, the damage period 1 and flip
    // false. A member that was skipped in reading can thus be told from one that was read.
    State s;
    s.enabled = false;
    s.film_compression.enabled = true;
    s.film_damage.period = 9;
    s.overscan.flip = true;
    return s;
}

// The text holds all three tail members in every case, so the version number alone decides.
// Compression is read from version 2, overscan from 7, and damage is skipped at 2 but read at 6.
// Version 9, newer than the 7 that is written, is read like 7.
TEST(StateDocument, VersionDecidesWhichTailMembersAreRead) {
    struct Case {
        int version;
        bool compression_read, damage_read, overscan_read;
    };
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, false}, {2, true, false, false},
        {6, true, true, false},   {7, true, true, true},    {9, true, true, true},
    };
    const std::string written = document_of(document_source());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string text = edited(written, [&](ordered_json& state) {
            state["cereal_class_version"] = c.version;
            // A member the reader doesn't know must be passed over without an error.
            state["future_tool"] = {{"enabled", true}};
        });
        State read;
        // This message comes from the profile step, which shows that all the records were accepted
        // before it.
        EXPECT_EQ(read_document(read, text).message(), "Velotone error: user container is null");
        EXPECT_FALSE(read.enabled);
        EXPECT_EQ(read.film_compression.enabled, c.compression_read);
        EXPECT_EQ(read.film_damage.period, c.damage_read ? 9 : 1);
        EXPECT_EQ(read.overscan.flip, c.overscan_read);
    }
}

TEST(StateDocument, FirstRootMemberIsTheStateWhateverItsName) {
    ordered_json document = ordered_json::parse(document_of(document_source()));
    // A braced list of pairs that start with a string becomes a JSON object. "preset" comes first
    // and holds the State; the empty "state" after it would fail for lack of a version if the
    // reader searched by name.
    const std::string renamed = ordered_json{{"preset", document["state"]}, {"state", ordered_json::object()}}.dump();
    State read;
    EXPECT_EQ(read_document(read, renamed).code(), 400);  // no user container to resolve with
    EXPECT_FALSE(read.enabled);
    EXPECT_TRUE(read.overscan.flip);
}

// Only the id in the document counts. Name, type and expandable come from the list, and the match
// is case-sensitive: "REC_2020_G22" gets the default entry, as an unknown id does.
TEST(StateDocument, SourceSpaceIsTheListEntryOfItsId) {
    struct Case {
        const char* id;
        const char* name;
        int type;
        bool expandable;
    };
    const Case cases[] = {
        {"rec_2020_g22", "Rec.2020", 0, true},
        {"camera", "Choose Camera", StreamSpace::camera_type, true},
        {"no_such_space", "Rec.709", 0, false},  // the list's default entry
        {"REC_2020_G22", "Rec.709", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string text = edited(document_of(State()), [&](ordered_json& state) {
            state["input"]["space.id"] = c.id;
            state["input"]["space.name"] = "from the document";
            state["input"]["space.type"] = 7;
            // The opposite of the expected flag, so a value taken from the document fails the
            // check.
            state["input"]["space.expandable"] = !c.expandable;
        });
        State read;
        // The result is ignored: without a user the call ends in an error, but the space has been
        // replaced by then.
        read_document(read, text);
        EXPECT_EQ(read.input.space.name, c.name);
        EXPECT_EQ(read.input.space.type, c.type);
        EXPECT_EQ(read.input.space.expandable, c.expandable);
    }
}

// Exceptions from the archive must come back as error 400 with their own text. The messages are
// compared in full, so a change in the JSON library or its assertion setup can break this test
// without a change in the reader.
TEST(StateDocument, BrokenDocumentsGiveTheArchiveError) {
    const std::string valid = document_of(State());
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Each case fails at "enabled" or earlier. As that is the first member after the version, no
    // value has been stored yet and the State can be expected to stay as it was.
    const Case cases[] = {
        {"empty", "", "rapidjson internal assertion failure: IsObject()"},
        {"cut short", valid.substr(0, valid.size() / 2), "rapidjson internal assertion failure: IsObject()"},
        {"not JSON", "state = 1", "rapidjson internal assertion failure: IsObject()"},
        {"deeply nested", std::string(100000, '['), "rapidjson internal assertion failure: IsObject()"},
        {"number root", "7", "rapidjson internal assertion failure: IsObject()"},
        {"state not an object", R"({"state": 7})", "rapidjson internal assertion failure: IsObject()"},
        {"empty root", "{}", "No more objects in input"},
        {"no version", R"({"state": {"enabled": false}})",
         "JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        {"negative version", R"({"state": {"cereal_class_version": -7, "enabled": false}})",
         "rapidjson internal assertion failure: data_.f.flags & kUintFlag"},
        {"text version", R"({"state": {"cereal_class_version": "7", "enabled": false}})",
         "rapidjson internal assertion failure: data_.f.flags & kUintFlag"},
        {"missing member", edited(valid, [](ordered_json& state) { state.erase("enabled"); }),
         "JSON Parsing failed - provided NVP (enabled) not found"},
        {"wrong type", edited(valid, [](ordered_json& state) { state["enabled"] = 0; }),
         "rapidjson internal assertion failure: IsBool()"},
    };
    const std::string target = document_of(document_source());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from non-default values, because a partly applied default document would not show
        // on a default State.
        State read = document_source();
        const Error error = read_document(read, c.text);
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(document_of(read), target);
    }
}

// There is no rollback. Overscan is the last record, so everything before it has replaced the old
// values: enabled goes from false to true and the period from 9 to 1, while flip keeps its old
// true. A caller that needs all or nothing has to read into a separate State.
TEST(StateDocument, FailureAfterSomeRecordsKeepsWhatWasRead) {
    const std::string text = edited(document_of(State()), [](ordered_json& state) { state.erase("overscan"); });
    State read = document_source();
    EXPECT_EQ(read_document(read, text).message(), "JSON Parsing failed - provided NVP (overscan) not found");
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.film_damage.period, 1);
    EXPECT_TRUE(read.overscan.flip);
}

// The document would set enabled to true, so the false at the end shows that the list is checked
// before any record is read. The user is null as well, but the list's error is the one reported.
TEST(StateDocument, ReadingWithoutColourSpaceListReadsNothing) {
    State read = document_source();
    std::istringstream in(document_of(State()));
    const Error error = read_state_json(read, in, nullptr, nullptr);
    EXPECT_EQ(error.code(), 400);
    EXPECT_EQ(error.message(), "Velotone error: colour-space list is null");
    EXPECT_FALSE(read.enabled);
}

TEST(StateDocument, StreamFailureIsReported) {
    // A stream without a buffer has badbit set from the start, so all output to it fails.
    std::ostream broken(nullptr);
    const Error error = write_state_json(State(), broken, nullptr);
    EXPECT_EQ(error.code(), 400);
    EXPECT_EQ(error.message(), "Velotone error: state document could not be written");
}

TEST(StateDocument, FileIsReplacedOnlyByAWholeDocument) {
    const testing::TempDir dir;
    const std::string path = dir.write("preset.vtpreset", "an older preset");
    // The path already holds other text, so this covers replacing an existing file and not just
    // creating one.
    ASSERT_FALSE(write_state_file(document_source(), path, nullptr));
    EXPECT_EQ(read_file(path), document_of(document_source()));

    // The parent folder doesn't exist. The call has to fail without creating it.
    const Error error = write_state_file(State(), dir.file("missing/preset.vtpreset"), nullptr);
    EXPECT_EQ(error.code(), 602);
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // A folder in the way: the rename fails and no temporary file is left.
    std::filesystem::create_directory(dir.file("taken"));
    EXPECT_EQ(write_state_file(State(), dir.file("taken"), nullptr).code(), 602);
    // Two entries are left, preset.vtpreset and the folder "taken". A third would be a temporary
    // file left behind by one of the failed writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace velotone
