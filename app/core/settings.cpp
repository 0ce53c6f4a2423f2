/*
 * Stores the user settings as a fixed-length binary record in tal_def.ini, and writes the window
 * geometry and listener values as INI text. encode_settings and decode_settings map UserSettings
 * to and from that record as 16-bit little-endian numbers and text fields at fixed offsets. The
 * file functions add error reporting around them. read_settings and save_settings link the record
 * to the global settings, and a record read from disk passes through make_usable before it
 * replaces them.
 */
#include "core/settings.hpp"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "core/messages.hpp"
#include "core/write_file.hpp"
#include "units/units.hpp"

namespace soral {
namespace {

constexpr int kLanguageOffset = 0;
constexpr int kUserDataOffset = 2;
constexpr int kOfficeOffset = 802;
constexpr int kMeasureOffset = 804;
constexpr int kUnitsOffset = 806;

// The offset plus two bytes must lie inside the buffer; the encoder and decoder size their arrays
// to kSettingsLength first.
void put16(QByteArray& out, int offset, qint16 value)
{
    qToLittleEndian<qint16>(value, out.data() + offset);
}

qint16 get16(const QByteArray& in, int offset) { return qFromLittleEndian<qint16>(in.constData() + offset); }

}  // namespace

QByteArray encode_settings(const UserSettings& s)
{
    // Filled with blanks first, so any byte no field writes is a blank.
    QByteArray out(kSettingsLength, ' ');
    put16(out, kLanguageOffset, s.language);
    for (int i = 0; i < 10; ++i) {
        out.replace(kUserDataOffset + i * kUserDataLength, kUserDataLength,
                    ansi_field(s.user_data[static_cast<std::size_t>(i)], kUserDataLength));
    }
    put16(out, kOfficeOffset, s.office_index);
    put16(out, kMeasureOffset, s.measure_system);
    for (int i = 0; i < 5; ++i) put16(out, kUnitsOffset + 2 * i, s.default_units[static_cast<std::size_t>(i)]);
    return out;
}

UserSettings decode_settings(const QByteArray& bytes)
{
    QByteArray in = bytes.left(kSettingsLength);
    // A short input is padded with zero bytes to full length, so every read stays inside the array
    // and missing numbers read as 0.
    in.append(QByteArray(kSettingsLength - in.size(), '\0'));
    UserSettings s;
    s.language = get16(in, kLanguageOffset);
    for (int i = 0; i < 10; ++i) {
        s.user_data[static_cast<std::size_t>(i)] =
            from_ansi(QByteArrayView(in).sliced(kUserDataOffset + i * kUserDataLength, kUserDataLength));
    }
    s.office_index = get16(in, kOfficeOffset);
    s.measure_system = get16(in, kMeasureOffset);
    for (int i = 0; i < 5; ++i) s.default_units[static_cast<std::size_t>(i)] = get16(in, kUnitsOffset + 2 * i);
    return s;
}

QString settings_path(const QString& start_dir) { return path_or_new(start_dir, QStringLiteral("tal_def.ini")); }

bool settings_exist(const QString& start_dir) { return !find_path(start_dir, QStringLiteral("tal_def.ini")).isEmpty(); }

SettingsRead read_settings_file(const QString& path)
{
    SettingsRead r;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        // A missing path, a directory or a file that cannot be opened gives error 75 with its
        // text.
        r.error = {75, kAppTitle, QStringLiteral("Path/File access error")};
        return r;
    }
    const QByteArray bytes = file.read(kSettingsLength);
    if (bytes.size() < kSettingsLength) {
        // Too short to hold the record: no error number to report.
        r.error = {0, kAppTitle, {}};
        return r;
    }
    r.settings = decode_settings(bytes);
    r.ok = true;
    return r;
}

QString write_settings_file(const QString& path, const UserSettings& s)
{
    QByteArray content = encode_settings(s);
    // Only a regular file is read: a pipe in its place would wait for a writer.
    QFile old(path);
    if (QFileInfo(path).isFile() && old.open(QIODevice::ReadOnly)) {
        const QByteArray previous = old.readAll();
        // Bytes past the record in the old file are kept after the new record, so a write never
        // shortens a longer file.
        if (previous.size() > kSettingsLength) content.append(previous.mid(kSettingsLength));
    }
    return write_whole_file(path, content);
}

