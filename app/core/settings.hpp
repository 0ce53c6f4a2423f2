// tal_def.ini: one fixed record of a 900-byte slot, of which the first 816
// bytes are used. Little-endian 16-bit numbers and Windows-1252 text at fixed
// offsets, so a file written on Windows loads here and the other way round.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/global.hpp"

namespace soral {

inline constexpr int kSettingsLength = 816;  // used part of the record: what is written and read
inline constexpr int kSettingsSlot = 900;
inline constexpr int kUserDataLength = 80;

QByteArray encode_settings(const UserSettings& s);  // kSettingsLength bytes
UserSettings decode_settings(const QByteArray& bytes);  // the first kSettingsLength bytes; shorter input is padded

// The settings file of `start_dir` (tal_def.ini in any case), or the name a
// new one gets.
QString settings_path(const QString& start_dir);
bool settings_exist(const QString& start_dir);

struct SettingsRead {
    bool ok = false;
    UserSettings settings;
    ErrorInfo error;  // why it could not be read
};
SettingsRead read_settings_file(const QString& path);

// Writes the record over the first 816 bytes; anything a longer file holds
// after them is kept. The file is replaced in one step, so a failed write
// never leaves a damaged file behind. Returns an empty text on success, else
// the reason.
QString write_settings_file(const QString& path, const UserSettings& s);

// Values a damaged or foreign file may hold that no window can show: an
// office outside 0..11 becomes 0, a unit system other than 0 or 1 metric, a
// unit index outside its list the default of the unit system.
void make_usable(UserSettings& s);

// The shell's own calls: read into g().settings (made usable), write g().settings (a failure
// is reported to the user through the message sink).
SettingsRead read_settings();
bool save_settings();

}  // namespace soral
