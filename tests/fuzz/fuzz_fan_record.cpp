// One fan record of a fan archive: decoded and encoded again without change,
// and, as the only fan of an archive, run through every computation.
#include <array>
#include <cstring>

#include "frame/archive.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::enter_data_folder();
    std::array<char, talvero::kFanRecordLength> record{};
    std::memcpy(record.data(), data, std::min(size, record.size()));

    const talvero::FanRecord fan = talvero::decode_fan_record(record);
    const auto once = talvero::encode_fan_record(fan);
    if (talvero::encode_fan_record(talvero::decode_fan_record(once)) != once) fuzz::fail("fan record round trip", 0);

    // The designation decides the archive's name; keep it to the one fuzzed archive.
    std::memcpy(record.data(), "FZZ 500 R         ", 18);
    std::array<char, 2 * talvero::kFanRecordLength> archive{};
    std::memset(archive.data(), ' ', 18);
    std::memcpy(archive.data(), "FUZZ", 4);
    std::memcpy(archive.data() + talvero::kFanRecordLength, record.data(), record.size());
    fuzz::write_data_file("FZZ-R.DAT", std::string_view(archive.data(), archive.size()));
    fuzz::exercise("FZZ-R");
    return 0;
}
