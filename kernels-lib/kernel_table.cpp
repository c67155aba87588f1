// The table of a kernel library: every VELOTONE_KERNEL of the library's
// sources registers its entry here during loading, and the device reads the
// table through the one exported function.

#include <vector>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::cpu::abi {

namespace {

std::vector<const KernelEntry*>& entries() {
    static std::vector<const KernelEntry*> list;
    return list;
}

}  // namespace

bool register_kernel(const KernelEntry* entry) {
    entries().push_back(entry);
    return true;
}

}  // namespace velotone::cpu::abi

extern "C" __attribute__((visibility("default"))) const velotone::cpu::abi::KernelTable* velotone_kernel_table() {
    static const velotone::cpu::abi::KernelTable table{velotone::cpu::abi::version,
                                                       uint32_t(velotone::cpu::abi::entries().size()),
                                                       velotone::cpu::abi::entries().data()};
    return &table;
}
