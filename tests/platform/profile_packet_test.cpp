// How packets become records: the datums the XMP library yields for a
// fetcher-made packet, which of them are payloads, and how payloads are
// deciphered.

#include <gtest/gtest.h>

#include "base/base64.h"
#include "platform/camera_profile_meta.h"
#include "platform/film_profile_meta.h"
#include "platform/profile_fixture.h"
#include "platform/profile_payload_key.h"
#include "platform/xmp_toolkit.h"
#include "platform/xmp_value.h"

namespace velotone {
namespace {

using testing::ProfileKind;
using testing::ProfilePacketWriter;

// Tests that expect deciphered payloads pass this key to parse, and two of them also encipher or
// decipher by hand with it. Leaving it out of a parse call is how a test asks for payloads to stay
// as text.
const std::vector<uint8_t>& key = platform::profile_payload_key();

// Takes the characters alone, without a terminating zero, so the lengths the tests count on are
// those of the visible text: "fourth" gives 6 bytes.
std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Looks a datum up by its full library key, prefix and list indexes included. A missing key gives
// a marker text instead of a failure here, so a comparison shows what was absent and a test can
// also assert that a key is present.
std::string attribute_text(const ProfileMeta& record, const std::string& full_key) {
    const auto found = record.get_attributes().find(full_key);
    return found == record.get_attributes().end() ? "<absent>" : found->second->toString();
}

// Decodes without going through a record class, so it pins the raw keys that the other tests spell
// out in full. List and struct nodes appear as datums too, with their type as the value.
TEST(ProfilePacket, LibraryYieldsEveryNodeFieldAndItemAsItsOwnDatum) {
    const std::string packet = ProfilePacketWriter(ProfileKind::film)
                                   .attribute("nsid", "kodak-5219")
                                   .attribute("nsrevision", "3")
                                   .payload(bytes_of("one"))
                                   .payload(bytes_of("two"))
                                   .packet();
    const auto datums = platform::decode_xmp_packet(packet);
    ASSERT_TRUE(datums);
    std::vector<std::pair<std::string, std::string>> seen;
    // Ciphertext is replaced by a marker because only its place in the list matters here. The
    // language qualifier's key, ending in clutList[1]/?xml:lang, also contains "clutList[", so the
    // test for '?' lets its real value through.
    for (const auto& datum : *datums)
        seen.emplace_back(datum.key,
                          datum.key.find("clutList[") != std::string::npos && datum.key.find('?') == std::string::npos
                              ? "<payload>"
                              : datum.value->toString());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Xmp.Velotone.mlutAttributes.undo", "type=\"Seq\""},
        {"Xmp.Velotone.mlutAttributes.undo[1]", "type=\"Struct\""},
        {"Xmp.Velotone.mlutAttributes.undo[1]/rdf:nsid", "kodak-5219"},
        {"Xmp.Velotone.mlutAttributes.undo[1]/rdf:nsrevision", "3"},
        {"Xmp.Velotone.mlutClutList.undo", "type=\"Seq\""},
        {"Xmp.Velotone.mlutClutList.undo[1]", "type=\"Struct\""},
        {"Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList", "type=\"Seq\""},
        {"Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[1]", "<payload>"},
        {"Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[1]/?xml:lang", "x-default"},
        {"Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[2]", "<payload>"},
        {"Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[2]/?xml:lang", "x-default"},
    };
    // Comparing whole vectors checks order and count as well as content: a container must come
    // before its items, and one extra datum fails the test.
    EXPECT_EQ(seen, expected);
}

TEST(ProfilePacket, KeysFollowThePrefixEachPacketDeclares) {
    // A packet that binds the namespace to another prefix must not change
    // the keys of the packets decoded after it, also when its decode throws.
    const auto rebound = [](ProfilePacketWriter writer) {
        // Only the declaration and the element tags are rewritten. The fields inside carry the rdf
        // prefix, so nsid keeps its name and just the part of the key before mlutAttributes
        // changes.
        std::string packet = writer.packet();
        for (const std::string from : {"xmlns:Velotone=", "<Velotone:", "</Velotone:"}) {
            std::string to = from;
            to.replace(to.find("Velotone"), 8, "Other");
            // The search resumes at the spot just replaced. That ends because the new text holds
            // "Other" and so can't match the old pattern again.
            for (auto at = packet.find(from); at != std::string::npos; at = packet.find(from, at))
                packet.replace(at, from.size(), to);
        }
        return packet;
    };
    const auto other = FilmProfileMeta::parse(rebound(ProfilePacketWriter(ProfileKind::film).attribute("nsid", "x")));
    ASSERT_TRUE(other);
    // Lookup by bare name finds nothing under the foreign prefix, although the datum itself was
    // kept, as the full key shows.
    EXPECT_FALSE(other->get_attribute("nsid"));
    EXPECT_EQ(attribute_text(*other, "Xmp.Other.mlutAttributes.undo[1]/rdf:nsid"), "x");

    // The library throws on a text it reads as an array type.
    const auto rejected =
        FilmProfileMeta::parse(rebound(ProfilePacketWriter(ProfileKind::film).attribute("nscaption", "type=\"Foo\"")));
    // A throw inside the library comes back as an error result with the library's own code and
    // message, unlike the 604 that text which can't be parsed gives.
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().code(), 602);
    EXPECT_EQ(rejected.error().message(), "Invalid XmpText type `Foo'");

    // Must stay after the two rebound packets, one decoded and one rejected. If either left its
    // prefix behind, the key would start with Xmp.Other and the id would not be "y".
    const auto own = FilmProfileMeta::parse(ProfilePacketWriter(ProfileKind::film).attribute("nsid", "y").packet());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->get_id(), "y");
}

