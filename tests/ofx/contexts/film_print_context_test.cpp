// The film and print contexts: their stock lists from the user's film and
// print catalogues, the print's target white and the colour head's gang,
// and what they write into the State.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "film/fixtures.h"
#include "film/profile_storage.h"
#include "host/param_info.h"
#include "ofx/contexts/catalogue_resolution.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/context_test_support.h"
#include "ofx/contexts/film_print_context.h"
#include "ofx/contexts/film_profile_context.h"
#include "sql/connection.h"
#include "support/lock_holder.h"
#include "support/sqlite_probe.h"
#include "support/time_limit.h"
#include "user/user.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;
using host::ParamValue;
using Strings = std::vector<std::string>;

// What the print context writes for a render at `time`, before the time
// curves animate the print and the colour head.
State print_state(host::Instance& instance, double time = 0.0) {
    return context_of<ofx::FilmPrintContext>(instance).update_state(changed_state(instance), render_at(time));
}

class FilmAndPrint : public InstanceTest {
public:
    void SetUp() override {
        InstanceTest::SetUp();
        container = context_of<ofx::FilmPrintContext>(*instance).get_user()->get_container_dir();
    }
    // Stocks put into the user's catalogue, as the profile fetcher does.
    template <class Storage>
    void add_stocks(const Strings& ids, const std::string& folder) {
        Storage storage(container, false);
        for (const std::string& id : ids) {
            platform::film::Profile stock = platform::film::fixtures::item(id);
            stock.local_path = "/LUTs/" + folder + "/" + id + ".mlut";
            ASSERT_FALSE(storage.update_profile(stock, false)) << id;
        }
    }

    std::string container;
};

// The catalogues of this program's user start empty; stocks come in as the
// test goes on, as after a run of the profile fetcher.
TEST_F(FilmAndPrint, TheFilmListFollowsTheCatalogue) {
    auto& film = context_of<ofx::FilmProfileContext>(*instance);
    for (int refresh = 0; refresh < 3; ++refresh) {
        SCOPED_TRACE(refresh);
        const host::ParamInfo list = param("profileList");
        EXPECT_EQ(list.option_values, Strings{"update_profiles"}) << "the placeholder once, however often refreshed";
        EXPECT_EQ(list.options, Strings{"Update Profiles"});
        EXPECT_FALSE(list.enabled);
        EXPECT_EQ(list.hint, "Check updates to download profiles");
        EXPECT_FALSE(param("filmDownloadButton").secret);
        film.update_profile_list();
    }

    add_stocks<platform::film::ProfileStorage>({"b", "kodak-vision3-250d", "a"}, "film");
    film.update_profile_list();
    const host::ParamInfo list = param("profileList");
    EXPECT_EQ(list.option_values, (Strings{"a", "b", "kodak-vision3-250d"}));
    EXPECT_EQ(list.options, (Strings{"caption a", "caption b", "caption kodak-vision3-250d"}));
    EXPECT_TRUE(list.enabled);
    EXPECT_TRUE(param("filmDownloadButton").secret);
    EXPECT_EQ(std::get<std::string>(*list.default_value), "kodak-vision3-250d");
    EXPECT_EQ(get<std::string>("profileList"), "kodak-vision3-250d") << "an empty value takes the default";

    set("profileList", std::string("b"));
    film.update_profile_list();
    EXPECT_EQ(get<std::string>("profileList"), "b") << "a listed stock stays chosen";
    const State state = assembled_state(*instance);
    EXPECT_EQ(state.film.profile.id, "b");
    EXPECT_EQ(state.film.profile.local_path, "/LUTs/film/b.mlut");
}

// Rows that are listed but none of which decodes give no stock to choose:
// the film list takes the placeholder form, as for an empty catalogue, so
// that the download button is there to repair it.
TEST_F(FilmAndPrint, ACatalogueWhoseRowsAllFailToDecodeOffersThePlaceholder) {
    add_stocks<platform::film::ProfileStorage>({"undecodable-1", "undecodable-2"}, "film");
    SqliteProbe probe(container + "/film_profiles_1_4.db");
    probe.execute("CREATE TABLE kept AS SELECT id, data FROM profiles");
    probe.set_blob("profiles", "data", {0x81}, "1");
    auto& film = context_of<ofx::FilmProfileContext>(*instance);
    film.update_profile_list();
    const host::ParamInfo list = param("profileList");
    EXPECT_EQ(list.option_values, Strings{"update_profiles"});
    EXPECT_EQ(list.options, Strings{"Update Profiles"});
    EXPECT_FALSE(list.enabled);
    EXPECT_FALSE(param("filmDownloadButton").secret);
    EXPECT_TRUE(list.hint.starts_with("The film catalogue lists 2 stocks, but their rows do not decode ("))
        << list.hint;
    EXPECT_TRUE(list.hint.ends_with("). Check updates to download profiles")) << list.hint;

    // The rows repaired, as a new download leaves them: the stocks come back.
    probe.execute("UPDATE profiles SET data = (SELECT data FROM kept WHERE kept.id = profiles.id)");
    probe.execute("DROP TABLE kept");
    film.update_profile_list();
    EXPECT_TRUE(param("profileList").enabled);
    EXPECT_TRUE(param("filmDownloadButton").secret);
}

