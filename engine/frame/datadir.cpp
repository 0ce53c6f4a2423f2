#include "frame/datadir.hpp"

#include <fstream>
#include <system_error>

#include "frame/native.hpp"
#include "frame/text.hpp"

namespace fs = std::filesystem;

namespace talvero {

std::optional<fs::path> data_dir()
{
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec || cwd.empty()) return std::nullopt;
    if (auto found = find_entry(cwd, kDataDirName)) return found;
    return cwd / native_path(kDataDirName);
}

bool is_safe_file_name(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ucase(a) == ucase(b);
}

}  // namespace

std::optional<fs::path> find_entry(const fs::path& dir, std::string_view child)
{
    if (!is_safe_file_name(child)) return std::nullopt;
    std::error_code ec;
    fs::path exact = dir / native_path(child);
    if (fs::exists(exact, ec)) return exact;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        // A name with no 8-bit spelling cannot be the one asked for.
        const auto name = ansi_text(it->path().filename());
        if (name && same_ignoring_case(*name, child)) return it->path();
    }
    return std::nullopt;
}

std::optional<fs::path> find_data_file(std::string_view name)
{
    if (!is_safe_file_name(name)) return std::nullopt;
    const auto dir = data_dir();
    if (!dir) return std::nullopt;
    auto found = find_entry(*dir, name);
    std::error_code ec;
    if (found && fs::is_directory(*found, ec)) return std::nullopt;
    return found;
}

std::string data_file_name_of(std::string_view designation, std::string_view extension, std::string_view base)
{
    std::string stem(trim_right(base));
    if (stem.empty()) {
        // Positions are 1-based as in the naming rule; n is the position of the
        // terminating NUL, i.e. one past the text.
        const std::size_t n = designation.size() + 1;
        auto blank_after = [&](std::size_t from, std::size_t limit) -> std::size_t {
            for (std::size_t p = from + 1; p < limit; ++p)
                if (designation[p - 1] == ' ') return p;
            return 0;
        };
        const std::size_t b1 = blank_after(0, n);
        const std::size_t b2 = b1 ? blank_after(b1, n - 1) : 0;
        const std::size_t b3 = b2 ? blank_after(b2, n - 1) : 0;
        auto chars = [&](std::size_t from, std::size_t to) -> std::string_view {  // 1-based, inclusive
            if (from < 1 || to < from) return {};
            return designation.substr(from - 1, to - from + 1);
        };
        const std::string_view first = b1 ? chars(1, b1 - 1) : std::string_view{};
        if (b2 == 0) {
            stem = first;
        } else if (b3 == 0) {
            stem = std::string(first) + "-" + std::string(chars(b2 + 1, n - 1));
        } else {
            stem = std::string(first) + "-" + std::string(chars(b2 + 1, b3 - 1)) + "-" +
                   std::string(chars(b3 + 1, n - 1));
        }
        stem = std::string(trim_right(stem));
    }
    // Without a base a name is all extension: that is a blank name, nothing to open.
    if (trim(stem).empty()) return {};
    std::string name = stem + "." + std::string(extension);
    if (name.size() > 20) name.resize(20);
    name = std::string(trim_right(name));
    return name;
}

std::string data_file_name(const char* designation, std::string_view extension, std::string_view base)
{
    return data_file_name_of(designation_raw(designation), extension, base);
}

std::string replace_extension(std::string_view name, std::string_view extension)
{
    if (name.size() < 3) return std::string(extension);
    return std::string(name.substr(0, name.size() - 3)) + std::string(extension);
}

std::vector<std::string> read_product_codes()
{
    std::vector<std::string> codes;
    const auto path = find_data_file(kIniName);
    if (!path) return codes;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return codes;
    std::string line;
    while (codes.size() < 100 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string field = padded(line, 10);
        const std::string_view code = trim(field);
        if (!code.empty()) codes.emplace_back(code);
    }
    return codes;
}

std::string_view language_code(int index)
{
    static constexpr std::string_view codes = "DEUENUESPFRAITACUS";
    if (index < 1 || index > 6) return {};
    return codes.substr(static_cast<std::size_t>(3 * (index - 1)), 3);
}

}  // namespace talvero
