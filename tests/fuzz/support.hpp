// Shared pieces of the fuzz targets: a private data folder in the process's
// own temporary directory (the library reads TALVERO_IT under the current
// directory), and the checks every target makes on what the library returns.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// Creates a fresh folder for this process, makes it the current directory
// and creates TALVERO_IT in it. Called once, from LLVMFuzzerInitialize or the
// first input.
std::filesystem::path enter_data_folder();

// Writes `bytes` as the data file `name` of the data folder (replacing it).
void write_data_file(std::string_view name, std::span<const std::uint8_t> bytes);
void write_data_file(std::string_view name, std::string_view text);
void remove_data_file(std::string_view name);

// The whole content of a file, empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Stops the run with a message that names what was not finite: libFuzzer then
// saves the input as a crash.
[[noreturn]] void fail(const char* what, double value);

template <class T>
void expect_finite(const char* what, T value)
{
    if (!std::isfinite(static_cast<double>(value))) fail(what, static_cast<double>(value));
}

template <class T>
void expect_all_finite(const char* what, std::span<const T> values)
{
    for (const T v : values) expect_finite(what, v);
}

// A fixed-length designation field: the text, a NUL, blanks after it.
void designation_field(std::string_view text, char (&field)[16]);

}  // namespace fuzz

namespace fuzz {

// Runs every computation of the library on the series `code` of the data
// folder and on the first fans of its archive: the selection with duties
// taken from the fans' own curves, the single fan, the curve table of each
// result, constant-level lines, the standard data, the graph tables and a belt
// sizing and check. Every number a call returns with success (and every point
// a line stores) must be finite, and no call may write past what it owns:
// records the selection does not fill keep their marker bytes.
enum Parts : unsigned {
    kSelection = 1,  // selection, single fan, curve tables, lines, standard data, graphs
    kBelts = 2,      // belt sizing and check
    kAll = 3,
};
void exercise(std::string_view code, unsigned parts = kAll);

// The small catalogue the targets start from (a series with noise data, its
// product and accessory files, the belt catalogue), copied into the data
// folder. Its series code:
inline constexpr std::string_view kBaseSeries = "CBK-H";
void install_base_catalogue();

}  // namespace fuzz
