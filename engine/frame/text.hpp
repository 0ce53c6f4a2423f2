// Fixed-length 8-bit text fields as they cross the library's interface.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace talvero {

// Upper-cases the letters a..z only; every other byte (digits, hyphens,
// slashes, bytes above 127) stays as it is.
std::string ucase(std::string_view text);

std::string_view trim_right(std::string_view text);  // trailing blanks removed
std::string_view trim_left(std::string_view text);   // leading blanks removed
std::string_view trim(std::string_view text);

// The text of a 16-byte designation field: bytes up to the first NUL, or the
// first 15 bytes without one. Raw, neither justified nor upper-cased.
std::string designation_raw(const char* field);

// The designation as the library uses it: raw text, leading blanks removed,
// a..z upper-cased. At most 15 characters.
std::string designation_text(const char* field);

// Blank-padded copy of `text` into a field of `size` bytes; a longer text is
// cut at the field's end.
void write_field(char* field, std::size_t size, std::string_view text);

// `text` blank-padded or cut to exactly `size` characters.
std::string padded(std::string_view text, std::size_t size);

// Two blank-padded texts are equal when they match once both are padded to
// the longer length.
bool equal_padded(std::string_view a, std::string_view b);

// Builds the text of an output field line by line: each append goes right
// after the last non-blank character so far, and nothing is kept beyond the
// field's capacity.
class TextField {
public:
    explicit TextField(std::size_t capacity) : capacity_(capacity) {}
    void append(std::string_view piece);          // after the last non-blank character
    void append_line(std::string_view line);      // append(line) then CR LF
    void reset(std::string_view text);             // the text becomes `text`
    const std::string& text() const { return text_; }
    void write_to(char* field) const { write_field(field, capacity_, text_); }

private:
    std::size_t capacity_;
    std::string text_;
};

inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace talvero
