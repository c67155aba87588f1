/*
 * Converts between date texts, UTC seconds and broken-down UTC fields. The ISO 8601 parsers share
 * one function that finds the instant, and the formatters share one that prints it. timegm and
 * gmtime_r keep the process time zone out of the results.
 */
#include <iomanip>
#include <locale>
#include <sstream>

#include "base/utility.h"

namespace velotone {

namespace {

// strptime reads the "%z" offset into tm_gmtoff; the instant is the fields
// read as UTC minus that offset, which does not depend on the process zone.
time_t iso8601_instant(const std::string& text) {
    std::tm fields{};
    strptime(text.c_str(), "%FT%T%z", &fields);
    const long offset = fields.tm_gmtoff;
    fields.tm_gmtoff = 0;
    // "2024-01-02T10:00:00+02:00" has offset 7200 and so yields 08:00 UTC.
    return timegm(&fields) - offset;
}

std::string format_utc(time_t seconds, const char* format) {
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    std::ostringstream out;
    out << std::put_time(&fields, format);
    return out.str();
}

}  // namespace

time_t parse_iso8601_time(const std::string& text) { return iso8601_instant(text); }

std::tm parse_iso8601_tm(const std::string& text) {
    const time_t instant = iso8601_instant(text);
    std::tm fields{};
    gmtime_r(&instant, &fields);
    return fields;
}

std::tm parse_date_time_tm(const std::string& text, bool full_year) {
    static const std::string format = "%Y-%h-%d %H:%M:%S %Z";
    std::tm fields{};
    std::istringstream in(text);
    // Month names are read in the classic locale, so "Jan" parses whatever the global locale is.
    in.imbue(std::locale::classic());
    in >> std::get_time(&fields, format.c_str());
    // tm_year counts from 1900, so 124 becomes 2024. Fields altered this way no longer suit
    // timegm, hence the false in parse_date_time.
    if (full_year) fields.tm_year += 1900;
    return fields;
}

time_t parse_date_time(const std::string& text) {
    std::tm fields = parse_date_time_tm(text, false);
    return timegm(&fields);
}

std::string format_utc_date_time(time_t seconds) { return format_utc(seconds, "%Y-%m-%d %H:%M:%S %Z"); }

std::string format_utc_date(time_t seconds) { return format_utc(seconds, "%Y-%m-%d"); }

}  // namespace velotone