namespace {

// A byte array in QSettings' INI syntax: every byte as a \x escape, which
// its reader takes back whatever byte follows.
QByteArray ini_byte_array(const QByteArray& bytes)
{
    // Bytes 0x0A and 0xFF, for example, give '@ByteArray(\x0a\xff)'.
    QByteArray out = "@ByteArray(";
    out.reserve(out.size() + 4 * bytes.size() + 1);
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    out += ')';
    return out;
}

}  // namespace

QByteArray window_settings_text(const QByteArray& geometry, const QByteArray& state,
                                const talvero::acoustics::Listener& listener)
{
    // Shortest round-trip texts, always with a point: QSettings reads them back exactly.
    const auto number = [](double v) { return QByteArray::number(v, 'g', 17); };
    return "[MainWindow]\n"
           "geometry=" + ini_byte_array(geometry) + "\n"
           "state=" + ini_byte_array(state) + "\n"
           "\n[Sound]\n"
           "distance=" + number(listener.distance) + "\n"
           "directivity=" + number(listener.directivity) + "\n"
           "room_constant=" + number(listener.room_constant) + "\n";
}

QString write_window_settings(const QString& path, const QByteArray& geometry, const QByteArray& state,
                              const talvero::acoustics::Listener& listener)
{
    return write_whole_file(path, window_settings_text(geometry, state, listener));
}

talvero::acoustics::Listener read_listener_settings(const QString& start_dir)
{
    talvero::acoustics::Listener l;
    const QString path = find_path(start_dir, QStringLiteral("soral.ini"));
    // No file, or a path that is not a regular file, gives the default listener.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return l;
    QSettings ini(path, QSettings::IniFormat);
    const auto value = [&](const char* key, double fallback) {
        bool ok = false;
        // A key that is missing or not a number keeps that field's default.
        const double v = ini.value(QStringLiteral("Sound/") + QLatin1String(key)).toString().toDouble(&ok);
        return ok ? v : fallback;
    };
    talvero::acoustics::Listener read;
    read.distance = value("distance", l.distance);
    read.directivity = value("directivity", l.directivity);
    read.room_constant = value("room_constant", l.room_constant);
    // A hand-edited or damaged entry gives the default listener, never a NaN on screen.
    return talvero::acoustics::listener_problem(read).empty() ? read : l;
}

void make_usable(UserSettings& s)
{
    // An office index outside 0..11 becomes 0, and any measure system other than 1 becomes 0.
    if (s.office_index < 0 || s.office_index > 11) s.office_index = 0;
    if (s.measure_system != 1) s.measure_system = 0;
    const auto defaults = talvero::units::default_units(s.measure_system);
    for (int q = 0; q < 5; ++q) {
        auto& unit = s.default_units[static_cast<std::size_t>(q)];
        // Each of the five default units must index its quantity's unit list; otherwise the
        // measure system's default for that quantity is used.
        if (unit < 0 || unit >= talvero::units::unit_count(q)) unit = static_cast<qint16>(defaults[static_cast<std::size_t>(q)]);
    }
}

SettingsRead read_settings()
{
    SettingsRead r = read_settings_file(settings_path(g().start_dir));
    // Only a successful read replaces the global settings, after make_usable. On failure they stay
    // as they were, and the error goes back to the caller.
    if (r.ok) {
        make_usable(r.settings);
        g().settings = r.settings;
    }
    return r;
}

bool save_settings()
{
    const QString path = settings_path(g().start_dir);
    const QString error = write_settings_file(path, g().settings);
    if (error.isEmpty()) return true;
    // The user is shown the path and the reason, and false tells the caller the settings were not
    // saved.
    messages().message(MessageKind::error, kErrorTitle, QStringLiteral("%1 could not be written:\n%2").arg(path, error));
    return false;
}

}  // namespace soral
