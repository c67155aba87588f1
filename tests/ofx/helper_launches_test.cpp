/*
 * Runs ofx::run_lut_generator and ofx::run_profile_fetcher against shell scripts that stand in for
 * the helper applications, then compares what the scripts recorded with what was expected. The
 * fixture plants the scripts in a temporary bundle, and the script finds its output folder through
 * HELPER_RECORD, which it inherits from the test process. Both functions return a message, empty
 * when they have nothing to report. The checks read the record straight after the call, so they
 * rely on the helper having ended by the time the function returns.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "document/state_document.h"
#include "ofx/helper_launches.h"
#include "ofx/pipeline.h"
#include "processor/stream_input.h"
#include "support/temp_dir.h"
#include "user/user.h"

namespace velotone::testing {
namespace {

using Strings = std::vector<std::string>;

// Notes its arguments, its QT_SCALE_FACTOR and a copy of the preset it is
// given into the folder that HELPER_RECORD names.
constexpr const char* stand_in_helper = R"(#!/bin/sh
out="$HELPER_RECORD"
printf '%s\n' "$@" > "$out/arguments"
printf '%s\n' "${QT_SCALE_FACTOR-unset}" > "$out/scale"
while [ $# -gt 0 ]; do
  if [ "$1" = "--profile-state-file" ]; then cp "$2" "$out/preset"; fi
  shift
done
)";

// The newline that ends the last line adds no empty entry, so eleven recorded arguments give
// eleven strings. An argument that itself held a newline would be split in two.
Strings lines_of(const std::string& text) {
    Strings lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A bundle folder with stand-in helpers, a user container in a temporary
// folder, and the record folder the helpers write into.
class HelperLaunches : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is set before the User is constructed further down, so that its
        // container ends up in the temporary folder and not in the real data folder of whoever
        // runs the tests.
        setenv("XDG_DATA_HOME", root.file("data").c_str(), 1);
        setenv("HELPER_RECORD", record.path().c_str(), 1);
        // Both variables may be set in the shell that runs the tests. They are cleared because one
        // test expects QT_SCALE_FACTOR to be absent after a launch and another switches the test
        // mode on and off itself.
        unsetenv("QT_SCALE_FACTOR");
        unsetenv("VELOTONE_TEST_MODE_PROFILES");
        plant("LookBaker");
        plant("StockLoader");
        site = ofx::HelperSite{bundle, bundle + "/Contents/Resources/default.metallib",
                               std::make_shared<platform::User>("com.velotone.helper_test", 12)};
    }

    void plant(const std::string& name) {
        // The path follows the application bundle layout, with the executable named like the
        // application. The execute bit is set afterwards so that the script can be started as a
        // program.
        const std::string executable =
            root.write("Test.ofx.bundle/Contents/Resources/" + name + ".app/Contents/MacOS/" + name, stand_in_helper);
        ::chmod(executable.c_str(), 0755);
    }
    std::string application(const std::string& name) const { return bundle + "/Contents/Resources/" + name + ".app"; }
    // Dereferences site.user, so neither this nor presets_left() may be called once a test has set
    // the user to null.
    std::string preset_folder() const { return site.user->get_container_dir() + "/tmp/"; }
    Strings arguments() const { return lines_of(read_file(record.file("arguments"))); }
    bool launched() const { return std::filesystem::exists(record.file("arguments")); }
    std::size_t presets_left() const {
        // A preset folder that does not exist makes the iterator constructor report an error and
        // yield the end iterator, so the distance is 0 and the folder counts as empty instead of
        // throwing.
        std::error_code ignored;
        return std::size_t(std::distance(std::filesystem::directory_iterator(preset_folder(), ignored),
                                         std::filesystem::directory_iterator()));
    }

    TempDir root;
    TempDir record;
    // Initialised from root, so it has to stay declared after it: members are constructed in the
    // order of their declaration.
    const std::string bundle = root.file("Test.ofx.bundle");
    ofx::HelperSite site;
};

// Makes a preset writer that ignores the state and writes fixed text. The lambda holds its own
// copy of the text, since the reference may be gone by the time the writer is called; the default
// Error it returns stands for success.
ofx::PresetWriter writing(const std::string& document) {
    return [document](const State&, std::ostream& out, const std::shared_ptr<platform::User>&) {
        out << document;
        return Error();
    };
}

TEST_F(HelperLaunches, TheLutGeneratorGetsItsArgumentsAndAPresetOfItsOwn) {
    std::vector<std::string> presets;
    // Two launches follow each other directly, with different documents, so that a preset left
    // over or reused from the first would show in the second.
    for (const std::string document : {"{\"state\": 1}", "{\"state\": 2}"}) {
        EXPECT_EQ(ofx::run_lut_generator(site, State(), writing(document)), "");
        const Strings given = arguments();
        ASSERT_EQ(given.size(), 11u);
        // The preset's path is the one argument that cannot be known in advance. It is taken from
        // its place after --profile-state-file, index 9 of 11, put back into the expected list,
        // and its form is checked separately below.
        const std::string preset = given[9];
        EXPECT_EQ(given, (Strings{"-c", "com.velotone.helper_test", "--title", "Velotone LookBaker", "--gpu-lib-path",
                                  site.library_path, "--installation-path", bundle, "--profile-state-file", preset,
                                  "--scale-mode-off"}));
        EXPECT_TRUE(std::regex_match(preset, std::regex(preset_folder() + "com\\.velotone\\.helper_test_[0-9]+_"
                                                                          "[A-Za-z0-9]{6}\\.vtpreset")))
            << preset;
        // Compares the copy that the script made while it ran, because the preset itself is
        // already gone at this point.
        EXPECT_EQ(read_file(record.file("preset")), document);
        EXPECT_EQ(read_file(record.file("scale")), "1\n") << "the helper gets QT_SCALE_FACTOR";
        EXPECT_FALSE(std::filesystem::exists(preset)) << "removed when the helper has ended";
        presets.push_back(preset);
    }
    EXPECT_NE(presets[0], presets[1]) << "two exports within a second get two files";
    EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr) << "the host's environment is left alone";
}

TEST_F(HelperLaunches, ThePresetTheLutGeneratorGetsReadsBackToTheState) {
    site.user = std::make_shared<platform::User>("com.velotone.helper_test", 0);  // catalogues made on open
    State state;
    // The values differ from the defaults they are meant to replace, and -1.25 and 35 are exact in
    // binary floating point, so plain equality can be used after the trip through text.
    state.vignette_options.enabled = true;
    state.vignette_options.exposure.value = -1.25f;
    state.grain_options.amount.value = 35.0f;
    state.overscan.flip = true;
    ASSERT_EQ(ofx::run_lut_generator(site, state, ofx::write_preset), "");

    std::istringstream preset(read_file(record.file("preset")));
    State read;
    const auto spaces = std::make_shared<processor::video::StreamInputPlugin>();
    // Reading ends in an error because the state names no film stock, yet the fields checked below
    // must already have been filled in by then.
    const Error error = read_state_json(read, preset, site.user.get(), spaces);
    EXPECT_EQ(error.message(), "Film profile has not been found...") << "parsed; only the unchosen stock is missing";
    EXPECT_TRUE(read.vignette_options.enabled);
    EXPECT_EQ(read.vignette_options.exposure.value, -1.25f);
    EXPECT_EQ(read.grain_options.amount.value, 35.0f);
    EXPECT_TRUE(read.overscan.flip);
    EXPECT_EQ(read.film.profile.storage_dir_path, site.user->get_container_dir());
}

TEST_F(HelperLaunches, TheProfileFetcherGetsItsArguments) {
    const std::string label = "Velotone Monitor Marrowgate 7.5.1";
    const Strings always{"--container", "com.velotone.helper_test", "--title", label, "--scale-mode-off"};
    // The mask decides about --disable-print-media: 8195 is 0x2003, which lacks bit 0x40, so the
    // option is passed; with the bit added it is dropped. Test mode adds --published-mode
    // independently, and in front of the other option.
    const struct {
        bool test_mode;
        uint32_t tool_mask;
        Strings extra;
    } cases[] = {
        {false, 8195, {"--disable-print-media"}},
        {false, 8195 | 0x40, {}},
        {true, 8195, {"--published-mode", "--disable-print-media"}},
        {true, 0x40, {"--published-mode"}},
    };
    for (const auto& each : cases) {
        if (each.test_mode)
            setenv("VELOTONE_TEST_MODE_PROFILES", "", 1);
        else
            unsetenv("VELOTONE_TEST_MODE_PROFILES");
        // Atomic, so that the callback may count from whichever thread it is run on. The value is
        // read right after the call and must be exactly 1.
        std::atomic<int> ended = 0;
        EXPECT_EQ(ofx::run_profile_fetcher(site, label, each.tool_mask, [&] { ++ended; }), "");
        Strings expected = always;
        expected.insert(expected.end(), each.extra.begin(), each.extra.end());
        EXPECT_EQ(arguments(), expected) << each.tool_mask;
        EXPECT_EQ(ended.load(), 1);
        EXPECT_EQ(read_file(record.file("scale")), "1\n");
    }
}

TEST_F(HelperLaunches, AMissingHelperIsReportedAndNothingIsWritten) {
    std::filesystem::remove_all(bundle + "/Contents/Resources");
    // The application's path appears twice in the message, once as what was not found and once as
    // the installation path; the two helpers differ only in the name put in front.
    const auto not_found = [&](const char* who, const std::string& name) {
        return who + std::string("Velotone error: Application ") + application(name) +
               " not found \n\nVelotone installation path: " + application(name) + " \n\n";
    };
    EXPECT_EQ(ofx::run_lut_generator(site, State(), writing("{}")), not_found("LookBaker: ", "LookBaker"));
    EXPECT_EQ(ofx::run_profile_fetcher(site, "label", 8195, nullptr), not_found("Profile fetcher: ", "StockLoader"));
    EXPECT_EQ(presets_left(), 0u);
}

TEST_F(HelperLaunches, WithoutAUserOnlyTheLutGeneratorSaysSo) {
    site.user = nullptr;
    // The applications are still planted here, so the missing user is the sole reason for the
    // message. The fetcher, in contrast, returns an empty string, and the check below shows that
    // it started nothing either.
    EXPECT_EQ(ofx::run_lut_generator(site, State(), writing("{}")),
              "LookBaker: user container error \n\nVelotone installation path: " + application("LookBaker") + " \n\n");
    EXPECT_EQ(ofx::run_profile_fetcher(site, "label", 8195, nullptr), "");
    EXPECT_FALSE(launched());
}

// A preset that cannot be written whole is reported and nothing starts.
TEST_F(HelperLaunches, APresetThatCannotBeWrittenStartsNothing) {
    // Writes part of a document before it fails, so a half-written preset exists at that moment
    // and has to be removed again.
    const auto failing = [](const State&, std::ostream& out, const std::shared_ptr<platform::User>&) {
        out << "{\"st";
        return Error(400, "Velotone error: the document broke off");
    };
    EXPECT_EQ(ofx::run_lut_generator(site, State(), failing),
              "LookBaker: Velotone error: the document broke off \n\nVelotone installation path: " +
                  application("LookBaker") + " \n\n");
    EXPECT_FALSE(launched());
    EXPECT_EQ(presets_left(), 0u);

    // The preset folder is a file: it cannot be made.
    std::filesystem::remove_all(preset_folder());
    // A regular file now occupies the path of the preset folder, so creating the directory must
    // fail. The path is made relative because root.write takes paths below the root.
    root.write(std::filesystem::relative(site.user->get_container_dir() + "/tmp", root.path()).string(), "");
    const std::string message = ofx::run_lut_generator(site, State(), writing("{}"));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(message.rfind("LookBaker: Velotone error: Directory ", 0), 0u) << message;
    EXPECT_FALSE(launched());
}

TEST_F(HelperLaunches, AHelperThatCannotStartIsReportedAndItsPresetRemoved) {
    const std::string executable = bundle + "/Contents/Resources/LookBaker.app/Contents/MacOS/LookBaker";
    // The file is present and has its execute bit, but its content is no program, so the failure
    // comes after the preset has been written rather than from the check for a missing
    // application.
    root.write("Test.ofx.bundle/Contents/Resources/LookBaker.app/Contents/MacOS/LookBaker", "not a program");
    ::chmod(executable.c_str(), 0755);
    const std::string message = ofx::run_lut_generator(site, State(), writing("{}"));
    EXPECT_EQ(message.rfind("LookBaker: ", 0), 0u);
    EXPECT_NE(message.find("Velotone installation path: " + application("LookBaker")), std::string::npos) << message;
    EXPECT_EQ(presets_left(), 0u);
}

}  // namespace
}  // namespace velotone::testing
