// Test helpers: a throw-away working directory with a TALVERO_IT data folder,
// and writers for the data files, so every test builds exactly the small
// fixture that shows its case.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/archive.hpp"

namespace talvero::test {

// Creates a fresh directory, makes it the current directory for the test's
// lifetime and restores the previous one afterwards.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

// A working directory holding a data folder (named TALVERO_IT unless told
// otherwise) and writers for its files.
class DataDir {
public:
    explicit DataDir(std::string_view folder_name = "TALVERO_IT");
    const std::filesystem::path& path() const { return data_; }
    const std::filesystem::path& work() const { return work_.path(); }

    void write(std::string_view name, std::string_view bytes) const;
    void write_lines(std::string_view name, const std::vector<std::string>& lines,
                     std::string_view eol = "\r\n") const;
    // A fan archive: the header record with `version`, then the fans.
    void write_archive(std::string_view name, std::string_view version, const std::vector<FanRecord>& fans) const;
    // A noise data file: record 1 (unused) then one record per entry, so that
    // entry i belongs to archive record i + 2.
    void write_noise(std::string_view name, const std::vector<NoiseRecord>& records) const;
    // Fixed-length text records, each blank-padded or cut to `length`.
    void write_records(std::string_view name, std::size_t length, const std::vector<std::string>& records) const;

private:
    TempWorkDir work_;
    std::filesystem::path data_;
};

// A plain, well-behaved fan: pressure falling over the flow range, power
// rising, speeds around 1450 rpm. Tests change what their case needs.
FanRecord sample_fan(std::string_view designation);

// A 16-byte designation field: the text, a NUL, then `fill` bytes.
std::array<char, 16> designation_field(std::string_view text, char fill = ' ');

}  // namespace talvero::test