// Beside rows that do not decode, the placeholder names the other causes of
// a catalogue that gives no stock: another program holding it locked, a
// write-ahead-log file whose -shm file is missing and cannot be made (a
// read-only file system), and something that is no file in its place, which
// is refused at once.
TEST_F(FilmAndPrint, ThePlaceholderSaysWhyTheCatalogueOffersNoStock) {
    add_stocks<platform::film::ProfileStorage>({"a"}, "film");
    auto& film = context_of<ofx::FilmProfileContext>(*instance);
    const std::string db_path = container + "/film_profiles_1_4.db";
    const std::string download = " Check updates to download profiles";
    {
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        film.update_profile_list();
        EXPECT_EQ(param("profileList").hint,
                  "The film catalogue is locked by another program: its stocks show once it is free." + download);
        // The placeholder names no stock: a render with it is not refused.
        set("profileList", std::string("update_profiles"));
        assembled_state(*instance);
        EXPECT_EQ(film.render_refusal(), "");
    }
    SqliteProbe(db_path).execute("PRAGMA journal_mode = WAL");
    std::filesystem::create_symlink(container + "/nowhere", db_path + "-shm");
    film.update_profile_list();
    EXPECT_EQ(param("profileList").hint,
              "The film catalogue could not be read (" + db_path +
                  ": a write-ahead-log database without its -shm file, which cannot be made here (a read-only file "
                  "system): unable to open database file)." +
                  download);
    EXPECT_EQ(param("profileList").option_values, Strings{"update_profiles"});
    std::filesystem::remove(db_path + "-shm");
    film.update_profile_list();
    EXPECT_EQ(param("profileList").option_values, Strings{"a"}) << "the -shm file made, the stock is there";

    std::filesystem::rename(db_path, container + "/kept.db");
    ASSERT_EQ(mkfifo(db_path.c_str(), 0600), 0);
    EXPECT_TRUE(finishes_within(10, [&] {
        film.update_profile_list();
        return param("profileList").hint == "The film catalogue could not be read (" + db_path +
                                                " is not a regular file: unable to open database file)." + download;
    }));
}

// The chosen stock is looked up when the choice or the catalogue changes.
// Renders in between read nothing, also while the profile fetcher holds the
// catalogue locked; a look-up that meets the lock leaves the last
// resolution standing until it is tried again.
TEST_F(FilmAndPrint, TheFilmCatalogueIsReadWhenItOrTheChoiceChangesNotAtEveryRender) {
    using Resolution = ofx::CatalogueResolution;
    // One writer: a writable storage's construction marks stocks whose
    // files are missing as not actual.
    platform::film::ProfileStorage fetcher(container, false);
    const auto store_b = [&](int32_t revision, const std::string& file) {
        platform::film::Profile b = platform::film::fixtures::item("b", revision);
        b.local_path = file;
        ASSERT_FALSE(fetcher.update_profile(b, false));
    };
    for (const char* id : {"a", "b"}) ASSERT_FALSE(fetcher.update_profile(platform::film::fixtures::item(id), false));
    context_of<ofx::FilmProfileContext>(*instance).update_profile_list();
    const auto rendered_file = [&] { return assembled_state(*instance).film.profile.local_path; };
    const std::string db_path = container + "/film_profiles_1_4.db";
    std::this_thread::sleep_for(2 * Resolution::settle_time);

    set("profileList", std::string("b"));
    {
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        Strings seen;
        sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
        const State state = assembled_state(*instance);
        EXPECT_EQ(state.film.profile.id, "b");
        EXPECT_EQ(state.film.profile.local_path, "/LUTs/film/b.mlut");
        EXPECT_EQ(state.film.profile.cache_dir_path,
                  context_of<ofx::FilmProfileContext>(*instance).get_user()->get_film_cache_dir());
        EXPECT_EQ(rendered_file(), "/LUTs/film/b.mlut");
        EXPECT_TRUE(seen.empty()) << seen.front();
    }

    store_b(2, "/LUTs/film/b-2.mlut");
    EXPECT_EQ(rendered_file(), "/LUTs/film/b-2.mlut");

    store_b(3, "/LUTs/film/b-3.mlut");
    {
        const LockHolder locked(db_path, "BEGIN EXCLUSIVE");
        EXPECT_EQ(rendered_file(), "/LUTs/film/b-2.mlut") << "the last resolution stands";
        Strings seen;
        sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
        EXPECT_EQ(rendered_file(), "/LUTs/film/b-2.mlut");
        EXPECT_TRUE(seen.empty()) << "tried again only after the retry interval";
    }
    std::this_thread::sleep_for(Resolution::retry_interval);
    EXPECT_EQ(rendered_file(), "/LUTs/film/b-3.mlut");

    // A new choice is looked up when it is made, not at the render.
    set("profileList", std::string("a"));
    Strings seen;
    sql::ObserveStatements observe([&](const std::string& text, const std::string&) { seen.push_back(text); });
    EXPECT_EQ(rendered_file(), "/LUTs/film/a.mlut");
    EXPECT_TRUE(seen.empty()) << seen.front();
}

