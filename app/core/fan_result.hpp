// One selected fan as the program keeps it, and its 228-byte image as the
// library reads and writes it.
#pragma once

#include <QString>
#include <array>

#include "talvero/talvero.h"

namespace soral {

struct FanResultRec {
    QString name;   // family word, size word, series word, blank-separated
    QString limit;  // blanks inside the recommended range, else "TOO LEFT", "TOO RIGHT", ...
    qint32 record = 0;  // v[0]: record number in the fan's archive, 0 until looked up
    // v[1]..v[48] as the library numbers them (v[0] is `record` and is not kept here).
    std::array<float, 49> v{};
};

FanResult to_image(const FanResultRec& fan);
FanResultRec from_image(const FanResult& image);

// The 16-byte name field: the name without leading and trailing blanks, a
// NUL, blanks after it; a name of 16 characters or more is cut to 16 and has
// no NUL.
std::array<char, TALVERO_DESIGNATION_LEN> name_record(const QString& name);

}  // namespace soral
