// Catalogue exports: accessory lists and product lists.
#include "catalogue/texts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

constexpr std::string_view kFileNotFound = "File not found!";

std::string field_text(const char* bytes, std::size_t size)
{
    return std::string(trim_right(std::string_view(bytes, size)));
}

std::optional<std::filesystem::path> accessory_file(const std::string& designation, int language)
{
    const std::string_view code = language_code(language);
    if (code.empty()) return std::nullopt;
    const std::string name = data_file_name_of(designation, "ACS");
    if (name.size() <= 4) return std::nullopt;
    // The series name of the fan: its ".ACS" file name without the extension.
    const std::string stem = name.substr(0, name.size() - 4);
    if (auto path = find_data_file(stem + "_" + std::string(code) + ".ACS")) return path;
    // The custom language has no accessory texts of its own; it reads the English ones.
    if (language == TALVERO_LANG_CUS) return find_data_file(stem + "_ENU.ACS");
    return std::nullopt;
}

}  // namespace

std::string accessory_text(const char* designation_field, int language)
{
    TextField text(TALVERO_ACCESSORY_TEXT_LEN);
    text.append_line("TALVERO");
    const std::string designation = designation_text(designation_field);
    const auto path = accessory_file(designation, language);
    std::optional<RecordFile> file;
    if (path) file = RecordFile::open(*path, kAccessoryRecordLength);
    if (!file) {
        text.reset("");
        text.append_line(kFileNotFound);
        return text.text();
    }
    const std::string wanted = padded(designation, 15);
    std::vector<char> record(kAccessoryRecordLength);
    for (std::size_t number = 1; number <= file->count(); ++number) {
        if (!file->read(number, record)) break;
        if (std::string_view(record.data(), 15) != wanted) continue;
        std::int16_t entries = 0;
        std::memcpy(&entries, record.data() + 15, sizeof entries);
        // The record has room for ten entries; a larger count is damage, not more data.
        const int n = std::clamp<int>(entries, 0, kAccessoryEntries);
        const std::string fan = field_text(record.data(), 15);
        for (int e = 0; e < n; ++e) {
            const char* entry = record.data() + 17 + static_cast<std::size_t>(e) * kAccessoryEntryLength;
            text.append_line(fan + "," + field_text(entry, 20) + "," + field_text(entry + 20, 80) + "," +
                             field_text(entry + 100, 5));
        }
        return text.text();
    }
    text.append_line(designation + ",,,");
    return text.text();
}

std::string products_text()
{
    TextField text(TALVERO_PRODUCTS_TEXT_LEN);
    const auto codes = read_product_codes();
    if (codes.empty()) {
        text.append_line(kFileNotFound);
        return text.text();
    }
    text.append_line("TALVERO");
    for (const std::string& code : codes) {
        std::optional<RecordFile> file;
        if (auto path = find_data_file(code + ".PRD")) file = RecordFile::open(*path, kProductRecordLength);
        if (!file) {
            text.reset("");
            text.append_line(kFileNotFound);
            return text.text();
        }
        std::array<char, kProductRecordLength> record{};
        std::string series;
        if (file->read(2, record)) series = field_text(record.data(), 30);
        for (std::size_t number = 3; number <= file->count(); ++number) {
            if (!file->read(number, record)) break;
            text.append_line(field_text(record.data(), 20) + "," + field_text(record.data() + 20, 10) + "," + series);
        }
    }
    return text.text();
}

}  // namespace talvero

extern "C" {

TALVERO_API void TALVERO_CALL GET_ACCESSORY(const char designation[TALVERO_DESIGNATION_LEN], const int16_t* language,
                                            char text[TALVERO_ACCESSORY_TEXT_LEN])
{
    if (!designation || !language || !text) return;
    talvero::guarded(
        [&] { talvero::write_field(text, TALVERO_ACCESSORY_TEXT_LEN, talvero::accessory_text(designation, *language)); },
        [&] { talvero::write_field(text, TALVERO_ACCESSORY_TEXT_LEN, "File not found!\r\n"); });
}

TALVERO_API void TALVERO_CALL GET_PRODUCTS(char text[TALVERO_PRODUCTS_TEXT_LEN])
{
    if (!text) return;
    talvero::guarded([&] { talvero::write_field(text, TALVERO_PRODUCTS_TEXT_LEN, talvero::products_text()); },
                     [&] { talvero::write_field(text, TALVERO_PRODUCTS_TEXT_LEN, "File not found!\r\n"); });
}

}  // extern "C"
