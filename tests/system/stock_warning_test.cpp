// A film stock whose profile file is missing, cut short, empty or enciphered
// with another key: the frame passes through without the stock's look, and
// the colourist is told so, naming the stock and the cause, once until it
// loads again, as a persistent warning where the host has them and a
// transient one where it does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ofx/api/ofx_host_services.h"
#include "platform/profile_fixture.h"
#include "support/temp_dir.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

std::string stock_file(const std::string& id) {
    return all_tools_catalogues().user().get_container_dir() + "/LUTs/film/" + id + ".mlut";
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Damage {
    std::string name;
    std::function<void(const std::string& path, const std::string& good)> apply;
    std::string cause;  // as the warning names it
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"missing", [](const std::string& path, const std::string&) { std::filesystem::remove(path); },
         "its profile file is missing"},
        {"cut", [](const std::string& path, const std::string& good) { put(path, good.substr(0, good.size() / 2)); },
         "its profile file is damaged"},
        {"empty", [](const std::string& path, const std::string&) { put(path, ""); }, "its profile file is damaged"},
        {"keyed",
         [](const std::string& path, const std::string&) {
             ProfilePacketWriter writer(ProfileKind::film, std::vector<uint8_t>(32, 0x5a));
             writer.attribute("nsid", "broken-keyed");
             for (int slot = 0; slot < 3; ++slot) writer.payload(look_table_png(6, film_look));
             writer.write(path);
         },
         "its profile file is damaged"},
    };
    return all;
}

// A stock of its own for each damage, listed in the catalogue with a good
// file, which the damage then replaces; the good file's bytes are returned.
std::string broken_stock(const Damage& damage) {
    const std::string id = "broken-" + damage.name;
    EXPECT_FALSE(all_tools_catalogues().add_film(id, film_look));
    const std::string good = read_file(stock_file(id));
    damage.apply(stock_file(id), good);
    return good;
}

std::unique_ptr<host::Instance> film_only(SystemPlugin& plugin, const std::string& id) {
    auto instance = plugin.all_off_instance();
    if (instance) apply(*instance, {{"profileList", id}, {"profileEnabled", true}});
    return instance;
}

std::string warning_for(const std::string& id, const Damage& damage) {
    return "The film stock \"" + id + "\" could not be loaded: " + damage.cause +
           "; frames are rendered without its look.";
}

TEST(StockWarning, APersistentWarningNamesTheStockUntilItLoads) {
    SystemPlugin plugin;
    const host::Image source = outdoor_portrait(64, 36);
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        const std::string id = "broken-" + damage.name;
        const std::string good = broken_stock(damage);
        auto instance = film_only(plugin, id);
        ASSERT_TRUE(instance);
        const host::Image without = rendered(*instance, source);
        const auto warning = instance->effect().persistent_message();
        ASSERT_TRUE(warning);
        EXPECT_EQ(warning->type, kOfxMessageWarning);
        EXPECT_EQ(warning->text, warning_for(id, damage));
        EXPECT_TRUE(all_finite(without));

        // Once: further frames post nothing more while the warning stands.
        const std::size_t posted = instance->messages().size();
        rendered(*instance, source, 1.0);
        EXPECT_EQ(instance->messages().size(), posted);
        EXPECT_TRUE(instance->effect().persistent_message());

        // The file back: the look applies and the warning goes.
        put(stock_file(id), good);
        const host::Image with = rendered(*instance, source, 2.0);
        EXPECT_FALSE(instance->effect().persistent_message());
        EXPECT_GT(mean_difference(with, without), 0.01) << "the stock's look is applied once it loads";
    }
}

TEST(StockWarning, WithoutPersistentMessagesOneWarningUntilTheStockLoadsAgain) {
    host::HostOptions version_one;
    version_one.persistent_messages = false;
    SystemPlugin plugin(version_one);
    const host::Image source = outdoor_portrait(32, 18);
    const Damage& damage = damages().front();
    const std::string id = "broken-" + damage.name + "-transient";
    ASSERT_FALSE(all_tools_catalogues().add_film(id, film_look));
    const std::string good = read_file(stock_file(id));
    damage.apply(stock_file(id), good);
    auto instance = film_only(plugin, id);
    ASSERT_TRUE(instance);

    const auto warnings = [&] {
        std::vector<std::string> texts;
        for (const host::Message& message : instance->messages()) {
            if (message.type == kOfxMessageWarning) texts.push_back(message.text);
        }
        return texts;
    };
    rendered(*instance, source);
    rendered(*instance, source, 1.0);
    EXPECT_EQ(warnings(), std::vector<std::string>{warning_for(id, damage)});
    EXPECT_FALSE(instance->effect().persistent_message());

    put(stock_file(id), good);
    rendered(*instance, source, 2.0);
    EXPECT_EQ(warnings().size(), 1u) << "a stock that loads says nothing";
}

}  // namespace
}  // namespace velotone::testing
