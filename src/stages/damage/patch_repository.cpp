/*
 * Builds one bundle per damage type definition and answers look-ups by key or by filter id. The
 * map finds a bundle, while the separate key list preserves definition order, which a map sorted
 * by hash would lose.
 */
#include "stages/damage/patch_repository.h"

#include <algorithm>

#include "base/string_hash.h"
#include "stages/damage/damage_types.h"

namespace velotone {

uint64_t patch_type_key(std::string_view id) { return string_hash(id); }

PatchRepository& PatchRepository::instance() {
    static PatchRepository repository;
    return repository;
}

PatchRepository::PatchRepository() : impl_(std::make_shared<impl::patch_repo_impl>()) { load_builtin(); }

void PatchRepository::load_builtin() {
    // Both are emptied first, so a reload does not list a key twice. Bundles whose handles are
    // held elsewhere live on.
    impl_->bundles.clear();
    impl_->keys.clear();
    for (const PatchTypeDefinition& definition : patch_type_definitions()) {
        const uint64_t key = patch_type_key(definition.state.id);
        impl_->bundles[key] =
            std::make_shared<const PatchBundle>(definition.state, *definition.images, definition.ids, group_limit);
        impl_->keys.push_back(key);
    }
}

std::vector<uint64_t> PatchRepository::find_ids(const std::vector<int32_t>& filter) const {
    if (filter.empty()) {
        return impl_->keys;
    }
    std::vector<uint64_t> keys;
    for (const uint64_t key : impl_->keys) {
        const auto& bundle = find(key);
        if (!bundle) {
            continue;
        }
        const std::vector<int32_t> ids = bundle->get_ids();
        for (const int32_t id : filter) {
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
                // No break here: a bundle listing ids 3 and 5 enters twice for the filter {3, 5}.
                keys.push_back(key);
            }
        }
    }
    return keys;
}

const std::shared_ptr<const PatchBundle>& PatchRepository::find(uint64_t key) const {
    // A static empty handle, because a reference to a local one would dangle.
    static const std::shared_ptr<const PatchBundle> none;
    const auto found = impl_->bundles.find(key);
    return found == impl_->bundles.end() ? none : found->second;
}

}  // namespace velotone