TEST(ProfilePacket, FilmTakesPayloadIndexesOneToThreeInArrivalOrder) {
    const auto packet = ProfilePacketWriter(ProfileKind::film)
                            .payload(bytes_of("slot zero"))
                            .payload(bytes_of("slot one"))
                            .payload(bytes_of("slot two"))
                            .payload(bytes_of("fourth"))
                            .packet();
    const auto record = FilmProfileMeta::parse(packet, key);
    ASSERT_TRUE(record) << record.error().message();
    // The lengths 9, 8 and 8 come back exactly, so padding is removed even where the text fills a
    // Blowfish block of 8 bytes by itself.
    EXPECT_EQ(record->get_luts(),
              (std::vector<ProfilePayload>{bytes_of("slot zero"), bytes_of("slot one"), bytes_of("slot two")}));
    // The payload past the third is neither dropped nor an error: it remains an attribute, still
    // enciphered and in base64. Its 6 bytes were padded to one block, hence the 8 below.
    const std::string fourth = attribute_text(*record, "Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[4]");
    std::vector<uint8_t> ciphertext;
    base64_decode(fourth, ciphertext);
    EXPECT_EQ(ciphertext.size(), 8u);
}

TEST(ProfilePacket, CameraTakesPayloadIndexOneUnderTheFilmListSpelling) {
    const auto record = CameraProfileMeta::parse(
        ProfilePacketWriter(ProfileKind::camera).payload(bytes_of("table")).payload(bytes_of("extra")).packet(), key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get_lut(), bytes_of("table"));
    // A camera record has room for one table, so index 2, which a film record would take as a
    // payload, remains an attribute here.
    EXPECT_NE(attribute_text(*record, "Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[2]"), "<absent>");

    // The same payload under the other list name is not recognised, even with the key given. The
    // record still parses, so a caller must be ready for an empty table.
    const auto clut_spelling = CameraProfileMeta::parse(
        ProfilePacketWriter(ProfileKind::camera).list_property("clutClutList").payload(bytes_of("table")).packet(),
        key);
    ASSERT_TRUE(clut_spelling);
    EXPECT_TRUE(clut_spelling->get_lut().empty());
    EXPECT_NE(attribute_text(*clut_spelling, "Xmp.Velotone.clutClutList.undo[1]/rdf:clutList[1]"), "<absent>");
}

TEST(ProfilePacket, PayloadsChainThroughOneCipherPerFile) {
    const auto first = bytes_of("the first table, sixteen+");
    const auto second = bytes_of("the second table follows");
    // Enciphered each with a cipher of its own, both starting from the zero
    // vector: read back through one chain, the second loses its first block.
    std::vector<uint8_t> c1, c2;
    // Each call constructs a new Blowfish, so neither ciphertext depends on the other. The texts
    // go in through payload_text, which lets the test supply ciphertext it made itself.
    Blowfish(key).encrypt(first, c1);
    Blowfish(key).encrypt(second, c2);
    const auto record = FilmProfileMeta::parse(ProfilePacketWriter(ProfileKind::film)
                                                   .payload_text(testing::base64_text(c1))
                                                   .payload_text(testing::base64_text(c2))
                                                   .packet(),
                                               key);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->get_luts().size(), 2u);
    EXPECT_EQ(record->get_luts()[0], first);
    const auto& read = record->get_luts()[1];
    // The length survives because the padding sits in the last block, which deciphers correctly.
    // The check also has to come before the iterators below step 8 bytes in.
    ASSERT_EQ(read.size(), second.size());
    // In chained deciphering a block is combined with the ciphertext block before it. The second
    // payload's first block meets the last block of c1 instead of zeros and comes out wrong; bytes
    // 8 to 23 depend only on c2 and come out right. A new cipher for each payload inside parse
    // would make this line fail.
    EXPECT_NE(ProfilePayload(read.begin(), read.begin() + 8), ProfilePayload(second.begin(), second.begin() + 8));
    EXPECT_EQ(ProfilePayload(read.begin() + 8, read.end()), ProfilePayload(second.begin() + 8, second.end()));
}

