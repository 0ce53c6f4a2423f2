// The program's own reader of fan archive records, for the windows that draw
// a fan's curves and dimensions.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/fan_result.hpp"

namespace soral {

inline constexpr int kFanRecordLength = 4942;
inline constexpr int kFanNameLength = 18;
inline constexpr int kFanParamsOffset = 194;  // 91 single-precision fan parameters

// One raw archive record.
struct FanRecordBuffer {
    QByteArray bytes;  // kFanRecordLength bytes when read
    QString name() const;           // the 18-character name, trailing blanks removed
    float parameter(int i) const;   // fan parameter 0..90; 0 outside
};

// The archive of a fan: "AAA 250 B1" -> "AAA-B1", "AAA 250 B1 C" ->
// "AAA-B1-C", "AAA 250" -> "AAA-250".
QString archive_name(const QString& fan_name);

// The file of archive `archive` + `extension` (".DAT", ".emf") in the data
// directory; empty when there is none.
QString archive_file(const QString& archive, const QString& extension);

// Records in a file of `size` bytes: the length divided by the record
// length, to the nearest whole number.
qint64 record_count(qint64 size);

// The first record whose name, trimmed, equals `name` trimmed and in upper
// case; the search ends at the end of the archive.
std::optional<FanRecordBuffer> find_fan_record(const QString& name);

// For a fan whose record number is 0, finds the record by its name and keeps
// the number in the fan; then reads that record into `fan_record()` when it
// lies within the archive. False when nothing was read.
bool load_fan_data(FanResultRec& fan);

// The record last read by load_fan_data.
FanRecordBuffer& fan_record();

}  // namespace soral
