/*
 * Writes a stock as a profile file in the user container plus a row in the film or print
 * catalogue. Both public calls go through add(), which differs between them only in the catalogue
 * and the folder name.
 */
#include "system/stocks.h"

#include "base/utility.h"
#include "film/fixtures.h"
#include "platform/profile_fixture.h"

namespace velotone::testing {

namespace {

// Tables of 36 entries an axis: smooth enough for the looks, small files.
constexpr int table_level = 6;

}  // namespace

StockCatalogues::StockCatalogues(const std::string& container_name)
    : user_(std::make_unique<platform::User>(container_name, 0u)) {}

Error StockCatalogues::add_film(const std::string& id, const Look& look, int revision) {
    return add(*user_->film_profile_storage(), "film", id, look, revision);
}

Error StockCatalogues::add_print(const std::string& id, const Look& look, int revision) {
    return add(*user_->print_profile_storage(), "print", id, look, revision);
}

// The directory comes first, and its failure returns before a file or row is made. The row is
// updated last, after the file is written. local_path starts with a slash because it is appended
// directly to the container directory.
Error StockCatalogues::add(platform::film::ProfileStorage& catalogue, const std::string& folder, const std::string& id,
                           const Look& look, int revision) {
    platform::film::Profile stock = platform::film::fixtures::item(id, revision);
    stock.local_path = "/LUTs/" + folder + "/" + id + ".mlut";
    const std::string path = user_->get_container_dir() + stock.local_path;
    if (Error error = ensure_directory(path.substr(0, path.rfind('/')))) return error;
    ProfilePacketWriter writer(ProfileKind::film);
    writer.attribute("nsid", id);
    const std::vector<uint8_t> table = look_table_png(table_level, look);
    // The same table fills the three slots, so each holds the one look.
    for (int slot = 0; slot < 3; ++slot) writer.payload(table);
    writer.write(path);
    return catalogue.update_profile(stock, false);
}

}  // namespace velotone::testing
