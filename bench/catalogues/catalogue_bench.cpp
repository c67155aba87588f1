// What a tool context pays to fill its list from a catalogue: every call
// opens the file, runs its statement and closes it again.

#include <benchmark/benchmark.h>

#include "base/error.h"
#include "camera/profile_storage.h"
#include "film/profile_storage.h"
#include "support/temp_dir.h"

namespace {

using namespace velotone::platform;

// Ids run from stock-000 to stock-199. The look-ups of stock-100 and the update of item 100 need
// this to stay above 100 to meet an entry that the fill wrote.
constexpr int items = 200;

// The result depends on i alone: 7 gives the id "stock-007" and the caption "Stock stock-007".
// BM_FilmUpdate relies on this to address an entry that is already stored.
film::Profile film_item(int i) {
    film::Profile item;
    item.id = velotone::string_format("stock-%03d", i);
    item.caption = "Stock " + item.id;
    item.is_published = true;
    item.expand_mode = 0;
    return item;
}

// Vendor and model are the same for each i, so the one query in BM_CameraProfilesOfAModel matches
// the whole catalogue, while ids and format ids differ.
camera::Profile camera_profile(int i) {
    camera::Profile profile;
    profile.id = velotone::string_format("profile-%03d", i);
    profile.caption = "Profile " + profile.id;
    profile.vendor_id = "vendor";
    profile.model_id = "model";
    profile.format_id = velotone::string_format("format-%03d", i);
    profile.is_published = true;
    return profile;
}

// dir must stay declared before storage: members are initialised in declaration order, and storage
// takes its path from dir. Destruction runs the other way, so the storage goes before its folder.
struct FilmCatalogue {
    velotone::testing::TempDir dir;
    film::ProfileStorage storage{dir.path().string(), false};
    FilmCatalogue() {
        for (int i = 0; i < items; ++i) storage.update_profile(film_item(i), false);
    }
};

struct CameraCatalogue {
    velotone::testing::TempDir dir;
    camera::ProfileStorage storage{dir.path().string(), false};
    CameraCatalogue() {
        for (int i = 0; i < items; ++i) storage.update_profile(camera_profile(i));
    }
};

// The film profile tool's list: the listed ids, then every item by id.
void BM_FilmListThenLookUpEach(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the 200 writes of the fill happen once, before the timed loop.
    static FilmCatalogue catalogue;
    for (auto _ : state) {
        // One pass is one listing plus one look-up per id, so 201 storage calls for 200 listed
        // items.
        for (const auto& id : catalogue.storage.get_profile_ids(-1))
            benchmark::DoNotOptimize(catalogue.storage.get_profile(id, -1));
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_FilmListThenLookUpEach)->Unit(benchmark::kMillisecond);

void BM_FilmLookUp(benchmark::State& state) {
    static FilmCatalogue catalogue;
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.storage.get_profile("stock-100", -1));
}
BENCHMARK(BM_FilmLookUp)->Unit(benchmark::kMicrosecond);

// The same look-up as the plug-in makes it: on a read-only storage.
void BM_FilmLookUpReadOnly(benchmark::State& state) {
    static FilmCatalogue catalogue;
    // Built after the catalogue it reads, so the folder and its entries exist by then, and
    // destroyed before it.
    static const film::ProfileStorage reader(catalogue.dir.path().string(), true);
    for (auto _ : state) benchmark::DoNotOptimize(reader.get_profile("stock-100", -1));
}
BENCHMARK(BM_FilmLookUpReadOnly)->Unit(benchmark::kMicrosecond);

void BM_FilmUpdate(benchmark::State& state) {
    static FilmCatalogue catalogue;
    int revision = 1;
    for (auto _ : state) {
        film::Profile item = film_item(100);
        // The first write carries revision 2 and each later one in the run is one higher, so
        // successive writes differ.
        item.revision = ++revision;
        benchmark::DoNotOptimize(catalogue.storage.update_profile(item, false));
    }
}
BENCHMARK(BM_FilmUpdate)->Unit(benchmark::kMillisecond);

// The input tool's profile list of one model.
void BM_CameraProfilesOfAModel(benchmark::State& state) {
    static CameraCatalogue catalogue;
    for (auto _ : state) benchmark::DoNotOptimize(catalogue.storage.get_profiles("vendor", "model", -1));
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_CameraProfilesOfAModel)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
