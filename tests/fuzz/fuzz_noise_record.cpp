// One record of a noise data file, as the record of the base catalogue's
// first fan: decoded and encoded again without change, and used for the
// selection, the single fan, the curve table and the constant-level lines.
#include <array>
#include <cstring>

#include "frame/archive.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::install_base_catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::array<char, talvero::kNoiseRecordLength> record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));

    const talvero::NoiseRecord noise = talvero::decode_noise_record(record);
    const auto once = talvero::encode_noise_record(noise);
    if (talvero::encode_noise_record(talvero::decode_noise_record(once)) != once) fuzz::fail("noise record round trip", 0);

    // Record 2 belongs to the archive's first fan, whose designation it must carry.
    const std::string base = fuzz::read_file("TALVERO_IT/" + std::string(fuzz::kBaseSeries) + ".nse");
    if (base.size() < 2 * talvero::kNoiseRecordLength) fuzz::fail("base noise file too short", 0);
    std::string file = base.substr(0, talvero::kNoiseRecordLength);
    file.append(base, talvero::kNoiseRecordLength, 25);
    file.append(record.data() + 25, record.size() - 25);
    const std::string name = std::string(fuzz::kBaseSeries) + ".nse";
    fuzz::write_data_file(name, std::string_view(file));
    fuzz::exercise(fuzz::kBaseSeries, fuzz::kSelection);
    fuzz::write_data_file(name, std::string_view(base));
    return 0;
}
