// The input tool's camera selection over the user's camera catalogue, on an
// identity whose input page has the vendor, model and profile choices.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "camera/fixtures.h"
#include "camera/profile_storage.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/input_context.h"
#include "sql/connection.h"
#include "states/host_settings.h"
#include "support/lock_holder.h"
#include "user/user.h"

namespace velotone::testing {
namespace {

namespace camera = platform::camera;
using Strings = std::vector<std::string>;

// Camera input offered while the object lives (the load step turns it off
// for the recognised host).
struct CameraInput {
    // The switch is process-wide and the load step clears it, so each test makes one instance
    // before this object. Built in the other order, the load step would turn camera input off
    // again underneath it.
    CameraInput() { HostSettings::set_camera_input_enabled(true); }
    // Sets the switch to false instead of restoring an earlier value, so two of these objects must
    // not overlap: the first to go would end the offer for both.
    ~CameraInput() { HostSettings::set_camera_input_enabled(false); }
};

// The caption is derived from the id, so an expected option list tells which model is shown:
// model("alexa", "arri") is listed as "caption alexa".
camera::Model model(const std::string& id, const std::string& vendor) {
    camera::Model made = camera::fixtures::model(id, vendor);
    made.caption = "caption " + id;
    return made;
}

// Two vendors share a caption; vendor "arri" has two models, the first
// with two profiles.
void fill_catalogue(const std::string& container_dir) {
    // Writes straight into the container folder that the instances' user reads, so the folder must
    // come from that user. The instances made afterwards then find these entries.
    camera::ProfileStorage writer(container_dir, false);
    camera::Catalogue catalogue;
    camera::Vendor shared = camera::fixtures::vendor("bmd", "Blackmagic");
    shared.caption = "Vendor Shared";
    camera::Vendor twin = camera::fixtures::vendor("canon", "Canon");
    twin.caption = "Vendor Shared";
    catalogue.camera_vendors = {camera::fixtures::vendor("arri", "Arri"), shared, twin};
    catalogue.camera_models = {model("alexa", "arri"), model("amira", "arri"), model("pocket", "bmd"),
                               model("c300", "canon")};
    catalogue.camera_formats = {camera::fixtures::format("f1", "arri"), camera::fixtures::format("f2", "arri"),
                                camera::fixtures::format("f3", "arri"), camera::fixtures::format("f4", "bmd"),
                                camera::fixtures::format("f5", "canon")};
    // A true result is a failure. ASSERT returns from this function alone, so after a failed
    // import the calling test runs on over an incomplete catalogue and its later checks fail as
    // well.
    ASSERT_FALSE(writer.import_catalogue(catalogue));
    for (const camera::Profile& profile : {camera::fixtures::profile("logc", "arri", "alexa", "f1", true),
                                           camera::fixtures::profile("logc4", "arri", "alexa", "f2", true),
                                           camera::fixtures::profile("amira_log", "arri", "amira", "f3", true),
                                           camera::fixtures::profile("film_gen5", "bmd", "pocket", "f4", true),
                                           camera::fixtures::profile("clog", "canon", "c300", "f5", true)}) {
        ASSERT_FALSE(writer.update_profile(profile));
    }
}

// A snapshot of the three linked choices as the user sees them, together with the ids behind them.
// Comparing it whole catches a step that sets the right vendor but leaves a stale model list,
// index or id. Whether the vendor choice is enabled is not part of it, so the tests check that
// separately.
struct Selection {
    Strings vendors, models, profiles;  // the options shown
    int vendor = 0, model = 0, profile = 0;
    bool model_enabled = false, profile_enabled = false;
    std::string vendor_id, model_id, profile_id;  // the stored ids
    // Compares every member in turn, so a field added to the struct joins each comparison without
    // further code; the printing operator has to be extended by hand.
    bool operator==(const Selection&) const = default;
};

// Lets googletest print a failed comparison as text. The options come first, each followed by a
// bar, then the three indexes, the two enabled flags and the ids: vendor 1, model 1, profile 1 of
// "arri" ends in " 111 11 arri/alexa/logc".
std::ostream& operator<<(std::ostream& out, const Selection& s) {
    const auto list = [&](const Strings& texts) {
        for (const std::string& text : texts) out << text << "|";
    };
    list(s.vendors), list(s.models), list(s.profiles);
    return out << " " << s.vendor << s.model << s.profile << " " << s.model_enabled << s.profile_enabled << " "
               << s.vendor_id << "/" << s.model_id << "/" << s.profile_id;
}

// Options and enabled flags are read from the parameter, the chosen index and the ids from its
// value. std::get throws when a value has another type, so the choices must hold an int and the id
// parameters a string.
Selection selection_of(host::Instance& instance) {
    Selection s;
    s.vendors = instance.param("inputVendor")->options;
    s.models = instance.param("inputModel")->options;
    s.profiles = instance.param("inputFormat")->options;
    s.vendor = std::get<int>(*instance.value("inputVendor"));
    s.model = std::get<int>(*instance.value("inputModel"));
    s.profile = std::get<int>(*instance.value("inputFormat"));
    s.model_enabled = instance.param("inputModel")->enabled;
    s.profile_enabled = instance.param("inputFormat")->enabled;
    s.vendor_id = std::get<std::string>(*instance.value("inputVendorId"));
    s.model_id = std::get<std::string>(*instance.value("inputModelId"));
    s.profile_id = std::get<std::string>(*instance.value("inputFormatId"));
    return s;
}

// The vendor options while a vendor is chosen. Entry 0 then reads "Deselect"; with no vendor
// chosen the same entry reads "Select...", so the expected lists differ in their first text
// although the vendors are the same.
const Strings vendors_listed{"Deselect", "Vendor Arri", "Vendor Shared", "Vendor Shared"};

TEST(CameraSelection, FollowsTheUsersChoicesOverTheCatalogue) {
    ContextPlugin plugin;
    // This instance exists to run the load step before camera input is switched on below; it takes
    // no further part in the test.
    auto before = plugin.instance();
    ASSERT_TRUE(before);
    const CameraInput camera_input;
    // Made before the catalogue is filled, so it shows the state in which the download button is
    // offered. The filled catalogue is then checked on a new instance.
    auto empty = plugin.instance();
    ASSERT_TRUE(empty);
    ASSERT_FALSE(empty->set_value("inputSource", std::string("camera")));
    EXPECT_FALSE(empty->param("cameraDownloadButton")->secret) << "offered while the catalogue is empty";
    fill_catalogue(context_of<ofx::InputContext>(*empty).get_user()->get_container_dir());

    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("inputSource", std::string("camera")));
    EXPECT_TRUE(instance->param("cameraDownloadButton")->secret);
    EXPECT_TRUE(instance->param("inputVendor")->enabled);
    // With no vendor chosen the vendors are already listed, while model and profile hold just
    // their placeholder and are disabled, and all three ids are empty. Deselecting the vendor at
    // the end of the steps must lead back to exactly this.
    const Selection expected{{"Select...", "Vendor Arri", "Vendor Shared", "Vendor Shared"},
                             {"Select..."},
                             {"Select..."},
                             0,
                             0,
                             0,
                             false,
                             false,
                             "",
                             "",
                             ""};
    EXPECT_EQ(selection_of(*instance), expected);

