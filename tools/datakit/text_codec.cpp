/*
 * Converts text between UTF-8 and Windows-1252, using kHigh as the one table for bytes 0x80..0x9F.
 * to_cp1252 decodes each UTF-8 sequence to a code point, then writes one byte or throws.
 * from_cp1252 maps each byte to a code point and encodes it with append_utf8.
 */
#include "text_codec.hpp"

#include <array>
#include <stdexcept>

namespace talvero::datakit {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page has none.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one to three bytes, which covers every code point from_cp1252 passes in, since none
// reaches 0x10000; for example, 0xE9 becomes 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string to_cp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // Each pass consumes one whole sequence and writes at most one byte, so the output never
    // outgrows the reserve.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = 0;
        int extra = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            throw std::runtime_error("invalid UTF-8 in text");
        }
        // The last continuation byte sits at i + extra, so that index must lie inside the view.
        if (i + static_cast<std::size_t>(extra) >= utf8.size() && extra > 0)
            throw std::runtime_error("truncated UTF-8 in text");
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xC0) != 0x80) throw std::runtime_error("invalid UTF-8 in text");
            c = (c << 6) | (cont & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        // For example, 0xC3 0xA9 decodes to 0xE9 and is written as that byte. Code points
        // 0x80..0x9F are not in kHigh, so they throw below.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHigh.size(); ++k) {
            if (kHigh[k] != 0 && kHigh[k] == c) {
                // The byte is 0x80 plus the table index, the inverse of the lookup in from_cp1252.
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found) throw std::runtime_error("character U+" + std::to_string(static_cast<unsigned>(c)) +
                                             " has no Windows-1252 byte");
    }
    return out;
}

std::string from_cp1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Never throws, and each input byte yields one to three output bytes.
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            // Unassigned bytes become U+FFFD, which to_cp1252 rejects.
            append_utf8(out, kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : 0xFFFD);
        } else {
            append_utf8(out, b);
        }
    }
    return out;
}

}  // namespace talvero::datakit
