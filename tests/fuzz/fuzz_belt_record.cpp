// One record of the belt catalogue: decoded and encoded again without change,
// and, as the catalogue's SPA section, used to size and check drives.
#include <array>
#include <cstring>

#include "belt/belt_catalogue.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::install_base_catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<char, talvero::kBeltRecordLength> record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));

    const talvero::BeltSectionRecord decoded = talvero::decode_belt_record(record);
    const auto once = talvero::encode_belt_record(decoded);
    if (talvero::encode_belt_record(talvero::decode_belt_record(once)) != once) fuzz::fail("belt record round trip", 0);

    std::memcpy(record.data(), "SPA ", 4);
    fuzz::write_data_file("cinghie.arc", std::string_view(record.data(), record.size()));
    fuzz::exercise(fuzz::kBaseSeries, fuzz::kBelts);
    return 0;
}
