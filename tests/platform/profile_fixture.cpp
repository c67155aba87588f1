/*
 * Builds the inputs that profile tests hand to the readers: encoded images, base64 text, and whole
 * XMP packets kept in memory or written to disk. A writer gathers attributes and payload texts
 * through chained calls, and rendering reads them without changing them, so one writer can render
 * again after more is added. Payloads are enciphered when they are added, not when the packet is
 * rendered, so the order of those calls fixes both the list order and the use of the shared
 * cipher.
 */
#include "platform/profile_fixture.h"

#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "base/base64.h"
#include "platform/profile_payload_key.h"

namespace velotone::testing {

namespace {

// Quotes pass through unchanged, which is enough for element text, the one place the packet puts
// the result, but not for an XML attribute value.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Tiles run along x first, then down. With level 2 there are 4 entries and 8 x 8 pixels: x = 6, y
// = 5 gives red 2, green 1 and blue 1 * 2 + 1 = 3.
std::vector<uint8_t> square_table_png(int level, int variant) {
    const int entries = level * level;
    const int side = entries * level;
    cv::Mat image(side, side, CV_16UC3);
    // Maps the last entry to full scale, less 5 percent per variant: at level 2 entry 3 becomes
    // 65535 for variant 0 and 62258 for variant 1. Level must be at least 2, or the divisor is
    // zero, and variant at most 20, or values turn negative.
    const double scale = 65535.0 * (1.0 - 0.05 * variant) / (entries - 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int red = x % entries, green = y % entries, blue = (y / entries) * level + x / entries;
            // OpenCV keeps channels as blue, green, red, so blue goes first for the PNG to come
            // out as RGB.
            image.at<cv::Vec3w>(y, x) =
                cv::Vec3w(uint16_t(blue * scale), uint16_t(green * scale), uint16_t(red * scale));
        }
    std::vector<uint8_t> encoded;
    cv::imencode(".png", image, encoded);
    return encoded;
}

std::vector<uint8_t> black_image(int width, int height, const char* extension) {
    std::vector<uint8_t> encoded;
    cv::imencode(extension, cv::Mat::zeros(height, width, CV_8UC3), encoded);
    return encoded;
}

std::vector<uint16_t> decoded_pixels(const std::vector<uint8_t>& encoded) {
    if (encoded.empty()) return {};
    const cv::Mat image = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
    if (image.empty() || image.type() != CV_16UC3) return {};
    // The pointer range below needs rows without gaps between them; a clone is packed.
    const cv::Mat packed = image.isContinuous() ? image : image.clone();
    const auto* begin = packed.ptr<uint16_t>();
    return {begin, begin + packed.total() * packed.channels()};
}

std::string base64_text(const std::vector<uint8_t>& bytes) {
    std::string text;
    base64_encode(bytes, text, 76);
    return text;
}

ProfilePacketWriter::ProfilePacketWriter(ProfileKind kind)
    : ProfilePacketWriter(kind, platform::profile_payload_key()) {}

ProfilePacketWriter::ProfilePacketWriter(ProfileKind kind, const std::vector<uint8_t>& key)
    : kind_(kind), cipher_(key) {}

ProfilePacketWriter& ProfilePacketWriter::attribute(const std::string& name, const std::string& text) {
    // A repeated name keeps its first position and takes the new text, so no field appears twice
    // in the packet.
    for (auto& [known, value] : attributes_)
        if (known == name) {
            value = text;
            return *this;
        }
    attributes_.emplace_back(name, text);
    return *this;
}

ProfilePacketWriter& ProfilePacketWriter::payload(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> ciphertext;
    cipher_.encrypt(bytes, ciphertext);
    return payload_text(base64_text(ciphertext));
}

ProfilePacketWriter& ProfilePacketWriter::payload_text(const std::string& text) {
    payload_texts_.push_back(text);
    return *this;
}

ProfilePacketWriter& ProfilePacketWriter::list_property(const std::string& name) {
    list_property_ = name;
    return *this;
}

std::string ProfilePacketWriter::packet() const {
    // Only the attribute property follows the kind; the payload list keeps its name for cameras
    // too unless list_property changes it.
    const std::string attributes_property = kind_ == ProfileKind::film ? "mlutAttributes.undo" : "clutAttributes.undo";
    std::string xml =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:Velotone=\"http://ns.velotone.dev/profile/1.0/\">\n";
    // Without attributes the property is left out altogether instead of being written empty, and
    // the payload list below is treated alike.
    if (!attributes_.empty()) {
        xml += "   <Velotone:" + attributes_property + ">\n    <rdf:Seq>\n     <rdf:li rdf:parseType=\"Resource\">\n";
        // Names go in unescaped, so they must be valid XML names; only the texts are escaped.
        for (const auto& [name, text] : attributes_)
            xml += "      <rdf:" + name + ">" + escaped(text) + "</rdf:" + name + ">\n";
        xml += "     </rdf:li>\n    </rdf:Seq>\n   </Velotone:" + attributes_property + ">\n";
    }
    if (!payload_texts_.empty()) {
        const std::string list = list_property_ + ".undo";
        xml += "   <Velotone:" + list + ">\n    <rdf:Seq>\n     <rdf:li rdf:parseType=\"Resource\">\n";
        xml += "      <rdf:clutList>\n       <rdf:Seq>\n";
        for (const auto& text : payload_texts_)
            xml += "        <rdf:li xml:lang=\"x-default\">" + escaped(text) + "</rdf:li>\n";
        xml += "       </rdf:Seq>\n      </rdf:clutList>\n";
        xml += "     </rdf:li>\n    </rdf:Seq>\n   </Velotone:" + list + ">\n";
    }
    xml += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xml;
}

std::string ProfilePacketWriter::write(const std::string& path) const {
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the caller gets the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << packet();
    return path;
}

}  // namespace velotone::testing
