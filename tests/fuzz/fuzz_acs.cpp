// An accessory file (_LLL.ACS) through the accessory and version exports, in
// its own language and through the custom language's English fallback.
#include <vector>

#include "support.hpp"
#include "talvero/talvero.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::install_base_catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::write_data_file(std::string(fuzz::kBaseSeries) + "_ENU.ACS", std::span<const std::uint8_t>(data, size));
    char field[16];
    fuzz::designation_field("CBK 315 H", field);
    for (int16_t language : {int16_t{TALVERO_LANG_ENU}, int16_t{TALVERO_LANG_CUS}}) {
        std::vector<char> text(TALVERO_ACCESSORY_TEXT_LEN);
        GET_ACCESSORY(field, &language, text.data());
        std::vector<char> versions(TALVERO_VERSION_TEXT_LEN);
        GET_ARC_VERSION(&language, versions.data());
    }
    return 0;
}
