/*
 * Builds the list of print profiles that the process offers: fixed built-in entries with the print
 * catalogue's stocks placed among them. A rebuild fills a vector of its own, first with the reset
 * and then stock by stock, and hands it to the shared list as a new snapshot. Readers copy the
 * shared pointer under the lock and then read the entries without it.
 */
#include "film/print_lut_list.h"

#include <utility>

#include "base/string_hash.h"

namespace velotone {

namespace {

PrintLutEntry builtin_entry(const char* id, const char* name, bool compensate_paper, bool normalize,
                            bool cineon_print_space) {
    PrintLutEntry entry;
    entry.id = id;
    entry.name = name;
    entry.id_hash = string_hash(entry.id);
    entry.builtin = true;
    entry.compensate_paper = compensate_paper;
    entry.normalize = normalize;
    entry.cineon_print_space = cineon_print_space;
    entry.in_container = true;
    return entry;
}

}  // namespace

void reset_print_lut_list(PrintLutEntries& list) {
    list = {
        builtin_entry("linear", "Linear", false, true, false),
        builtin_entry("cineon:film-log", "Cineon Film Log", true, false, true),
        builtin_entry("kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", false, false, false),
    };
}

void insert_print_catalogue_entry(PrintLutEntries& list, const platform::film::Profile& profile) {
    PrintLutEntry entry;
    entry.id = profile.id;
    entry.name = profile.caption;
    entry.path = profile.local_path;
    entry.id_hash = string_hash(entry.id);
    entry.compensate_paper = true;
    entry.target_white = true;
    entry.in_container = true;
    // After a reset a first stock lands at index 2, before the Endura paper, and a second at index
    // 3, behind the first. An empty list needs its own case because end() - 1 is undefined there.
    list.insert(list.empty() ? list.end() : list.end() - 1, std::move(entry));
}

PrintLutList::PrintLutList() {
    PrintLutEntries builtins;
    reset_print_lut_list(builtins);
    entries_ = std::make_shared<const PrintLutEntries>(std::move(builtins));
}

PrintLutList::Snapshot PrintLutList::snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void PrintLutList::replace(PrintLutEntries entries) {
    // Allocated before locking, and declared before the lock because locals are destroyed in
    // reverse order.
    Snapshot published = std::make_shared<const PrintLutEntries>(std::move(entries));
    std::lock_guard lock(mutex_);
    entries_.swap(published);
    // The previous snapshot is released after the lock, by the last reader
    // that still holds it.
}

PrintLutList& printLutList() {
    static PrintLutList list;
    return list;
}

bool rebuild_print_lut_list(PrintLutList& list, const platform::film::ProfileStorage& catalogue) {
    const std::vector<std::string> ids = catalogue.get_profile_ids(-1);
    // A listing that could not be read also arrives here as empty.
    if (ids.empty()) return false;
    PrintLutEntries entries;
    reset_print_lut_list(entries);
    bool added = false;
    for (const std::string& id : ids) {
        const Expected<platform::film::Profile> profile = catalogue.get_profile(id, -1);
        if (!profile) continue;
        insert_print_catalogue_entry(entries, *profile);
        added = true;
    }
    list.replace(std::move(entries));
    // False at this point means that every look-up failed, and the list now holds the built-in
    // entries alone.
    return added;
}

}  // namespace velotone
