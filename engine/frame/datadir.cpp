#include "frame/datadir.hpp"

#include <cstdint>
#include <fstream>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#endif

#include "frame/file_memo.hpp"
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

// The entries of one folder, looked up by name without regard to the case
// of a..z. A data folder holds thousands of entries and a program reads it
// once per run: the names share one buffer and an open-addressing table
// indexes them, so a listing costs little more than reading the folder.
class Listing {
public:
    enum class Kind : unsigned char { file, folder, other };  // other: a link, or not told

    struct Entry {
        std::uint32_t offset = 0;  // of the name in names_
        std::uint32_t length = 0;
        Kind kind = Kind::other;
    };

    void add(std::string_view name, Kind kind)
    {
        entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), kind});
        names_.append(name);
    }

    // Builds the index once every entry is in.
    void index()
    {
        std::size_t size = 16;
        while (size < 2 * entries_.size()) size *= 2;
        slots_.assign(size, 0);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t at = hash(name(entries_[i])) & (size - 1);
            while (slots_[at] != 0) at = (at + 1) & (size - 1);
            slots_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    // The first entry in the folder's own order whose name matches `wanted`
    // without regard to the case of a..z.
    const Entry* find(std::string_view wanted) const
    {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        const Entry* first = nullptr;
        for (std::size_t at = hash(wanted) & mask; slots_[at] != 0; at = (at + 1) & mask) {
            const Entry& e = entries_[slots_[at] - 1];
            if (same_ignoring_case(name(e), wanted) && (!first || e.offset < first->offset)) first = &e;
        }
        return first;
    }

    std::string_view name(const Entry& e) const { return std::string_view(names_).substr(e.offset, e.length); }

    std::size_t bytes() const
    {
        return names_.capacity() + entries_.capacity() * sizeof(Entry) + slots_.capacity() * sizeof(std::uint32_t);
    }

private:
    static unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

    static std::size_t hash(std::string_view s)
    {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the upper-cased bytes
        for (unsigned char c : s) h = (h ^ upper(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    static bool same_ignoring_case(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i]))) return false;
        return true;
    }

    std::string names_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 is free
};

// A data folder holds a few thousand files and every export looks up several
// of them; without this each name spelt in another case, and each file a
// series does not have, would cost a scan of the whole folder. The listing is
// kept between calls and made again once the folder changes (an entry added,
// removed or renamed changes its modification time).
FileMemo<Listing> listings(32, 64u << 20);

Made<Listing> list_folder(const fs::path& dir)
{
    Listing listing;
    bool whole = true;
#ifdef _WIN32
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return {std::move(listing), false, 0};
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            whole = false;
            break;
        }
        // A name with no 8-bit spelling cannot be the one asked for.
        if (const auto name = ansi_text(it->path().filename())) listing.add(*name, Listing::Kind::other);
    }
#else
    // The names as the folder stores them: no path is built per entry.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {std::move(listing), false, 0};
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            whole = errno == 0;
            break;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        listing.add(name, e->d_type == DT_REG   ? Listing::Kind::file
                          : e->d_type == DT_DIR ? Listing::Kind::folder
                                                : Listing::Kind::other);
    }
    ::closedir(d);
#endif
    listing.index();
    const std::size_t bytes = listing.bytes();
    return {std::move(listing), whole, bytes};
}

}  // namespace

std::optional<fs::path> find_entry(const fs::path& dir, std::string_view child)
{
    if (!is_safe_file_name(child)) return std::nullopt;
    std::error_code ec;
    fs::path exact = dir / native_path(child);
    if (fs::exists(exact, ec)) return exact;
    const auto listing = listings.get(dir, list_folder);
    const Listing::Entry* found = listing->find(child);
    if (!found) return std::nullopt;
    return dir / native_path(listing->name(*found));
}

std::optional<fs::path> find_data_file(std::string_view name)
{
    const auto folder = DataFolder::current();
    if (!folder) return std::nullopt;
    auto found = folder->find(name);
    if (!found) return std::nullopt;
    return std::move(found->path);
}

std::optional<DataFolder> DataFolder::current()
{
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec || cwd.empty()) return std::nullopt;
    return DataFolder(std::move(cwd));
}

std::optional<DataFile> DataFolder::find(std::string_view name) const
{
    if (!is_safe_file_name(name)) return std::nullopt;
    std::error_code ec;
#ifdef _WIN32
    // The file system itself ignores case here, in more letters than a..z:
    // it is asked first, as it always was.
    auto dir = find_entry(cwd_, kDataDirName);
    if (!dir) dir = cwd_ / native_path(kDataDirName);
    auto found = find_entry(*dir, name);
    if (!found || fs::is_directory(*found, ec)) return std::nullopt;
    return DataFile{std::move(*found), std::nullopt};
#else
    // data_dir() and find_entry() by the shortest way: one status of the
    // exact name answers most look-ups (whether it is there, whether it is a
    // folder, and its stamp); only a miss consults the data folder's
    // listing, whose stamp also tells that TALVERO_IT is there. The path
    // goes to the status call as text; a path object is made only for what
    // is returned.
    std::string text = cwd_.native();
    if (text.empty() || text.back() != '/') text += '/';
    text += kDataDirName;
    const std::size_t dir_length = text.size();
    text += '/';
    text += name;
    struct stat st;
    if (::stat(text.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        return DataFile{fs::path(std::move(text)), file_stamp_of(st)};
    }
    fs::path dir(text.substr(0, dir_length));
    fs::path exact;
    auto stamp = file_stamp(dir);
    if (!stamp) {
        auto other = find_entry(cwd_, kDataDirName);
        if (!other) return std::nullopt;
        dir = std::move(*other);
        exact = dir / native_path(name);
        if (fs::exists(exact, ec)) {
            if (fs::is_directory(exact, ec)) return std::nullopt;
            return DataFile{std::move(exact), std::nullopt};
        }
        stamp = file_stamp(dir);
    }
    const auto listing = listings.get(dir, stamp, list_folder);
    const Listing::Entry* entry = listing->find(name);
    if (!entry || entry->kind == Listing::Kind::folder) return std::nullopt;
    fs::path path = dir / native_path(listing->name(*entry));
    if (entry->kind == Listing::Kind::other && fs::is_directory(path, ec)) return std::nullopt;
    return DataFile{std::move(path), std::nullopt};
#endif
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
