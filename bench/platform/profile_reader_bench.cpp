// What the meta cache saves: a film profile with three 64-entry tables
// (512 x 512 16-bit PNG payloads) parsed from its XMP file against the same
// profile answered from its cache, and the cipher's throughput.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/blowfish.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "support/temp_dir.h"

namespace {

using namespace velotone;

// The folder is declared first because members are built in declaration order: the paths need it
// to exist, and it is destroyed after them.
struct FilmProfileOnDisk {
    testing::TempDir dir;
    std::string path = dir.file("stock.mlut");
    std::string cache = dir.file("cache");

    FilmProfileOnDisk() {
        std::filesystem::create_directory(cache);
        testing::ProfilePacketWriter writer(testing::ProfileKind::film);
        writer.attribute("nsid", "stock").attribute("nsrevision", "1");
        // Side 8 gives 8 x 8 = 64 entries per axis, and 64 cubed = 262144 = 512 x 512 pixels in
        // each picture.
        for (int slot = 0; slot < 3; ++slot) writer.payload(testing::square_table_png(8, slot));
        writer.write(path);
    }
};

// Built at the first call and shared by both profile benchmarks, so writing the file stays outside
// their timed loops.
FilmProfileOnDisk& film_profile() {
    static FilmProfileOnDisk profile;
    return profile;
}

void BM_FilmProfileParsed(benchmark::State& state) {
    const auto& profile = film_profile();
    // No cache folder is passed, unlike in the cached run.
    for (auto _ : state) benchmark::DoNotOptimize(FilmProfileMeta::load(profile.path, platform::profile_payload_key()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(profile.path)));
}
BENCHMARK(BM_FilmProfileParsed)->Unit(benchmark::kMillisecond);

void BM_FilmProfileCached(benchmark::State& state) {
    const auto& profile = film_profile();
    // This untimed load comes first so that the loop doesn't time the filling of the cache. After
    // SkipWithError the loop body doesn't run, so no return is needed.
    if (!FilmProfileMeta::load(profile.path, platform::profile_payload_key(), profile.cache))
        state.SkipWithError("no cache");
    for (auto _ : state)
        benchmark::DoNotOptimize(FilmProfileMeta::load(profile.path, platform::profile_payload_key(), profile.cache));
}
BENCHMARK(BM_FilmProfileCached)->Unit(benchmark::kMillisecond);

void BM_BlowfishDecrypt(benchmark::State& state) {
    std::vector<uint8_t> plaintext(std::size_t(state.range(0)), 0x5A), ciphertext, out;
    Blowfish(platform::profile_payload_key()).encrypt(plaintext, ciphertext);
    for (auto _ : state) {
        // Built anew in each pass, so the time includes Blowfish's key schedule as well as the
        // decryption.
        Blowfish cipher(platform::profile_payload_key());
        cipher.decrypt(ciphertext, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// 1 << 20 bytes is 131072 whole 8-byte Blowfish blocks.
BENCHMARK(BM_BlowfishDecrypt)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
