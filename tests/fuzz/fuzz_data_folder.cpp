// Any data file of a series in its place in the data folder: the first byte
// of the input chooses the file (and whether the series has noise data), the
// rest is its content. Then the selection, the single fan, the curve table,
// the constant-level lines and a belt sizing run on the folder, and every
// number they return must be finite.
#include <array>
#include <string>

#include "support.hpp"

namespace {

std::string series_file(std::string_view extension)
{
    return std::string(fuzz::kBaseSeries) + std::string(extension);
}

const std::array<std::string, 6> kFiles = {series_file(".DAT"), series_file(".nse"), "cinghie.arc",
                                          "TAL_INI.INI",         series_file(".PRD"), series_file("_ENU.ACS")};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::install_base_catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::size_t which = data[0] % kFiles.size();
    const bool without_noise = (data[0] & 0x80) != 0;
    const std::string& name = kFiles[which];
    const std::string original = fuzz::read_file(fuzz::enter_data_folder() / "TALVERO_IT" / name);
    const std::string noise = series_file(".nse");
    const std::string noise_bytes = fuzz::read_file(fuzz::enter_data_folder() / "TALVERO_IT" / noise);

    fuzz::write_data_file(name, std::span<const std::uint8_t>(data + 1, size - 1));
    if (without_noise && name != noise) fuzz::remove_data_file(noise);
    fuzz::exercise(fuzz::kBaseSeries);

    fuzz::write_data_file(name, std::string_view(original));
    fuzz::write_data_file(noise, std::string_view(noise_bytes));
    return 0;
}
