#pragma once

#include <sys/types.h>
#include <cstdint>
#include <ctime>
#include <string>

#include "base/error.h"

namespace velotone {

// A pseudo-random integer in [min, max] from the C library generator, seeded
// once per process with the time. Returns min when max < min or when the span
// max - min + 1 does not fit in 32 bits.
int32_t random_int(int32_t min, int32_t max);

// Parses "%FT%T%z" (2021-03-04T05:06:07+0200) and returns the UTC instant it
// names, whatever the process time zone. Fields that could not be read stay 0.
time_t parse_iso8601_time(const std::string& text);
// The UTC breakdown of parse_iso8601_time's instant.
std::tm parse_iso8601_tm(const std::string& text);

// Parses "%Y-%h-%d %H:%M:%S %Z" (2021-Mar-04 05:06:07 UTC); the zone name is
// not applied and fields not read stay 0. With full_year, tm_year holds the
// calendar year instead of the years since 1900.
std::tm parse_date_time_tm(const std::string& text, bool full_year);
// parse_date_time_tm without full_year, read as UTC.
time_t parse_date_time(const std::string& text);

std::string format_utc_date_time(time_t seconds);  // "%Y-%m-%d %H:%M:%S %Z"
std::string format_utc_date(time_t seconds);       // "%Y-%m-%d"

// The part after the last "/" (the whole text without one; empty after a
// trailing "/").
std::string path_basename(const std::string& path);
// The part before the last "." anywhere in the text (the whole text without one).
std::string path_strip_extension(const std::string& name);

// Copies the bytes of source to destination. The destination is replaced
// only when the whole source was read and written: a missing or unreadable
// source leaves an existing destination untouched. An empty source copies
// nothing and gives false.
bool copy_file(const char* source, const char* destination);

// Creates a directory and its missing parents. 0 on success, -1 on failure
// (a path of 0 or 256 and more characters, a component that is not a
// directory, a mkdir failure).
int make_directories(const char* path, mode_t mode);

// access(2) of path with mode; 605 "File %s could not be found or has no
// certain permissions" on failure.
Error check_file_access(const std::string& path, int mode);
// make_directories with 0755; 605 "Directory %s could not be found or user
// has no certain permissions" on failure.
Error ensure_directory(const std::string& path);

std::string url_encode(const std::string& text);
std::string url_decode(const std::string& text);
// A decimal digit's value; any other character: its lower-case code minus 87.
uint8_t hex_digit_value(char c);

}  // namespace velotone
