#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "stages/damage/patch_repository.h"

namespace velotone {
namespace {

// The film damage record, its tool context and the stage may all make the
// first use from different threads; they share one repository and then read
// it without locks.
TEST(PatchRepository, ConcurrentFirstUsesShareOneRepository) {
    std::vector<const PatchRepository*> seen(8);
    std::vector<uint64_t> counts(seen.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            const PatchRepository& repository = PatchRepository::instance();
            seen[i] = &repository;
            const auto& bundle = repository.find(patch_type_key("hair"));
            counts[i] = bundle ? bundle->get_count(4096) : 0;
            if (bundle) {
                bundle->get_patch(4096, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], &PatchRepository::instance());
        EXPECT_EQ(counts[i], 200u);
    }
}

}  // namespace
}  // namespace velotone
