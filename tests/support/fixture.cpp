/*
 * Builds throw-away test directories and writes data files into them. TempWorkDir creates a folder
 * under the system temp directory, makes it the process's current directory, and on destruction
 * switches back and deletes it. DataDir owns one TempWorkDir and creates its data folder inside
 * it. Every DataDir writer builds the whole file in memory and hands it to write, which truncates
 * the file and throws if the stream fails.
 */
#include "fixture.hpp"

#include <atomic>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "frame/text.hpp"

namespace fs = std::filesystem;

namespace talvero::test {

TempWorkDir::TempWorkDir() : previous_(fs::current_path())
{
    // The counter gives each instance in one process its own name, e.g. talvero-test-4242-0 then
    // talvero-test-4242-1, and the pid keeps concurrent test processes apart.
    static std::atomic<int> serial{0};
    const fs::path base = fs::temp_directory_path() /
                          ("talvero-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Clears whatever a process that had the same pid earlier may have left under this name.
    fs::remove_all(base);
    fs::create_directories(base);
    dir_ = base;
    fs::current_path(dir_);
}

TempWorkDir::~TempWorkDir()
{
    // The error_code overloads keep the destructor from throwing, and the previous directory is
    // restored first so the folder is not removed while it is still the current directory.
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(dir_, ec);
}

// work_.path() is valid here because work_ is declared before data_ and so is constructed first.
DataDir::DataDir(std::string_view folder_name) : data_(work_.path() / std::string(folder_name))
{
    fs::create_directories(data_);
}

void DataDir::write(std::string_view name, std::string_view bytes) const
{
    std::ofstream out(data_ / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so an unopenable path throws here too.
    if (!out) throw std::runtime_error("cannot write fixture file");
}

void DataDir::write_lines(std::string_view name, const std::vector<std::string>& lines, std::string_view eol) const
{
    std::string text;
    // Every line gets eol, the last one included: {"a","b"} with "\r\n" gives "a\r\nb\r\n"; an
    // empty list writes an empty file.
    for (const auto& line : lines) text += line + std::string(eol);
    write(name, text);
}

void DataDir::write_archive(std::string_view name, std::string_view version, const std::vector<FanRecord>& fans) const
{
    // The header record is one record length of zero bytes, with version written at 18 by
    // write_field; fans follow with no separator.
    std::string bytes(kFanRecordLength, '\0');
    write_field(bytes.data(), 18, version);
    for (const auto& fan : fans) {
        const auto record = encode_fan_record(fan);
        bytes.append(record.data(), record.size());
    }
    write(name, bytes);
}

void DataDir::write_noise(std::string_view name, const std::vector<NoiseRecord>& records) const
{
    // The zeroed first record is the unused record 1, so the entries start at record 2.
    std::string bytes(kNoiseRecordLength, '\0');
    for (const auto& record : records) {
        const auto encoded = encode_noise_record(record);
        bytes.append(encoded.data(), encoded.size());
    }
    write(name, bytes);
}

void DataDir::write_records(std::string_view name, std::size_t length, const std::vector<std::string>& records) const
{
    std::string bytes;
    // Records are joined with no separator, so record k (from 0) starts at byte k * length.
    for (const auto& record : records) bytes += padded(record, length);
    write(name, bytes);
}

FanRecord sample_fan(std::string_view designation)
{
    FanRecord fan;
    fan.designation = std::string(designation);
    // p(x) = 10 - 0.5 x^2 hPa, x = Q/1000: 1000 Pa at shut-off, falling to 550 Pa at 3000 m3/h.
    fan.pressure = {10.0, 0.0, -0.5, 0, 0, 0, 0};
    fan.power = {0.3, 0.25, 0.02, 0, 0};
    fan.sound = {70.0, 2.0, 0.1};
    fan.qmin = 500;
    fan.qmax = 3000;
    fan.n_ref = 1450;
    fan.n_min = 300;
    fan.n_max = 2900;
    fan.outlet_area = 0.05;
    fan.param[0] = 100;     // max motor power
    fan.param[1] = 3000;    // max speed
    fan.param[2] = -20;     // min temperature
    fan.param[3] = 80;      // max temperature
    fan.param[4] = 0;       // min speed
    fan.param[5] = 1;       // flow multiplier
    fan.param[6] = 1;       // power factor
    fan.param[7] = 1;       // speed factor
    fan.param[9] = 1;       // free-outlet area factor
    fan.param[11] = -9999;
    fan.param[20] = -9999;
    fan.param[31] = 400;    // impeller diameter
    fan.param[65] = 1;
    fan.param[66] = 5;
    fan.param[67] = 1.3f;
    fan.param[68] = 1.2f;
    fan.param[69] = 1.1f;
    return fan;
}

std::array<char, 16> designation_field(std::string_view text, char fill)
{
    std::array<char, 16> field;
    field.fill(fill);
    // At most 16 bytes are copied: "FAM" gives 'F','A','M', a NUL, then 12 fill bytes, while a
    // text of 16 or more characters fills the field with no NUL.
    const std::size_t n = std::min<std::size_t>(text.size(), 16);
    std::memcpy(field.data(), text.data(), n);
    if (n < 16) field[n] = '\0';
    return field;
}

}  // namespace talvero::test
