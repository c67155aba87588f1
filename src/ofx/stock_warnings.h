#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ofx/pipeline.h"

namespace velotone::ofx {

// Tells the colourist when frames are rendered without a stock's look, and
// why: the film profile stage passes the picture through when the catalogue
// gives no file for the stock, or the stock's profile file is missing or
// damaged (cut short, wrongly keyed, empty). Each stock is warned about once,
// until it loads again; the instance's persistent warning names the stocks
// the last render went without and is cleared when none are.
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

    // The host refused the last persistent text: the next render offers it
    // again.
    void persistent_refused() { persistent_.reset(); }

    // The text that warns of one stock, naming the cause.
    static std::string warning_text(const StockLook& look);

private:
    std::set<std::pair<StockLook::Kind, std::string>> warned_;
    // The persistent text the host holds; none when it refused the last.
    std::optional<std::string> persistent_ = std::string();
};

}  // namespace velotone::ofx
