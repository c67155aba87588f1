#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stages/overscan/gate_definition.h"

namespace velotone {

// The key of a gate format: the string hash of its id.
std::size_t gate_key(std::string_view id);

namespace impl {

struct gate_repo_impl {
    std::vector<std::size_t> keys;  // in table order
    std::map<std::size_t, std::shared_ptr<const OverscanBundleDefinition>> bundles;
};

}  // namespace impl

// The one place where gate formats are looked up: a copy of every row of the
// gate table by key, in table order. The process-wide instance is built on
// first use and never changes afterwards, so it is read from any thread
// without locks.
class GateRepository {
public:
    // The process-wide repository; the first call builds it.
    static GateRepository& instance();
    // The definition of gate `id` in the process-wide repository, or empty.
    static std::shared_ptr<const OverscanBundleDefinition> get(const std::string& id);
    // The key of the default format "film_gates_academy_super_35mm_137".
    static std::size_t default_id_key();

    // A repository filled from the gate table.
    GateRepository();

    // Refills the repository from gate_definitions(); the number of keys.
    std::size_t load_builtin();

    // The definition under `key`, or empty; never adds an entry.
    std::shared_ptr<const OverscanBundleDefinition> find(std::size_t key) const;

    // With no tags every key in table order; otherwise, in table order, each
    // key once for every given tag its definition lists.
    std::vector<std::size_t> find_ids(const std::vector<int>& tags) const;

private:
    std::shared_ptr<impl::gate_repo_impl> impl_;
};

}  // namespace velotone
