#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ofx/pipeline.h"

namespace velotone::ofx {

// Tells the colourist when frames are rendered without a stock's look: the
// film profile stage passes the picture through when the stock's profile
// file is missing, cut short, wrongly keyed or empty. Each stock is warned
// about once, until it loads again; the instance's persistent warning names
// the stocks the last render went without and is cleared when none are.
class StockWarnings {
public:
    struct Notices {
        // A warning's text for each stock that failed for the first time
        // since it last loaded.
        std::vector<std::string> first_warnings;
        // The persistent warning's new text (empty: clear it), when it
        // changed.
        std::optional<std::string> persistent;
    };

    // What to say after a render that mapped through `looks`. Looks without
    // an id, or with the placeholder id of an empty catalogue, name no
    // stock and are passed over.
    Notices update(const std::vector<StockLook>& looks);

    // The text that warns of one stock.
    static std::string warning_text(const StockLook& look);

private:
    std::set<std::pair<StockLook::Kind, std::string>> warned_;
    std::string persistent_;
};

}  // namespace velotone::ofx
