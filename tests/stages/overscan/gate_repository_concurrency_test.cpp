/*
 * Eight threads look up four ids at once, two threads per id, and the results are compared with
 * the shared repository after all have finished. The main thread doesn't touch the repository
 * before the joins, so it can't make the first look-up for them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "stages/overscan/gate_repository.h"

namespace velotone {
namespace {

// Render threads and the parameter thread may all make the first look-up.
TEST(GateRepository, ConcurrentFirstUsesShareOneRepository) {
    const std::vector<std::string> ids{"film_gates_super_8mm_133", "film_gates_academy_super_35mm_137",
                                       "film_gates_ultra_panavision_65mm_276", "film_gates_super_8mm"};
    // Sized before the threads start: each writes only its own element, so no lock is needed.
    std::vector<std::shared_ptr<const OverscanBundleDefinition>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            seen[i] = GateRepository::get(ids[i % ids.size()]);
            if (seen[i]) {
                seen[i]->find_shape("film_gate_neat_normal");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const auto expected = GateRepository::instance().find(gate_key(ids[i % ids.size()]));
        EXPECT_EQ(seen[i], expected) << ids[i % ids.size()];
        // The fourth id lacks the aspect suffix and must give null.
        EXPECT_EQ(expected == nullptr, i % ids.size() == 3);
    }
}

}  // namespace
}  // namespace velotone