TEST_F(FilmAndPrint, FilmAndDeveloperSettingsReachTheState) {
    set("indexISO", -2.0);
    set("profileEnabled", false);
    set("developerContrastGain", 40.0);
    set("developerContrastBase", -10.0);
    set("developerContrastColor", 60.0);
    set("developerColorBoost", 25.0);
    set("developerEnabled", true);
    State state = assembled_state(*instance);
    EXPECT_EQ(state.film.iso_index, -2.0f);
    EXPECT_FALSE(state.film.enabled);
    EXPECT_EQ(state.input.developer.contrast.value, 40.0f);
    EXPECT_EQ(state.input.developer.midtone_point.value, -10.0f);
    EXPECT_EQ(state.input.developer.color_contrast.value, 60.0f);
    EXPECT_EQ(state.input.developer.color_boost.value, 25.0f);
    EXPECT_TRUE(state.input.developer.enabled);

    set("profileEnabled", true);
    ASSERT_FALSE(instance->press("allDisableButton"));
    state = assembled_state(*instance);
    EXPECT_FALSE(state.film.enabled);
    EXPECT_FALSE(state.input.developer.enabled);
    EXPECT_FALSE(get<bool>("developerEnabled"));
}

TEST_F(FilmAndPrint, ThePrintListOffersThePapersThenTheCataloguesStocks) {
    const Strings papers{"linear", "cineon:film-log", "kodak:endura-glossy:paper"};
    EXPECT_EQ(param("printProfileList").option_values, papers);
    EXPECT_EQ(param("printProfileList").options, (Strings{"Linear", "Cineon Film Log", "Kodak Endura Glossy Paper"}));
    EXPECT_EQ(get<std::string>("printProfileList"), "linear");
    EXPECT_FALSE(param("printDownloadButton").secret) << "nothing to offer from the catalogue";
    EXPECT_FALSE(param("printIndexISO").enabled);

    add_stocks<platform::print::ProfileStorage>({"p1", "p2"}, "print");
    context_of<ofx::FilmPrintContext>(*instance).update_profile_list();
    EXPECT_EQ(param("printProfileList").option_values,
              (Strings{"linear", "cineon:film-log", "p1", "p2", "kodak:endura-glossy:paper"}));
    EXPECT_EQ(param("printProfileList").options[2], "caption p1");
    EXPECT_TRUE(param("printDownloadButton").secret);
    EXPECT_EQ(get<std::string>("printProfileList"), "linear");

    // A downloaded stock offers the target white, reset; a paper does not,
    // and keeps it.
    set("printIndexISO", 1.5, ChangeReason::PluginEdit);
    set("printProfileList", std::string("p2"));
    EXPECT_TRUE(param("printIndexISO").enabled);
    EXPECT_EQ(get<double>("printIndexISO"), 0.0);
    set("printIndexISO", 0.75);
    set("printProfileList", std::string("cineon:film-log"));
    EXPECT_FALSE(param("printIndexISO").enabled);
    EXPECT_EQ(get<double>("printIndexISO"), 0.75);

    set("printProfileList", std::string("p1"));
    const State state = assembled_state(*instance);
    EXPECT_EQ(state.print_options.print_media.profile.id, "p1");
    EXPECT_TRUE(state.print_options.print_media.profile.is_exist) << "a stock is referenced by its file";

    // A value that names no entry (a stock that has gone) becomes the first.
    set("printProfileList", std::string("gone"), ChangeReason::PluginEdit);
    context_of<ofx::FilmPrintContext>(*instance).update_profile_list();
    EXPECT_EQ(get<std::string>("printProfileList"), "linear");
}

