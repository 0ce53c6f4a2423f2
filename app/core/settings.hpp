// tal_def.ini: record 1 of a fixed-record file with 900-byte slots. The
// record itself is 816 bytes, and a Windows installation writes just those:
// a new file is 816 bytes long. The rest of the slot is neither written nor
// read, so a longer file (a full 900-byte slot, as earlier versions of this
// program wrote) is read as well and keeps its tail when rewritten.
// Little-endian 16-bit numbers and Windows-1252 text at fixed offsets, so a
// file written on Windows loads here and the other way round.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/global.hpp"

namespace soral {

inline constexpr int kSettingsLength = 816;  // the record: what is written and read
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
// after them is kept. The file is written whole or not at all
// (core/write_file.hpp): a full disk keeps the old file. Returns an empty
// text on success, else the reason.
QString write_settings_file(const QString& path, const UserSettings& s);

// soral.ini, the program's own small settings file beside tal_def.ini: the
// main window's geometry and state as QSettings reads them ([MainWindow]
// geometry, state), written whole or not at all. QSettings writes its files
// through QSaveFile, which can take a full disk for success; the file is
// therefore written here and only read through QSettings. Empty on success,
// else the reason.
// The file also keeps where the listener of the sound pressure levels
// stands ([Sound] distance in m, directivity, room_constant in m2, 0 for the
// free field), as the fan detail window was last given it.
QByteArray window_settings_text(const QByteArray& geometry, const QByteArray& state,
                                const talvero::acoustics::Listener& listener = {});
QString write_window_settings(const QString& path, const QByteArray& geometry, const QByteArray& state,
                              const talvero::acoustics::Listener& listener = {});

// The listener kept in the soral.ini of `start_dir`; the default one (1 m,
// Q = 2, free field) without the file or for values out of range.
talvero::acoustics::Listener read_listener_settings(const QString& start_dir);

// Values a damaged or foreign file may hold that no window can show: an
// office outside 0..11 becomes 0, a unit system other than 0 or 1 metric, a
// unit index outside its list the default of the unit system.
void make_usable(UserSettings& s);

// The shell's own calls: read into g().settings (made usable), write g().settings (a failure
// is reported to the user through the message sink).
SettingsRead read_settings();
bool save_settings();

}  // namespace soral
