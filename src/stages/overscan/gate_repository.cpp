#include "stages/overscan/gate_repository.h"

#include <algorithm>

#include "base/string_hash.h"
#include "stages/overscan/gate_definitions.h"
#include "states/overscan.h"

namespace velotone {

std::size_t gate_key(std::string_view id) { return string_hash(id); }

GateRepository& GateRepository::instance() {
    static GateRepository repository;
    return repository;
}

std::shared_ptr<const OverscanBundleDefinition> GateRepository::get(const std::string& id) {
    return instance().find(gate_key(id));
}

std::size_t GateRepository::default_id_key() { return gate_key(states::default_gate_id); }

GateRepository::GateRepository() : impl_(std::make_shared<impl::gate_repo_impl>()) { load_builtin(); }

std::size_t GateRepository::load_builtin() {
    impl_->keys.clear();
    impl_->bundles.clear();
    for (const OverscanBundleDefinition& definition : gate_definitions()) {
        const std::size_t key = gate_key(definition.id);
        impl_->bundles[key] = std::make_shared<const OverscanBundleDefinition>(definition);
        impl_->keys.push_back(key);
    }
    return impl_->keys.size();
}

std::shared_ptr<const OverscanBundleDefinition> GateRepository::find(std::size_t key) const {
    const auto found = impl_->bundles.find(key);
    return found == impl_->bundles.end() ? nullptr : found->second;
}

std::vector<std::size_t> GateRepository::find_ids(const std::vector<int>& tags) const {
    if (tags.empty()) {
        return impl_->keys;
    }
    std::vector<std::size_t> keys;
    for (const std::size_t key : impl_->keys) {
        const auto definition = find(key);
        if (!definition) {
            continue;
        }
        for (const int tag : tags) {
            if (std::find(definition->tags.begin(), definition->tags.end(), tag) != definition->tags.end()) {
                keys.push_back(key);
            }
        }
    }
    return keys;
}

}  // namespace velotone
