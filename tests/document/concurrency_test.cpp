/*
 * Sets three reader threads against a main thread that keeps rebuilding the process-wide print
 * list. Reader 0 goes through write_state_json and the other two call resolve_print_profile
 * directly, so both routes to the list are exercised. They share the list, the fixture's user and
 * the rebuilding flag, which is lowered after the last rebuild.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "container_fixture.h"
#include "document/state_document.h"
#include "film/fixtures.h"

namespace velotone {
namespace {

class PrintListConcurrency : public testing::ContainerTest {};

// Instances resolve print papers and write documents through the process-wide
// print list while another instance rebuilds it from two catalogues in turn:
// one with the stock "p1", one without it. Each resolution sees one whole list.
TEST_F(PrintListConcurrency, ResolvingWhileAnotherInstanceRebuilds) {
    add_print("p1");
    add_print("p2");
    const testing::TempDir other_container;
    platform::print::ProfileStorage other(other_container.path().string(), false);
    const platform::film::Profile p3 = platform::film::fixtures::item("p3");
    ASSERT_FALSE(other.update_profile(p3, false));

    std::atomic<bool> rebuilding{true};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        // The thread number is copied because t changes as the loop goes on. The do-while gives a
        // reader at least one pass, even if it starts after the last rebuild.
        readers.emplace_back([&, t] {
            do {
                State state;
                state.print_options.print_media.profile.id = "p1";
                if (t == 0) {
                    std::ostringstream out;
                    EXPECT_FALSE(write_state_json(state, out, user()));
                    continue;
                }
                ASSERT_FALSE(resolve_print_profile(state, "p1", user()));
                const states::CLutFile& paper = state.print_options.print_media.profile;
                if (paper.is_exist) {
                    EXPECT_EQ(paper.local_path, "/LUTs/print/p1.mlut");
                    EXPECT_TRUE(state.film.compensate_paper);
                } else {
                    EXPECT_EQ(paper.local_path, "");
                    EXPECT_FALSE(state.film.compensate_paper);
                }
            } while (rebuilding);
        });
    }
    // Even values of i use the user's catalogue. The last value is 40, so the list ends up with p1
    // and p2 and the count below is fixed.
    for (int i = 0; i <= 40; ++i) {
        EXPECT_TRUE(rebuild_print_lut_list(printLutList(), i % 2 ? other : *user()->print_profile_storage()));
    }
    rebuilding = false;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(printLutList().snapshot()->size(), 5u);
}

}  // namespace
}  // namespace velotone