TEST_F(FilmAndPrint, TheGangKeepsTheThreeFiltersTogether) {
    const char* const filters[] = {"slideColorHeadYellow", "slideColorHeadMagenta", "slideColorHeadCyan"};
    set("slideColorHeadYellow", 20.0);
    EXPECT_EQ(get<double>("slideColorHeadMagenta"), 0.0) << "not ganged: nothing follows";
    set("colorHeadGang", true);
    for (const char* filter : filters) EXPECT_EQ(get<double>(filter), 0.0) << filter << ": ganging resets them";
    for (const char* moved : filters) {
        SCOPED_TRACE(moved);
        set(moved, 12.0);
        for (const char* filter : filters) EXPECT_EQ(get<double>(filter), 12.0) << filter;
        set(moved, -30.0, ChangeReason::PluginEdit);
        EXPECT_EQ(get<double>(moved == filters[0] ? filters[1] : filters[0]), 12.0) << "only user edits follow";
        set(moved, 12.0, ChangeReason::PluginEdit);
    }
    const states::ColorHead head = print_state(*instance).print_options.color_head;
    EXPECT_TRUE(head.colors_gang);
    EXPECT_EQ(head.yellow.value, 12.0f);
    EXPECT_EQ(head.magenta.value, 12.0f);
    EXPECT_EQ(head.cyan.value, 12.0f);
}

TEST_F(FilmAndPrint, PrintAndColourHeadSettingsReachTheState) {
    set("printCorrectionExposure", 1.5);
    set("printCorrectionContrast", -20.0);
    set("printCorrectionColorDensity", 30.0);
    set("printCorrectionSaturation", 70.0);
    set("printCorrectionFilmEmulation", true);
    set("colorHeadPreserveExposure", 40.0);
    set("colorHeadImpact", 55.0);
    set("colorHeadShadowsHue", -60.0);
    set("colorHeadMidtonesHue", 10.0);
    set("colorHeadHighlightsHue", 80.0);
    set("colorHeadEnabled", true);
    State state = print_state(*instance);
    const states::Print& print = state.print_options;
    EXPECT_EQ(print.exposure, 1.5f);
    EXPECT_EQ(print.tonal_contrast.value, -20.0f);
    EXPECT_EQ(print.color_density.value, 30.0f);
    EXPECT_EQ(print.saturation.value, 70.0f);
    EXPECT_TRUE(print.print_film_emulation);
    EXPECT_TRUE(print.enabled);
    EXPECT_EQ(print.color_head.preserve_exposure.value, 40.0f);
    EXPECT_EQ(print.color_head.blending.opacity.value, 55.0f);
    EXPECT_EQ(print.toning.shadows.value, -60.0f);
    EXPECT_EQ(print.toning.midtones.value, 10.0f);
    EXPECT_EQ(print.toning.highlights.value, 80.0f);
    EXPECT_TRUE(print.color_head.enabled);
    EXPECT_TRUE(print.toning.enabled) << "the tones have no switch of their own";

    ASSERT_FALSE(instance->press("allDisableButton"));
    state = print_state(*instance);
    EXPECT_FALSE(state.print_options.enabled);
    EXPECT_FALSE(state.print_options.color_head.enabled);
    EXPECT_FALSE(state.print_options.toning.enabled);
    EXPECT_EQ(state.print_options.exposure, 1.5f);
}

// A stock row whose data is 200 KB of nested one-element arrays (as a
// damaged catalogue may hold) is a bad row: a node made then lists the
// other stocks, in the film list and in the print list. Last of the file:
// the program's print list keeps every stock it has listed.
TEST_F(FilmAndPrint, AStockRowNestedTooDeepIsLeftOutOfTheLists) {
    add_stocks<platform::film::ProfileStorage>({"nest-a", "nest-deep", "nest-b"}, "film");
    add_stocks<platform::print::ProfileStorage>({"nest-p", "nest-deep"}, "print");
    const std::string catalogues[] = {container + "/film_profiles_1_4.db", container + "/print_profiles_1_4.db"};
    for (const std::string& catalogue : catalogues)
        SqliteProbe(catalogue).set_blob("profiles", "data", std::vector<uint8_t>(200'000, 0x91), "id = 'nest-deep'");

    const auto node = plugin.instance();
    ASSERT_TRUE(node);
    const auto listed = [&](const char* list) {
        Strings stocks;
        for (const std::string& value : param_info(*node, list).option_values)
            if (value.starts_with("nest-")) stocks.push_back(value);
        return stocks;
    };
    EXPECT_EQ(listed("profileList"), (Strings{"nest-a", "nest-b"}));
    EXPECT_EQ(listed("printProfileList"), Strings{"nest-p"});
}

}  // namespace
}  // namespace velotone::testing
