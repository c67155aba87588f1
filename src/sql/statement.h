#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3_stmt;

namespace velotone::sql {

class Connection;

using Bytes = std::vector<uint8_t>;

// A prepared statement, finalized with the object. Values are bound by
// position from 1; no value is ever written into the statement text.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    // Binds the values to parameters 1, 2, ... in order.
    template <typename... Values>
    Statement& bind(const Values&... values) {
        int index = 1;
        (bind_at(index++, values), ...);
        (void)index;
        return *this;
    }

    // Booleans and 32-bit integers as 32-bit integers (true 1, false 0);
    // 64-bit integers as 64-bit, an unsigned one with the same bit pattern;
    // strings as text with their byte length; byte vectors as blobs (an empty
    // one as a zero-length blob, never NULL). SQLite copies text and blobs.
    template <typename T>
    void bind_at(int index, const T& value) {
        if constexpr (std::is_same_v<T, bool>)
            bind_int32(index, value ? 1 : 0);
        else if constexpr (std::is_same_v<T, int32_t>)
            bind_int32(index, value);
        else if constexpr (std::is_same_v<T, int64_t>)
            bind_int64(index, value);
        else if constexpr (std::is_same_v<T, uint64_t>)
            bind_int64(index, std::bit_cast<int64_t>(value));
        else if constexpr (std::is_same_v<T, Bytes>)
            bind_blob(index, value);
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
            bind_text(index, value);
        else
            static_assert(!sizeof(T), "no SQLite binding for this type");
    }

    // Steps once: true when a row is ready to be read, false when the
    // statement has run to its end. Any other outcome throws.
    bool step();
    // Steps a statement that returns no rows; anything but done throws.
    void run();

    // Reads column `index` (from 0) of the current row. Integers that do not
    // fit a 32-bit member throw std::out_of_range; booleans are true when not
    // 0; unsigned 64-bit values take the stored bit pattern; text is read up
    // to its first zero byte and NULL reads as empty text or no bytes.
    int column_count() const;
    bool is_null(int index) const;

    template <typename T>
    T column(int index) const {
        if constexpr (std::is_same_v<T, bool>)
            return column_int64(index) != 0;
        else if constexpr (std::is_same_v<T, int32_t>)
            return column_int32(index);
        else if constexpr (std::is_same_v<T, int64_t>)
            return column_int64(index);
        else if constexpr (std::is_same_v<T, uint64_t>)
            return std::bit_cast<uint64_t>(column_int64(index));
        else if constexpr (std::is_same_v<T, std::string>)
            return column_text(index);
        else if constexpr (std::is_same_v<T, Bytes>)
            return column_blob(index);
        else
            static_assert(!sizeof(T), "no SQLite column reading for this type");
    }

private:
    void bind_int32(int index, int32_t value);
    void bind_int64(int index, int64_t value);
    void bind_text(int index, std::string_view value);
    void bind_blob(int index, const Bytes& value);
    void check_bind(int result);

    int32_t column_int32(int index) const;
    int64_t column_int64(int index) const;
    std::string column_text(int index) const;
    Bytes column_blob(int index) const;

    Connection* connection_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace velotone::sql
