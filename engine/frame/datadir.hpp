// Where the library finds its data files, and how names become files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/file_memo.hpp"

namespace talvero {

inline constexpr std::string_view kDataDirName = "TALVERO_IT";
inline constexpr std::string_view kIniName = "TAL_INI.INI";

// The data directory: the current directory followed by TALVERO_IT, formed
// afresh on every call (a folder copied from Windows may be spelt in another
// case). Empty when the current directory cannot be obtained.
std::optional<std::filesystem::path> data_dir();

// A file name is accepted only when it names a plain entry of the data
// directory: no separators, no "..", no control bytes.
bool is_safe_file_name(std::string_view name);

// The existing file of the data directory with this name: the exact name
// first, otherwise the one entry whose name matches it without regard to the
// case of a..z. Empty when there is none or the name is not safe.
std::optional<std::filesystem::path> find_data_file(std::string_view name);

// A file found in the data directory, with its stamp when the look-up took
// one on the way (so a reader that keeps what it read need not take another).
struct DataFile {
    std::filesystem::path path;
    std::optional<FileStamp> stamp;
};

// The data directory of one call, for callers that look up several files:
// the current directory is asked once. find() follows find_data_file().
class DataFolder {
public:
    static std::optional<DataFolder> current();
    std::optional<DataFile> find(std::string_view name) const;

private:
    explicit DataFolder(std::filesystem::path cwd) : cwd_(std::move(cwd)) {}
    std::filesystem::path cwd_;
};

// Resolves `child` inside `dir` the same way (exact first, then ignoring case).
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& dir, std::string_view child);

// NOMEFILE: the name of the data file of a designation field (16 bytes, text
// up to the first NUL) or of an explicit base. Returns "BASE.EXT" cut to 20
// characters, or an empty string when the name comes out blank.
std::string data_file_name(const char* designation, std::string_view extension, std::string_view base = {});

// Same rule for a designation already taken out of its field.
std::string data_file_name_of(std::string_view designation, std::string_view extension,
                              std::string_view base = {});

// The name with its last three characters replaced by `extension`, the way a
// noise data file sits beside its fan archive.
std::string replace_extension(std::string_view name, std::string_view extension);

// GET_INI: the product codes of TAL_INI.INI, in file order, at most 100.
// A missing file (or no current directory) gives an empty list.
std::vector<std::string> read_product_codes();

// The three-letter code of a language index 1..6; empty outside that range.
std::string_view language_code(int index);

}  // namespace talvero
