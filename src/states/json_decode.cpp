#include "states/json_decode.h"

#include <string>

namespace velotone {

namespace {

using json = nlohmann::json;

// The JSON library's document builder, refusing to open an array or object
// below the nesting limit. Refusing stops the reader at once, before it
// recurses any further.
class BoundedBuilder {
public:
    explicit BoundedBuilder(json& result) : builder_(result, /*allow_exceptions=*/true) {}

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return builder_.number_float(value, text);
    }
    bool string(json::string_t& value) { return builder_.string(value); }
    bool binary(json::binary_t& value) { return builder_.binary(value); }
    bool start_object(std::size_t size) { return enter() && builder_.start_object(size); }
    bool key(json::string_t& value) { return builder_.key(value); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t size) { return enter() && builder_.start_array(size); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return builder_.parse_error(position, token, error);
    }

private:
    bool enter() {
        if (depth_ == json_nesting_limit) return false;
        ++depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    std::size_t depth_ = 0;
};

// Runs the reader over the input; the builder throws the library's own
// errors, so a reader that stops without one was stopped by the limit.
template <class Input>
json decode(Input&& input, json::input_format_t format, const char* format_name) {
    json result;
    BoundedBuilder builder(result);
    if (!json::sax_parse(std::forward<Input>(input), &builder, format, /*strict=*/true))
        throw json::parse_error::create(112, 0,
                                        std::string("syntax error while parsing ") + format_name +
                                            " value: nesting deeper than " + std::to_string(json_nesting_limit) +
                                            " levels",
                                        nullptr);
    return result;
}

}  // namespace

json decode_msgpack(const std::vector<uint8_t>& bytes) {
    return decode(bytes, json::input_format_t::msgpack, "MessagePack");
}

json parse_json(std::string_view text) { return decode(text, json::input_format_t::json, "JSON"); }

}  // namespace velotone
