/*
 * Drives StockWarnings through sequences of renders and checks both parts of what update returns:
 * the warnings to say now, and the text the persistent warning should change to. The object
 * remembers earlier updates, so the order of calls decides each result. Separate cases cover a
 * persistent text the host refused and the wording for each cause of failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ofx/stock_warnings.h"

namespace velotone::ofx {
namespace {

using Kind = StockLook::Kind;
using Texts = std::vector<std::string>;

using Cause = StockLook::Cause;

// A failing look made here has the cause missing_file, which is why the expected texts below speak
// of a missing profile file.
StockLook film(const std::string& id, bool loaded) {
    return {Kind::film, id, loaded ? Cause::loaded : Cause::missing_file};
}
StockLook print(const std::string& id, bool loaded) {
    return {Kind::print, id, loaded ? Cause::loaded : Cause::missing_file};
}

const std::string vision =
    "The film stock \"vision\" could not be loaded: its profile file is missing; frames are rendered without its look.";
const std::string paper =
    "The print stock \"paper\" could not be loaded: its profile file is missing; frames are rendered without its look.";

// Render after render: what is said, and what the persistent warning holds.
TEST(StockWarnings, EachStockOnceUntilItLoadsAgain) {
    // One object serves the whole table, so each row starts from the state the rows before it
    // left; reordering rows changes what they should expect.
    StockWarnings warnings;
    const struct {
        std::string step;
        std::vector<StockLook> looks;
        Texts first;
        // nullopt means the persistent warning stays as it is, an empty string clears it, and
        // other text replaces it. With two failing stocks the texts are joined by a space, in the
        // order of the looks.
        std::optional<std::string> persistent;
    } renders[] = {
        {"a stock that loads", {film("vision", true)}, {}, std::nullopt},
        {"it fails", {film("vision", false)}, {vision}, vision},
        {"it fails again", {film("vision", false)}, {}, std::nullopt},
        {"the paper fails too", {film("vision", false), print("paper", false)}, {paper}, vision + " " + paper},
        {"another film stock loads", {film("other", true), print("paper", false)}, {}, paper},
        {"back to the first, still failing", {film("vision", false), print("paper", false)}, {}, vision + " " + paper},
        {"both load", {film("vision", true), print("paper", true)}, {}, ""},
        {"the film stock fails once more", {film("vision", false)}, {vision}, vision},
        {"no stock in the chain", {}, {}, ""},
        {"the placeholder and no id name no stock",
         {film("update_profiles", false), film("", false)},
         {},
         std::nullopt},
    };
    for (const auto& each : renders) {
        // A stock missing from a render still counts as already warned about: "vision" is absent
        // while "other" loads, then fails again without a first warning. Only after it has loaded
        // does its next failure give one.
        const StockWarnings::Notices notices = warnings.update(each.looks);
        EXPECT_EQ(notices.first_warnings, each.first) << each.step;
        EXPECT_EQ(notices.persistent, each.persistent) << each.step;
    }
}

// A persistent warning the host refused is offered again by the next render,
// and only until the host takes it.
TEST(StockWarnings, APersistentWarningTheHostRefusedIsOfferedAgain) {
    StockWarnings warnings;
    EXPECT_EQ(warnings.update({film("vision", false)}).persistent, vision);
    // Without this call the same looks would give nullopt next, as in the "it fails again" step
    // above. The refusal brings back the persistent text but not the first warning.
    warnings.persistent_refused();
    const StockWarnings::Notices again = warnings.update({film("vision", false)});
    EXPECT_EQ(again.persistent, vision);
    EXPECT_EQ(again.first_warnings, Texts{});
    EXPECT_EQ(warnings.update({film("vision", false)}).persistent, std::nullopt);
}

// Each warning says why the stock went without its look.
TEST(StockWarnings, TheWarningNamesTheCause) {
    // The kind picks the stock and catalogue named in the text; the cause picks the reason.
    const std::vector<std::pair<StockLook, std::string>> cases = {
        {{Kind::film, "s1", Cause::no_entry},
         "The film stock \"s1\" could not be loaded: the film catalogue has no readable entry for it; frames are "
         "rendered without its look."},
        {{Kind::print, "p1", Cause::no_entry},
         "The print stock \"p1\" could not be loaded: the print catalogue has no readable entry for it; frames are "
         "rendered without its look."},
        {{Kind::film, "s1", Cause::missing_file},
         "The film stock \"s1\" could not be loaded: its profile file is missing; frames are rendered without its "
         "look."},
        {{Kind::film, "s1", Cause::damaged_file},
         "The film stock \"s1\" could not be loaded: its profile file is damaged; frames are rendered without its "
         "look."},
    };
    for (const auto& [look, text] : cases) EXPECT_EQ(StockWarnings::warning_text(look), text);
}

}  // namespace
}  // namespace velotone::ofx
