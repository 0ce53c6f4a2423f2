// A product description file (.PRD) through the product and version exports.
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
    fuzz::write_data_file(std::string(fuzz::kBaseSeries) + ".PRD", std::span<const std::uint8_t>(data, size));
    std::vector<char> products(TALVERO_PRODUCTS_TEXT_LEN);
    GET_PRODUCTS(products.data());
    std::vector<char> text(TALVERO_VERSION_TEXT_LEN);
    const int16_t language = TALVERO_LANG_ENU;
    GET_ARC_VERSION(&language, text.data());
    return 0;
}
