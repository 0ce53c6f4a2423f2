// TAL_INI.INI, the product code list, through the exports that read it.
#include <cstring>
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
    fuzz::write_data_file("TAL_INI.INI", std::span<const std::uint8_t>(data, size));
    int32_t count = -1;
    std::vector<char> codes(TALVERO_MAX_CODES * TALVERO_CODE_LEN, '\x5A');
    GET_INI_CONFIG(&count, codes.data());
    if (count < 0 || count > TALVERO_MAX_CODES) fuzz::fail("code count", count);
    // Fields after the last code stay as the caller left them.
    for (std::size_t i = static_cast<std::size_t>(count) * TALVERO_CODE_LEN; i < codes.size(); ++i)
        if (codes[i] != '\x5A') fuzz::fail("code list written past the count", static_cast<double>(i));

    std::vector<char> text(TALVERO_VERSION_TEXT_LEN);
    const int16_t language = TALVERO_LANG_CUS;
    GET_ARC_VERSION(&language, text.data());
    std::vector<char> products(TALVERO_PRODUCTS_TEXT_LEN);
    GET_PRODUCTS(products.data());
    return 0;
}