    // Each step starts from what the one before it left, so the rows cannot be reordered: option 2
    // of "inputFormat" is logc4 because the first row has chosen arri and with it alexa.
    const struct {
        const char* choice;
        int option;
        Selection after;
    } steps[] = {
        // A vendor takes its first model and that model's first profile.
        {"inputVendor",
         1,
         {vendors_listed,
          {"Deselect", "caption alexa", "caption amira"},
          {"Deselect", "caption logc", "caption logc4"},
          1,
          1,
          1,
          true,
          true,
          "arri",
          "alexa",
          "logc"}},
        {"inputFormat",
         2,
         {vendors_listed,
          {"Deselect", "caption alexa", "caption amira"},
          {"Deselect", "caption logc", "caption logc4"},
          1,
          1,
          2,
          true,
          true,
          "arri",
          "alexa",
          "logc4"}},
        // A model takes its first profile.
        {"inputModel",
         2,
         {vendors_listed,
          {"Deselect", "caption alexa", "caption amira"},
          {"Deselect", "caption amira_log"},
          1,
          2,
          1,
          true,
          true,
          "arri",
          "amira",
          "amira_log"}},
        // The second of two vendors of one caption maps back to the first.
        {"inputVendor",
         3,
         {vendors_listed,
          {"Deselect", "caption pocket"},
          {"Deselect", "caption film_gen5"},
          2,
          1,
          1,
          true,
          true,
          "bmd",
          "pocket",
          "film_gen5"}},
        {"inputVendor",
         0,
         {{"Select...", "Vendor Arri", "Vendor Shared", "Vendor Shared"},
          {"Select..."},
          {"Select..."},
          0,
          0,
          0,
          false,
          false,
          "",
          "",
          ""}},
    };
    for (const auto& step : steps) {
        // Names the step in a failure, for example "inputModel 2", since every row fails at the
        // same line.
        SCOPED_TRACE(std::string(step.choice) + " " + std::to_string(step.option));
        ASSERT_FALSE(instance->set_value(step.choice, step.option));
        // Checks the whole selection right after the edit and without a render, so the edit itself
        // has to refill the lists and store the ids.
        EXPECT_EQ(selection_of(*instance), step.after);
    }

