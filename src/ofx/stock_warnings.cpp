/*
 * Turns the stock looks of one render into the texts to show. A set of failed stocks limits first
 * warnings to one per failure, while the persistent text is rebuilt on each update and reported
 * when it differs from the one held.
 */
#include "ofx/stock_warnings.h"

#include "ofx/contexts/film_list_placeholder.h"

namespace velotone::ofx {

std::string StockWarnings::warning_text(const StockLook& look) {
    const std::string kind = look.kind == StockLook::Kind::film ? "film" : "print";
    std::string cause;
    switch (look.cause) {
        case StockLook::Cause::no_entry:
            cause = "the " + kind + " catalogue has no readable entry for it";
            break;
        case StockLook::Cause::missing_file:
            cause = "its profile file is missing";
            break;
        case StockLook::Cause::damaged_file:
            cause = "its profile file is damaged";
            break;
        case StockLook::Cause::loaded:
            break;
    }
    return "The " + kind + " stock \"" + look.id + "\" could not be loaded: " + cause +
           "; frames are rendered without its look.";
}

StockWarnings::Notices StockWarnings::update(const std::vector<StockLook>& looks) {
    Notices notices;
    std::string persistent;
    for (const StockLook& look : looks) {
        if (look.id.empty() || look.id == update_profiles_id) continue;
        const auto key = std::pair(look.kind, look.id);
        if (look.loaded()) {
            // Forgetting a stock that loads lets a later failure count as a first one again.
            warned_.erase(key);
            continue;
        }
        const std::string text = warning_text(look);
        if (warned_.insert(key).second) notices.first_warnings.push_back(text);
        persistent += (persistent.empty() ? "" : " ") + text;
    }
    // A refused text leaves persistent_ without a value, which differs from every string, even the
    // empty one, so the next update reports its text again.
    if (persistent != persistent_) {
        persistent_ = persistent;
        notices.persistent = persistent;
    }
    return notices;
}

}  // namespace velotone::ofx
