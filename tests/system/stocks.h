#pragma once

#include <memory>
#include <string>

#include "base/error.h"
#include "system/scene.h"
#include "user/user.h"

namespace velotone::testing {

// The film and print stocks of a plug-in identity's user container, written
// the way the profile fetcher leaves them: each stock's profile file (three
// colour tables holding its look) in the container and its row in the film
// or print catalogue. Made before the plug-in opens its read-only
// catalogues, through a writable user container of the same name.
class StockCatalogues {
public:
    explicit StockCatalogues(const std::string& container_name);

    // Adds or revises a stock; `revision` must grow for a revised row.
    Error add_film(const std::string& id, const Look& look, int revision = 1);
    Error add_print(const std::string& id, const Look& look, int revision = 1);

    const platform::User& user() const { return *user_; }

private:
    Error add(platform::film::ProfileStorage& catalogue, const std::string& folder, const std::string& id,
              const Look& look, int revision);

    std::unique_ptr<platform::User> user_;
};

}  // namespace velotone::testing
