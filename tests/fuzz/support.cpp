#include "support.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// Every input rewrites a data file. On ext4 a file truncated and written
// again is flushed to disk when it is closed, which made each execution wait
// for the disk; a memory file system keeps the targets CPU-bound.
// TALVERO_FUZZ_DIR chooses another place.
fs::path scratch_root()
{
    if (const char* dir = std::getenv("TALVERO_FUZZ_DIR"); dir && *dir) return dir;
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

}  // namespace

fs::path enter_data_folder()
{
    static fs::path folder;
    if (!folder.empty()) return folder;
    folder = scratch_root() / ("talvero-fuzz-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder / "TALVERO_IT");
    fs::current_path(folder);
    // The folder goes when the process ends normally; a crash leaves it for a look.
    std::atexit([] {
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        fs::remove_all(folder, ignored);
    });
    return folder;
}

void write_data_file(std::string_view name, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(enter_data_folder() / "TALVERO_IT" / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_data_file(std::string_view name, std::string_view text)
{
    write_data_file(name, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void remove_data_file(std::string_view name)
{
    std::error_code ec;
    fs::remove(enter_data_folder() / "TALVERO_IT" / std::string(name), ec);
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fail(const char* what, double value)
{
    std::fprintf(stderr, "not finite: %s = %g\n", what, value);
    std::abort();
}

void designation_field(std::string_view text, char (&field)[16])
{
    for (char& c : field) c = ' ';
    const std::size_t n = text.size() < 15 ? text.size() : 15;
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
    field[n] = '\0';
}

}  // namespace fuzz