    // Another source: the selection's choices are emptied and disabled, the
    // ids kept.
    ASSERT_FALSE(instance->set_value("inputVendor", 1));
    ASSERT_FALSE(instance->set_value("inputSource", std::string("rec_709_g22")));
    // Vendor 1 was chosen again just before the source changed, because the last step had cleared
    // the ids. That gives the id check below something to find: "logc", the first profile of
    // arri's first model.
    const Selection away = selection_of(*instance);
    EXPECT_EQ(away.vendors, Strings{"Select..."});
    EXPECT_FALSE(instance->param("inputVendor")->enabled);
    EXPECT_FALSE(away.model_enabled);
    EXPECT_EQ(away.profile_id, "logc");
    EXPECT_TRUE(instance->param("cameraDownloadButton")->secret);
}

// The stored profile id, resolved against the catalogue, switches the camera
// stage on and film compression off.
TEST(CameraSelection, TheStoredProfileReachesTheCameraRecord) {
    ContextPlugin plugin;
    // Runs the load step before camera input is switched on, and supplies the user whose container
    // folder the catalogue is written to.
    auto first = plugin.instance();
    ASSERT_TRUE(first);
    const CameraInput camera_input;
    fill_catalogue(context_of<ofx::InputContext>(*first).get_user()->get_container_dir());
    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("inputSource", std::string("camera")));

    // The camera source without a profile: the input space is already of the camera type, but no
    // profile resolves and film compression keeps its setting. This is the baseline for the
    // switch-over below.
    State state = assembled_state(*instance);
    EXPECT_EQ(state.input.space.type, StreamSpace::camera_type);
    EXPECT_FALSE(state.input.camera.profile.is_exist) << "no profile chosen";
    EXPECT_TRUE(state.film.compression_enabled);

    // One edit is enough to store a profile, because choosing a vendor also takes its first model
    // and that model's first profile: arri, alexa, logc.
    ASSERT_FALSE(instance->set_value("inputVendor", 1));
    state = assembled_state(*instance);
    EXPECT_EQ(state.input.camera.profile.id, "logc");
    EXPECT_TRUE(state.input.camera.enabled);
    EXPECT_FALSE(state.film.compression_enabled);

    // Writes the stored id directly, past the three choices, to get an id that the catalogue does
    // not hold. The id still reaches the record, and is_exist tells that nothing was found for it.
    ASSERT_FALSE(instance->set_value("inputFormatId", std::string("unknown")));
    state = assembled_state(*instance);
    EXPECT_EQ(state.input.camera.profile.id, "unknown") << "the render goes on with the id";
    EXPECT_FALSE(state.input.camera.profile.is_exist);
}

