// Configuration exports: the product code list and the archive versions.
#include <cstring>

#include "frame/archive.hpp"
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

std::string version_text(int language)
{
    TextField text(TALVERO_VERSION_TEXT_LEN);
    const auto codes = read_product_codes();
    if (codes.empty()) {
        text.append_line("INI file not found!");
        return text.text();
    }
    text.append_line("TALVERO v. 2.1.0");
    const std::string_view lang = language_code(language);
    for (const std::string& code : codes) {
        std::string prd = "unknown";
        if (auto path = find_data_file(code + ".PRD")) {
            if (auto file = RecordFile::open(*path, kProductRecordLength)) {
                if (auto record = file->read(1)) prd.assign(record->data(), 20);
            }
        }
        std::string acs = "unknown";
        std::optional<std::filesystem::path> acs_path;
        if (!lang.empty()) acs_path = find_data_file(code + "_" + std::string(lang) + ".ACS");
        if (!acs_path && language == 6) acs_path = find_data_file(code + "_ENU.ACS");
        if (acs_path) {
            if (auto file = RecordFile::open(*acs_path, kAccessoryRecordLength)) {
                if (auto record = file->read(1)) acs.assign(record->data(), 15);
            }
        }
        const std::string dat = archive_version(code);
        std::string line = code;
        line += ", PRD ";
        line += trim_right(prd);
        line += ", ACS ";
        line += trim_right(acs);
        line += ", DAT ";
        line += trim_right(dat);
        text.append_line(line);
    }
    return text.text();
}

}  // namespace
}  // namespace talvero

extern "C" {

TALVERO_API void TALVERO_CALL GET_INI_CONFIG(int32_t* count, char codes[TALVERO_MAX_CODES * TALVERO_CODE_LEN])
{
    if (!count || !codes) return;
    talvero::guarded(
        [&] {
            const auto list = talvero::read_product_codes();
            for (std::size_t i = 0; i < list.size(); ++i)
                talvero::write_field(codes + i * TALVERO_CODE_LEN, TALVERO_CODE_LEN, list[i]);
            *count = static_cast<int32_t>(list.size());
        },
        [&] { *count = 0; });
}

TALVERO_API void TALVERO_CALL GET_ARC_VERSION(const int16_t* language, char text[TALVERO_VERSION_TEXT_LEN])
{
    if (!language || !text) return;
    talvero::guarded([&] { talvero::write_field(text, TALVERO_VERSION_TEXT_LEN, talvero::version_text(*language)); },
                     [&] { talvero::write_field(text, TALVERO_VERSION_TEXT_LEN, "INI file not found!\r\n"); });
}

}  // extern "C"
