#include "frame/lookup.hpp"

#include "frame/datadir.hpp"
#include "frame/text.hpp"

namespace talvero {

FanLookup lookup_fan(const char* field)
{
    FanLookup result;
    result.designation = designation_text(field);
    // Leading blanks would otherwise make an empty first word and a wrong series name.
    result.archive_name = data_file_name_of(result.designation, "DAT");
    if (result.archive_name.empty()) return result;
    auto path = find_data_file(result.archive_name);
    if (!path) return result;
    result.archive = *path;
    result.outcome = FanLookup::Outcome::NoFan;
    auto archive = FanArchive::open(*path);
    if (!archive) return result;
    auto number = archive->find(result.designation, 1);
    if (!number) return result;
    auto fan = archive->read(*number);
    if (!fan) return result;
    result.number = *number;
    result.fan = std::move(*fan);
    result.outcome = FanLookup::Outcome::Found;
    return result;
}

}  // namespace talvero
