// The film catalogue held by another connection (the profile fetcher) for
// longer than the busy timeout: look-ups fail with SQLite's text, the State
// keeps the stock it had, the render applies it, and no row changes.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "document/profile_resolution.h"
#include "document/state_document.h"
#include "processor/stream_input.h"
#include "stages/color/film_profile.h"
#include "support/lock_holder.h"
#include "support/sqlite_probe.h"
#include "user_container.h"

namespace velotone {
namespace {

using testing::LockHolder;
using testing::SqliteProbe;

constexpr const char* locked_message = "database is locked: database is locked";

class CatalogueLockTest : public testing::UserContainerTest {
protected:
    std::string db_path() const { return container() + "/film_profiles_1_4.db"; }
    testing::SqlRows rows() const { return SqliteProbe(db_path()).query("SELECT * FROM profiles ORDER BY \"index\""); }

    // Rec.709 as the only (and default) source space.
    static std::shared_ptr<const processor::StreamInput> spaces() {
        auto list = std::make_shared<processor::StreamInput>();
        list->set_default(StreamSpace());
        list->add(StreamSpace());
        return list;
    }

    void expect_stock_applied(const State& state) {
        const testing::Image ramp = testing::grey_ramp();
        FilmProfileKernel kernel(queue, state, nullptr, nullptr);
        ASSERT_TRUE(kernel.get_profile());
        const testing::Image rendered = render(kernel, ramp);
        for (std::size_t x = 0; x < ramp.width; ++x)
            EXPECT_NEAR(rendered.at(x, 0, 1), 0.8f * ramp.at(x, 0, 1), 2e-3) << x;
    }
};

TEST_F(CatalogueLockTest, LookUpsFailCleanlyAndTheRenderKeepsTheStock) {
    add_film_stock("vision");
    State state;
    state.film.compression_enabled = false;
    ASSERT_FALSE(resolve_film_profile(state, "vision", &user()));
    const std::string file = state.film.profile.get_path();
    std::ostringstream preset;
    ASSERT_FALSE(write_state_json(state, preset, &user()));
    const testing::SqlRows stored = rows();

    {
        LockHolder fetcher(db_path(), "BEGIN EXCLUSIVE");
        // The stock the State holds is kept when its look-up fails.
        const Error resolved = resolve_film_profile(state, "vision", &user());
        EXPECT_EQ(resolved.code(), 400);
        EXPECT_EQ(resolved.message(), locked_message);
        EXPECT_EQ(state.film.profile.get_path(), file);
        EXPECT_TRUE(state.film.profile.is_exist);
        expect_stock_applied(state);

        // A preset read meanwhile gives the same error and names the stock.
        State read;
        std::istringstream in(preset.str());
        const Error error = read_state_json(read, in, &user(), spaces());
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(error.message(), locked_message);
        EXPECT_EQ(read.film.profile.id, "vision");
        EXPECT_TRUE(user().film_profile_storage()->get_profile_ids(-1).empty());
    }

    EXPECT_EQ(rows(), stored);
    State after;
    ASSERT_FALSE(resolve_film_profile(after, "vision", &user()));
    EXPECT_EQ(after.film.profile.get_path(), file);
    expect_stock_applied(after);
}

}  // namespace
}  // namespace velotone
