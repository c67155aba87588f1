/*
 * Tests the list of print LUTs: the built-in papers, the stocks inserted from a print catalogue,
 * and the list object that a rebuild refills. Catalogue stocks go in ahead of the last entry, so
 * the built-in paper at the end keeps its place. Readers hold snapshots, which let a rebuild
 * publish a new list without changing the one in their hands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/string_hash.h"
#include "film/fixtures.h"
#include "film/print_lut_list.h"
#include "support/temp_dir.h"

namespace velotone {
namespace {

using Strings = std::vector<std::string>;

// Reuses the film fixture and changes only the path, to the print folder; no profile file is
// written for it.
platform::film::Profile stock(const std::string& id) {
    platform::film::Profile profile = platform::film::fixtures::item(id);
    profile.local_path = "/LUTs/print/" + id + ".mlut";
    return profile;
}

Strings ids_of(const PrintLutEntries& list) {
    Strings ids;
    for (const PrintLutEntry& entry : list) ids.push_back(entry.id);
    return ids;
}

// A writable print catalogue in a temporary container holding the stocks.
class PrintCatalogue {
public:
    // EXPECT is used because the fatal ASSERT macros return from the function with a value, which
    // a constructor does not allow.
    explicit PrintCatalogue(const Strings& ids) : storage_(dir_.path().string(), false) {
        for (const std::string& id : ids) EXPECT_FALSE(storage_.update_profile(stock(id), false)) << id;
    }
    const platform::print::ProfileStorage& storage() const { return storage_; }

private:
    // Has to precede the storage, which is built from its path and is destroyed before the folder.
    testing::TempDir dir_;
    platform::print::ProfileStorage storage_;
};

TEST(PrintLutList, StartsWithTheBuiltInPapers) {
    struct Expected {
        const char* id;
        const char* name;
        bool compensate_paper, normalize, cineon_print_space;
    };
    const Expected expected[] = {
        {"linear", "Linear", false, true, false},
        {"cineon:film-log", "Cineon Film Log", true, false, true},
        {"kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", false, false, false},
    };
    const PrintLutList::Snapshot list = printLutList().snapshot();
    ASSERT_EQ(list->size(), std::size(expected));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const PrintLutEntry& entry = (*list)[i];
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(entry.id, expected[i].id);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.path, "");
        EXPECT_EQ(entry.id_hash, string_hash(expected[i].id));
        EXPECT_TRUE(entry.builtin);
        EXPECT_EQ(entry.compensate_paper, expected[i].compensate_paper);
        EXPECT_EQ(entry.normalize, expected[i].normalize);
        EXPECT_FALSE(entry.target_white);
        EXPECT_EQ(entry.cineon_print_space, expected[i].cineon_print_space);
        EXPECT_TRUE(entry.in_container);
    }
    // Starting from a list with old content shows that a reset replaces the entries and does not
    // add to them.
    PrintLutEntries reset(1);
    reset[0].id = "left over";
    reset_print_lut_list(reset);
    EXPECT_EQ(reset, *list);
}

TEST(PrintLutList, CatalogueEntriesGoBeforeTheLastEntry) {
    PrintLutEntries list;
    // An empty list has no last entry to go in front of, so the stock becomes the sole entry.
    insert_print_catalogue_entry(list, stock("a"));
    EXPECT_EQ(ids_of(list), Strings{"a"});

    reset_print_lut_list(list);
    insert_print_catalogue_entry(list, stock("a"));
    insert_print_catalogue_entry(list, stock("b"));
    EXPECT_EQ(ids_of(list), (Strings{"linear", "cineon:film-log", "a", "b", "kodak:endura-glossy:paper"}));

    const PrintLutEntry& entry = list[2];
    EXPECT_EQ(entry.name, "caption a");
    EXPECT_EQ(entry.path, "/LUTs/print/a.mlut");
    EXPECT_EQ(entry.id_hash, string_hash("a"));
    EXPECT_FALSE(entry.builtin);
    EXPECT_TRUE(entry.compensate_paper);
    EXPECT_FALSE(entry.normalize);
    EXPECT_TRUE(entry.target_white);
    EXPECT_FALSE(entry.cineon_print_space);
    EXPECT_TRUE(entry.in_container);
}

TEST(PrintLutList, RebuildTakesTheCatalogueStocksInItsOrderAndAnEmptyCatalogueKeepsThem) {
    PrintLutList list;
    // Stored as p2, p1 and listed as p1, p2: the order is that of the catalogue listing, not of
    // storing.
    const PrintCatalogue catalogue({"p2", "p1"});
    EXPECT_TRUE(rebuild_print_lut_list(list, catalogue.storage()));
    const Strings rebuilt{"linear", "cineon:film-log", "p1", "p2", "kodak:endura-glossy:paper"};
    EXPECT_EQ(ids_of(*list.snapshot()), rebuilt);

    // A reader's snapshot stays as it was across later rebuilds.
    const PrintLutList::Snapshot held = list.snapshot();
    // An empty catalogue gives false and leaves p1 and p2 listed, whereas the next rebuild drops
    // them for p3. The temporary catalogue lives until the end of the full expression, so its
    // storage outlasts the call.
    EXPECT_FALSE(rebuild_print_lut_list(list, PrintCatalogue({}).storage()));
    EXPECT_EQ(ids_of(*list.snapshot()), rebuilt);
    EXPECT_TRUE(rebuild_print_lut_list(list, PrintCatalogue({"p3"}).storage()));
    EXPECT_EQ(ids_of(*list.snapshot()), (Strings{"linear", "cineon:film-log", "p3", "kodak:endura-glossy:paper"}));
    EXPECT_EQ(ids_of(*held), rebuilt);
}

}  // namespace
}  // namespace velotone
