#include "frame/text.hpp"

#include <algorithm>
#include <cstring>

namespace talvero {

std::string ucase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string_view trim_right(std::string_view text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trim_left(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view trim(std::string_view text) { return trim_right(trim_left(text)); }

std::string designation_raw(const char* field)
{
    if (!field) return {};
    const void* nul = std::memchr(field, '\0', 16);
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : 15;
    return std::string(field, std::min<std::size_t>(n, 15));
}

std::string designation_text(const char* field)
{
    return ucase(trim_left(designation_raw(field)));
}

void write_field(char* field, std::size_t size, std::string_view text)
{
    if (!field || size == 0) return;
    const std::size_t n = std::min(size, text.size());
    // An empty view may carry no address at all, which memcpy must not see.
    if (n > 0) std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', size - n);
}

std::string padded(std::string_view text, std::size_t size)
{
    std::string out(text.substr(0, std::min(size, text.size())));
    out.resize(size, ' ');
    return out;
}

bool equal_padded(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

void TextField::append(std::string_view piece)
{
    text_.resize(trim_right(text_).size());
    if (text_.size() >= capacity_) return;
    text_.append(piece.substr(0, std::min(piece.size(), capacity_ - text_.size())));
}

void TextField::append_line(std::string_view line)
{
    append(line);
    // CR LF goes straight after the line even when the line ends in blanks.
    if (text_.size() < capacity_) text_.append(kCrLf.substr(0, std::min<std::size_t>(2, capacity_ - text_.size())));
}

void TextField::reset(std::string_view text) { text_.assign(text.substr(0, std::min(text.size(), capacity_))); }

}  // namespace talvero
