// The meta cache of both profile kinds: what is served from it, and how a
// damaged, stale or unusable cache leads back to the profile file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "platform/profile_test_files.h"
#include "states/json_decode.h"
#include "support/time_limit.h"

namespace velotone {
namespace {

using nlohmann::json;
using testing::ProfileKind;
using testing::ProfilePacketWriter;
using testing::read_file;

const std::vector<uint8_t>& key = platform::profile_payload_key();

// Gives the typed tests one interface over both record types: payloads as a list and blob paths by
// index.
struct Film {
    using Record = FilmProfileMeta;
    static constexpr ProfileKind kind = ProfileKind::film;
    static constexpr int tables = 3;
    static std::vector<ProfilePayload> payloads(const Record& record) { return record.get_luts(); }
    static std::string blob(const Record& record, int index) { return record.cache_lut_path(index); }
};

// The single table is wrapped in a list of one and the blob index is ignored, so loops bounded by
// tables work unchanged.
struct Camera {
    using Record = CameraProfileMeta;
    static constexpr ProfileKind kind = ProfileKind::camera;
    static constexpr int tables = 1;
    static std::vector<ProfilePayload> payloads(const Record& record) { return {record.get_lut()}; }
    static std::string blob(const Record& record, int) { return record.cache_lut_path(); }
};

// Each test starts with its own temporary folder, a fresh profile holding Kind::tables payloads
// and an empty cache folder.
template <typename Kind>
class ProfileMetaCache : public ::testing::Test {
protected:
    using Record = typename Kind::Record;

    // Declared before path and cache, whose initialisers call it.
    testing::TempDir dir;
    std::string path = dir.file(Kind::kind == ProfileKind::film ? "stock.mlut" : "camera.clut");
    std::string cache = dir.file("cache");

    void SetUp() override {
        std::filesystem::create_directory(cache);
        ProfilePacketWriter writer(Kind::kind);
        writer.attribute("nsid", "profile-id").attribute("nsrevision", "2");
        for (int i = 0; i < Kind::tables; ++i) writer.payload(table(i));
        writer.write(path);
    }

    // The index serves as the darkening variant, so the tables of one film differ and a mixed-up
    // order fails the comparison.
    static std::vector<uint8_t> table(int index) { return testing::square_table_png(2, index); }

    // A failed load is recorded as a failure and yields a default record, so the test carries on
    // without dereferencing an error.
    Record load(const std::string& folder) {
        auto record = Record::load(path, key, folder);
        EXPECT_TRUE(record) << record.error().message();
        return record ? *record : Record();
    }

    void expect_profile(const Record& record) {
        EXPECT_EQ(record.get_id(), "profile-id");
        EXPECT_EQ(record.get_revision(), 2);
        std::vector<ProfilePayload> expected;
        for (int i = 0; i < Kind::tables; ++i) expected.push_back(table(i));
        EXPECT_EQ(Kind::payloads(record), expected);
    }

    // Every cache file of the record with its contents.
    std::vector<std::pair<std::string, std::string>> cache_files(const Record& record) {
        std::vector<std::pair<std::string, std::string>> files{
            {record.cache_meta_path(), read_file(record.cache_meta_path())}};
        for (int i = 0; i < Kind::tables; ++i)
            files.emplace_back(Kind::blob(record, i), read_file(Kind::blob(record, i)));
        return files;
    }

    // Tells a replaced file from an untouched one even when the contents are identical: a new file
    // moved into place brings its own inode number.
    static ino_t inode(const std::string& file) {
        struct stat info {};
        stat(file.c_str(), &info);
        return info.st_ino;
    }

    // Damages the cache of a loaded profile; the next load must give the
    // profile from its file and write the cache again as it was.
    void expect_reparse_after(const std::function<void(const Record&)>& damage, const std::string& what) {
        SCOPED_TRACE(what);
        const Record first = load(cache);
        // Taken before the damage. The later comparison covers paths and bytes, so the rewrite has
        // to reproduce the same meta document and ciphertext for an unchanged profile.
        const auto intact = cache_files(first);
        damage(first);
        const Record second = load(cache);
        expect_profile(second);
        EXPECT_EQ(cache_files(second), intact);
    }

