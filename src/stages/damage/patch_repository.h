#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "stages/damage/patch_bundle.h"

namespace velotone {

// The key of a damage type: the string hash of its id. Every film damage
// look-up by id uses it.
uint64_t patch_type_key(std::string_view id);

namespace impl {

struct patch_repo_impl {
    std::vector<uint64_t> keys;  // in definition order
    std::map<uint64_t, std::shared_ptr<const PatchBundle>> bundles;
};

}  // namespace impl

// The catalogue of damage types: one bundle per built-in type, keyed by its
// type key. The process-wide instance is built on first use and never
// changes afterwards, so it is read from any thread without locks.
class PatchRepository {
public:
    static constexpr uint64_t group_limit = 512;

    // The process-wide repository; the first call builds it.
    static PatchRepository& instance();

    // A repository filled with the built-in types.
    PatchRepository();

    // Refills the repository from patch_type_definitions().
    void load_builtin();

    // With an empty filter every key in definition order; otherwise, in
    // definition order, each key once for every filter id its bundle lists.
    std::vector<uint64_t> find_ids(const std::vector<int32_t>& filter) const;

    // The repository's own handle of the bundle under `key`, or an empty
    // handle; the reference stays valid as long as the repository.
    const std::shared_ptr<const PatchBundle>& find(uint64_t key) const;

private:
    std::shared_ptr<impl::patch_repo_impl> impl_;
};

}  // namespace velotone
