#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "film/profile.h"
#include "film/profile_storage.h"

namespace velotone {

// One choice of the print profile list: a built-in paper or a print stock of
// the user's print catalogue.
struct PrintLutEntry {
    std::string id;             // option value; the id stored in the print paper reference
    std::string name;           // option label
    std::string path;           // the catalogue stock's local path; empty for a built-in entry
    std::uint64_t id_hash = 0;  // string_hash(id)
    bool builtin = false;       // needs no file
    bool compensate_paper = false;
    bool normalize = false;
    bool target_white = false;  // the print tool offers its target white for this entry
    bool cineon_print_space = false;
    bool in_container = false;  // the file lies below the user's container folder

    bool operator==(const PrintLutEntry&) const = default;
};

using PrintLutEntries = std::vector<PrintLutEntry>;

// Empties the list and puts the built-in entries in: "linear",
// "cineon:film-log", "kodak:endura-glossy:paper".
void reset_print_lut_list(PrintLutEntries& list);

// Puts an entry made from a print catalogue stock just before the list's last
// entry (at the end of an empty list), so that stocks inserted after a reset
// keep their order between the Cineon entry and the Endura paper.
void insert_print_catalogue_entry(PrintLutEntries& list, const platform::film::Profile& profile);

// The print profile list that every instance of the process offers and
// resolves print papers through. A rebuild in one instance may meet a reader
// in another: the entries are published as immutable snapshots, swapped under
// a lock, so a reader keeps a consistent list for as long as it holds one.
class PrintLutList {
public:
    using Snapshot = std::shared_ptr<const PrintLutEntries>;

    PrintLutList();  // the built-in entries

    Snapshot snapshot() const;
    void replace(PrintLutEntries entries);

private:
    mutable std::mutex mutex_;
    Snapshot entries_;
};

// The process-wide list, made with its built-in entries on first use.
PrintLutList& printLutList();

// Rebuilds `list` from the print catalogue: the built-in entries and one entry
// per listed stock that the catalogue can give, in the catalogue's order; a
// stock it fails to give is skipped. A catalogue that lists no stock leaves
// the list as it was, so that the entries of an earlier rebuild stay. The new
// list is assembled first and published in one step. Returns whether any
// catalogue entry was put in.
bool rebuild_print_lut_list(PrintLutList& list, const platform::film::ProfileStorage& catalogue);

}  // namespace velotone