    // Parses and dumps again, so the document stays valid JSON and only the edited part is wrong;
    // write_over is there for damage to the raw bytes.
    void edit_meta(const Record& record, const std::function<void(json&)>& edit) {
        json document = json::parse(read_file(record.cache_meta_path()));
        edit(document);
        dir.write(std::filesystem::relative(record.cache_meta_path(), dir.path()).string(), document.dump());
    }

    void write_over(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

using Kinds = ::testing::Types<Film, Camera>;
TYPED_TEST_SUITE(ProfileMetaCache, Kinds);

TYPED_TEST(ProfileMetaCache, SecondLoadComesFromTheCacheEvenWhenTheFileIsGone) {
    const auto first = this->load(this->cache);
    this->expect_profile(first);
    const ino_t meta_inode = this->inode(first.cache_meta_path());

    const auto second = this->load(this->cache);
    this->expect_profile(second);
    // An unchanged inode shows that the second load did not replace the meta file.
    EXPECT_EQ(this->inode(first.cache_meta_path()), meta_inode);

    // With the profile gone, only the cache can still supply the record.
    std::filesystem::remove(this->path);
    this->expect_profile(this->load(this->cache));
}

TYPED_TEST(ProfileMetaCache, RestoredAttributesKeepTheLastTextOfAKey) {
    const auto first = this->load(this->cache);
    std::string revision_key;
    // Datum keys carry a path before the field name, so the entry is found by its ending.
    for (const auto& [datum_key, value] : first.get_attributes())
        if (datum_key.ends_with("/rdf:nsrevision")) revision_key = datum_key;
    // Appends a second entry under the same key, after the one that says 2. The result 9 proves
    // both that the later text wins and that the cache was used, since a new parse would give 2.
    this->edit_meta(first, [&](json& d) {
        d["meta"].push_back({{"key", revision_key}, {"type_id", 65541}, {"value", "9"}});
    });
    EXPECT_EQ(this->load(this->cache).get_revision(), 9);
}

TYPED_TEST(ProfileMetaCache, DamagedMetaDocumentIsReadAgainFromTheFile) {
    using Record = typename TypeParam::Record;
    // Each entry pairs a label for the failure trace with a function that spoils the cache of the
    // record it is given.
    const std::pair<const char*, std::function<void(const Record&)>> damages[] = {
        {"empty", [&](const Record& r) { this->write_over(r.cache_meta_path(), ""); }},
        {"truncated",
         [&](const Record& r) {
             const std::string text = read_file(r.cache_meta_path());
             this->write_over(r.cache_meta_path(), text.substr(0, text.size() / 2));
         }},
        {"not an object", [&](const Record& r) { this->write_over(r.cache_meta_path(), "[1,2,3]"); }},
        {"attribute without text",
         [&](const Record& r) { this->edit_meta(r, [](json& d) { d["meta"][2].erase("value"); }); }},
        {"attribute text the library rejects",
         [&](const Record& r) { this->edit_meta(r, [](json& d) { d["meta"][0]["value"] = "type=\"S,eq\""; }); }},
        {"attribute not an object", [&](const Record& r) { this->edit_meta(r, [](json& d) { d["meta"][0] = 7; }); }},
        {"no attribute list", [&](const Record& r) { this->edit_meta(r, [](json& d) { d.erase("meta"); }); }},
        {"nested too deep",
         [&](const Record& r) {
             this->edit_meta(r, [](json& d) {
                 // Starts with one array and wraps it json_nesting_limit times, which exceeds the
                 // limit by one even before the enclosing object counts. It sits under an extra
                 // key in valid JSON, so depth alone is the reason to refuse it.
                 json deep = json::array();
                 for (std::size_t level = 0; level < json_nesting_limit; ++level) deep = json::array({deep});
                 d["other"] = deep;
             });
         }},
        {"nested 200 KB deep",
         [&](const Record& r) {
             // The brackets balance, so depth is the issue here too, at a level where a parser
             // recursing once per bracket could exhaust the stack. Written as text, it needs no
             // nested value built here.
             this->write_over(r.cache_meta_path(), std::string(100'000, '[') + std::string(100'000, ']'));
         }},
        {"no stamp", [&](const Record& r) { this->edit_meta(r, [](json& d) { d.erase("file_size"); }); }},
        {"other stamp", [&](const Record& r) { this->edit_meta(r, [](json& d) { d["file_modified_ns"] = 1; }); }},
        {"no blob hashes", [&](const Record& r) { this->edit_meta(r, [](json& d) { d.erase("lut_hashes"); }); }},
        {"blob hash text", [&](const Record& r) { this->edit_meta(r, [](json& d) { d["lut_hashes"][0] = "12"; }); }},
        {"unreadable",
         [&](const Record& r) {
             std::filesystem::remove(r.cache_meta_path());
             std::filesystem::create_directory(r.cache_meta_path());
         }},
    };
    for (const auto& [what, damage] : damages) {
        // Handled apart because expect_reparse_after compares the rewritten meta file with the
        // intact one, and here no rewrite can happen.
        if (std::string(what) == "unreadable") {
            // A folder in the meta file's place cannot be replaced by the
            // rewrite: the load still succeeds from the file.
            const Record first = this->load(this->cache);
            damage(first);
            this->expect_profile(this->load(this->cache));
            std::filesystem::remove(first.cache_meta_path());
            continue;
        }
        this->expect_reparse_after(damage, what);
    }
}

// A FIFO where the meta file or the profile file should be is refused at
// once: the cache as one to be made again, the profile as a file that
// cannot be opened.
TYPED_TEST(ProfileMetaCache, AFifoInPlaceOfAFileIsRefusedAtOnce) {
    using Record = typename TypeParam::Record;
    const Record first = this->load(this->cache);
    // mkfifo fails on a path that exists, so the regular file has to go first.
    std::filesystem::remove(first.cache_meta_path());
    ASSERT_EQ(mkfifo(first.cache_meta_path().c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the load
    // runs under a time limit.
    EXPECT_TRUE(testing::finishes_within(10, [&] {
        const auto record = Record::load(this->path, key, this->cache);
        return record && TypeParam::payloads(*record) == TypeParam::payloads(first);
    }));

    std::filesystem::remove(this->path);
    ASSERT_EQ(mkfifo(this->path.c_str(), 0600), 0);
    // The table count tells the kinds apart: three for film, one for camera.
    const std::string refused = std::string("Velotone error: ") + (TypeParam::tables > 1 ? "mlut" : "clut") +
                                " xmp file " + this->path + " could not be opened or found";
    EXPECT_TRUE(testing::finishes_within(10, [&] {
        const auto record = Record::load(this->path, key, "");
        return !record && record.error().code() == 602 && record.error().message() == refused;
    }));
}

TYPED_TEST(ProfileMetaCache, DamagedBlobIsReadAgainFromTheFile) {
    using Record = typename TypeParam::Record;
    // Index 2 for film and 0 for camera. Damaging the last blob catches a load that checks only
    // the first.
    const auto last_blob = [](const Record& r) { return TypeParam::blob(r, TypeParam::tables - 1); };
    const std::pair<const char*, std::function<void(const Record&)>> damages[] = {
        {"missing", [&](const Record& r) { std::filesystem::remove(last_blob(r)); }},
        {"empty", [&](const Record& r) { this->write_over(last_blob(r), ""); }},
        {"cut inside a block",
         [&](const Record& r) {
             // Blowfish ciphertext comes in blocks of 8 bytes, so dropping 3 leaves a last block
             // of 5.
             const std::string bytes = read_file(last_blob(r));
             this->write_over(last_blob(r), bytes.substr(0, bytes.size() - 3));
         }},
        {"cut at a block",
         [&](const Record& r) {
             // Dropping a whole block keeps the length a multiple of 8, so a check of block
             // alignment alone would not notice.
             const std::string bytes = read_file(last_blob(r));
             this->write_over(last_blob(r), bytes.substr(0, bytes.size() - 8));
         }},
        {"grown", [&](const Record& r) { this->write_over(last_blob(r), read_file(last_blob(r)) + "12345678"); }},
        {"another table",
         [&](const Record& r) {
             // Enciphered with the right key and a valid PNG inside, so it decrypts cleanly; only
             // its content is wrong. Variant 9 matches none of the profile's tables, which use 0
             // to 2.
             std::vector<uint8_t> other;
             Blowfish(key).encrypt(testing::square_table_png(2, 9), other);
             this->write_over(last_blob(r), std::string(other.begin(), other.end()));
         }},
    };
    // Each damage starts from the cache that the load after the previous one restored.
    for (const auto& [what, damage] : damages) this->expect_reparse_after(damage, what);
}

// The changed inode at the end shows that the second load wrote the meta file anew instead of
// being served from it.
TYPED_TEST(ProfileMetaCache, ProfileWithoutPayloadsIsParsedOnEveryLoad) {
    ProfilePacketWriter(TypeParam::kind).attribute("nsid", "bare").write(this->path);
    const auto first = this->load(this->cache);
    EXPECT_EQ(first.get_id(), "bare");
    const ino_t meta_inode = this->inode(first.cache_meta_path());
    const auto second = this->load(this->cache);
    EXPECT_EQ(second.get_id(), "bare");
    EXPECT_NE(this->inode(first.cache_meta_path()), meta_inode);
}

TYPED_TEST(ProfileMetaCache, MissingOrReadOnlyCacheFolderIsPassedOver) {
    const std::string missing = this->dir.file("no-such-folder");
    this->expect_profile(this->load(missing));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // The folder above must let other users pass through, or the unprivileged loads could not
    // reach the profile.
    std::filesystem::permissions(this->dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(this->cache, std::filesystem::perms(0555));
    // Root ignores permission bits, so the read-only folder would stop nothing without dropping
    // privileges.
    testing::run_unprivileged([&] {
        for (int i = 0; i < 2; ++i) this->expect_profile(this->load(this->cache));
    });
    EXPECT_TRUE(std::filesystem::is_empty(this->cache));
    std::filesystem::permissions(this->cache, std::filesystem::perms(0755));
}

TYPED_TEST(ProfileMetaCache, TrailingSlashNamesTheSameCacheFiles) {
    const auto plain = this->load(this->cache);
    const auto slashed = this->load(this->cache + "/");
    EXPECT_EQ(plain.cache_meta_path(), slashed.cache_meta_path());
    EXPECT_EQ(TypeParam::blob(plain, 0), TypeParam::blob(slashed, 0));
    // One meta file plus the blobs: 4 entries for film, 2 for camera. Files stored under a second
    // name because of the slash would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(this->cache), {}), 1 + TypeParam::tables);
}

// Binds the fixture to film so that plain TEST_F can use it for the count field, which is tested
// for film alone.
class FilmMetaCache : public ProfileMetaCache<Film> {};

TEST_F(FilmMetaCache, LutCountOutsideOneToThreeIsReadAgainFromTheFile) {
    // Just below and above the range, far too large to allocate for, negative, and then wrong
    // types: 2.0 is whole but a float, and "3" is the true count as a string.
    const json counts[] = {0, 4, 1000000000000, -1, 2.0, "3", nullptr};
    for (const auto& count : counts)
        expect_reparse_after([&](const FilmProfileMeta& r) { edit_meta(r, [&](json& d) { d["lut_count"] = count; }); },
                             count.dump());
}

}  // namespace
}  // namespace velotone