TEST(ProfilePacket, WithoutAKeyPayloadsStayBase64Attributes) {
    const auto packet = ProfilePacketWriter(ProfileKind::film).payload(bytes_of("table")).packet();
    const auto record = FilmProfileMeta::parse(packet);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->get_luts().empty());
    std::vector<uint8_t> ciphertext;
    // Deciphering by hand proves the attribute holds the ciphertext unchanged. A new cipher is
    // enough because this is the packet's first payload, so the chain starts from zero.
    base64_decode(attribute_text(*record, "Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[1]"), ciphertext);
    ProfilePayload payload;
    Blowfish(key).decrypt(ciphertext, payload);
    EXPECT_EQ(payload, bytes_of("table"));
}

TEST(ProfilePacket, AttributeNamesAndFlagsAreCaseSensitive) {
    const auto record = FilmProfileMeta::parse(ProfilePacketWriter(ProfileKind::film)
                                                   .attribute("nsID", "capitals")
                                                   .attribute("nsisPrinted", "True")
                                                   .attribute("nsisVideoEnabled", "true")
                                                   .attribute("nsisPhotoEnabled", "1")
                                                   .packet(),
                                               {}, "/profiles/stock.mlut");
    ASSERT_TRUE(record);
    // "nsID" does not count as nsid, so the id falls back to the file name without folder and
    // extension: /profiles/stock.mlut gives "stock".
    EXPECT_EQ(record->get_id(), "stock");
    // Only the exact spelling "True" switches a flag on; "true" and "1" both read as off, without
    // an error.
    EXPECT_TRUE(record->is_printed());
    EXPECT_FALSE(record->is_video_enabled());
    EXPECT_FALSE(record->is_photo_enabled());
}

TEST(ProfilePacket, EmptyTextIsAnEmptyRecordAndBrokenXmpDoesNotParse) {
    // Empty text succeeds with nothing in it, while half a packet fails, so callers can't take
    // success to mean that a profile was found.
    const auto empty = FilmProfileMeta::parse("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->get_attributes().empty());
    EXPECT_TRUE(empty->get_luts().empty());

    const std::string packet = ProfilePacketWriter(ProfileKind::film).attribute("nsid", "x").packet();
    const auto truncated = FilmProfileMeta::parse(packet.substr(0, packet.size() / 2), key, "/p/cut.mlut");
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().code(), 604);
    EXPECT_EQ(truncated.error().message(), "Velotone error: mlut xmp file /p/cut.mlut could not be parsed");

    const auto camera = CameraProfileMeta::parse("<x:xmpmeta", key, "/p/cut.clut");
    ASSERT_FALSE(camera);
    // The message names the kind of profile, clut here and mlut for film, along with the path
    // passed to parse.
    EXPECT_EQ(camera.error().message(), "Velotone error: clut xmp file /p/cut.clut could not be parsed");
}

// The nodes a decode would make, counted on the text: start tags and their
// attributes; not what comments, CDATA, declarations, processing
// instructions, end tags, text or quoted values hold.
TEST(ProfilePacket, NodesAreBoundedByTheStartTagsAndTheirAttributes) {
    const struct {
        std::string text;
        std::size_t nodes;
    } cases[] = {
        {"", 0},
        {"plain text = and > signs", 0},
        {"<a/>", 1},
        {"<a b=\"1\" c='2'><d>e = f</d></a>", 4},
        {"<a b=\"x > y = z\" c='<d e=f>'/>", 3},
        {"<?xpacket begin=\"\" id=\"W5M0\"?><!-- <x y=z> --><![CDATA[<p q=r>]]><!DOCTYPE x><a>", 1},
        {"<a b=\"never closed", 2},
        {"<!-- never closed <a b=c>", 0},
    };
    // In the second markup case a, b, c and d make 4, and "e = f" is text. An unfinished tag still
    // counts what it has opened: a and b make 2.
    for (const auto& each : cases) EXPECT_EQ(platform::xmp_node_bound(each.text), each.nodes) << each.text;
}

TEST(ProfilePacket, DamagedPayloadTextMakesTheFileUnparsable) {
    // The 22 bytes of text become 24 of ciphertext, or 32 base64 characters. Dropping 3 bytes
    // leaves 21, and dropping 8 characters leaves 18; neither is a multiple of the 8-byte block.
    std::vector<uint8_t> ciphertext;
    Blowfish(key).encrypt(bytes_of("a table of some length"), ciphertext);
    const std::string whole = testing::base64_text(ciphertext);
    // Cut ciphertext, base64 that decodes to a partial block, and empty text.
    const std::string damaged[] = {
        testing::base64_text({ciphertext.begin(), ciphertext.end() - 3}),
        whole.substr(0, whole.size() - 8),
        "@@@@",
        "",
    };
    for (const auto& text : damaged) {
        // A sound payload goes first, so the failure shows that one damaged payload rejects the
        // whole file instead of leaving a record with the good table alone.
        const auto record = FilmProfileMeta::parse(
            ProfilePacketWriter(ProfileKind::film).payload(bytes_of("good")).payload_text(text).packet(), key,
            "/p/f.mlut");
        ASSERT_FALSE(record) << text;
        EXPECT_EQ(record.error().code(), 604);
        EXPECT_EQ(record.error().message(), "Velotone error: mlut xmp file /p/f.mlut could not be parsed");
    }
}

}  // namespace
}  // namespace velotone