// The chosen profile is looked up when the selection or the catalogue
// changes. Renders in between read nothing, also while the profile fetcher
// holds the catalogue locked; a look-up that meets the lock leaves the last
// resolution standing until it is tried again.
TEST(CameraSelection, TheCatalogueIsReadWhenItOrTheSelectionChangesNotAtEveryRender) {
    using Resolution = ofx::CatalogueResolution;
    ContextPlugin plugin;
    auto first = plugin.instance();
    ASSERT_TRUE(first);
    const CameraInput camera_input;
    const std::string container = context_of<ofx::InputContext>(*first).get_user()->get_container_dir();
    fill_catalogue(container);
    // A second storage on the same container, playing the part of the fetcher that changes the
    // catalogue while the instance is in use.
    camera::ProfileStorage fetcher(container, false);
    // Stores the same profile again with nothing but its file path changed, so the path found in a
    // rendered State tells which version of the catalogue was resolved. An ASSERT failure leaves
    // the lambda, not the test.
    const auto store_logc = [&](const std::string& file) {
        camera::Profile logc = camera::fixtures::profile("logc", "arri", "alexa", "f1", true);
        logc.local_path = file;
        ASSERT_FALSE(fetcher.update_profile(logc));
    };
    // Runs the contexts' update as a render does, so each call is one render and may itself
    // trigger a look-up.
    const auto rendered_file = [](host::Instance& rendered) {
        return assembled_state(rendered).input.camera.profile.local_path;
    };
    // This has to be the database file that the storage opens. A lock on any other file would hold
    // nobody up, and the checks under the lock would prove nothing.
    const std::string db_path = container + "/camera_profile_1_4.db";
    // Lets the last catalogue write grow older than the settle time before the instance first
    // resolves a profile, since the render under the lock is expected to run no statement at all.
    std::this_thread::sleep_for(2 * Resolution::settle_time);

    auto instance = plugin.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_value("inputSource", std::string("camera")));
    ASSERT_FALSE(instance->set_value("inputVendor", 1));
    {
        // In SQLite an exclusive transaction keeps other connections from writing and, outside WAL
        // mode, from reading too. The enclosing block limits how long it is held.
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        Strings seen;
        // Declared after the list it fills, so it is destroyed first and cannot write into a list
        // that is gone.
        sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
        const State state = assembled_state(*instance);
        EXPECT_EQ(state.input.camera.profile.id, "logc");
        // The path the fixture gave the profile, as store_logc has not run yet.
        EXPECT_EQ(state.input.camera.profile.local_path, "/LUTs/camera/logc.clut");
        EXPECT_TRUE(state.input.camera.enabled);
        EXPECT_FALSE(state.film.compression_enabled);
        EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc.clut");
        // The message is evaluated on failure alone, when the list has an entry, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(seen.empty()) << seen.front();
    }

    store_logc("/LUTs/camera/logc-2.clut");
    // No selection changes here: the write to the catalogue by itself makes the next render look
    // the profile up again.
    EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc-2.clut");

    store_logc("/LUTs/camera/logc-3.clut");
    {
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc-2.clut") << "the last resolution stands";
        // Observing starts after the first render under the lock, because that render may try a
        // look-up and fail. The next one falls within the retry interval and has to get by without
        // a statement.
        Strings seen;
        sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
        EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc-2.clut");
        EXPECT_TRUE(seen.empty()) << "tried again only after the retry interval";
    }
    // The failed attempt lies before this sleep, so a full interval has certainly passed when the
    // next render asks again.
    std::this_thread::sleep_for(Resolution::retry_interval);
    EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc-3.clut");

    // Another profile stored as the choice (a project saved with it) while
    // the catalogue is held: nothing of it is kept, so the render is
    // refused, naming it, until the catalogue is free; the kept profile is
    // never rendered in its place.
    const auto& input = context_of<ofx::InputContext>(*instance);
    {
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        ASSERT_FALSE(instance->set_value("inputFormatId", std::string("logc4")));
        // The render comes before the refusal is read. Its path may be anything but that of logc,
        // whose resolution is still the last successful one.
        EXPECT_NE(rendered_file(*instance), "/LUTs/camera/logc-3.clut");
        EXPECT_EQ(input.render_refusal(),
                  "The camera catalogue is busy: the camera profile \"logc4\" will apply when it is free.");
    }
    // No sleep stands before this render, unlike the logc-3 case: a profile with nothing kept is
    // expected to resolve in the first render after the lock ends.
    EXPECT_EQ(rendered_file(*instance), "/LUTs/camera/logc4.clut");
    EXPECT_EQ(input.render_refusal(), "");
}

}  // namespace
}  // namespace velotone::testing
