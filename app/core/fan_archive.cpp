/*
 * Reads fixed-length fan records from a series archive file in the data folder. archive_name turns
 * a fan's name into the archive's name, archive_file finds that file whatever its case, and
 * record_count and read_record slice it into records. find_fan_record looks a record up by name.
 * load_fan_data finds a fan's record number once, keeps it in the fan and copies the record into
 * the shared buffer fan_record returns, which each successful call overwrites.
 */
#include "core/fan_archive.hpp"

#include <QFile>
#include <QtEndian>

#include "core/ansi.hpp"
#include "core/files.hpp"
#include "core/global.hpp"

namespace soral {
namespace {

QString right_trimmed(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
    return s;
}

// Reads record `number` (1-based); a short last record is padded with zeros.
std::optional<FanRecordBuffer> read_record(QFile& file, qint64 number)
{
    if (number < 1 || number > record_count(file.size())) return std::nullopt;
    if (!file.seek((number - 1) * kFanRecordLength)) return std::nullopt;
    FanRecordBuffer r;
    r.bytes = file.read(kFanRecordLength);
    // A short read, as for a last record counted by rounding, is padded with zeros, so every
    // buffer is kFanRecordLength bytes long.
    r.bytes.append(QByteArray(kFanRecordLength - r.bytes.size(), '\0'));
    return r;
}

QString archive_path_of(const QString& fan_name)
{
    return archive_file(archive_name(fan_name), QStringLiteral(".DAT"));
}

}  // namespace

QString FanRecordBuffer::name() const { return right_trimmed(from_ansi(QByteArrayView(bytes).first(qMin<qsizetype>(kFanNameLength, bytes.size())))); }

float FanRecordBuffer::parameter(int i) const
{
    const qsizetype offset = kFanParamsOffset + 4 * qsizetype(i);
    // Parameter i sits at 194 + 4i, so parameter 90 takes bytes 554..557.
    if (i < 0 || i > 90 || offset + 4 > bytes.size()) return 0;
    return qFromLittleEndian<float>(bytes.constData() + offset);
}

QString archive_name(const QString& fan_name)
{
    const QString name = fan_name.trimmed();
    const qsizetype first = name.indexOf(QLatin1Char(' '));
    // A single word is the archive name as it stands.
    if (first < 0) return right_trimmed(name);
    QString rest = name.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(' '));
    if (second >= 0) rest = rest.mid(second + 1);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    // Only the first blank left after the size word becomes a dash: "AAA 250 B1 C D" gives
    // "AAA-B1-C D".
    if (blank >= 0) rest[blank] = QLatin1Char('-');
    return right_trimmed(name.left(first) + QLatin1Char('-') + rest);
}

QString archive_file(const QString& archive, const QString& extension)
{
    // An empty name, or one holding a slash, gives no file.
    if (archive.isEmpty() || archive.contains(QLatin1Char('/'))) return {};
    return find_path(g().data_dir, archive + extension);
}

// Rounds to the nearest whole record: a file of 2.5 records or more counts 3, and one just under
// counts 2.
qint64 record_count(qint64 size) { return (size + kFanRecordLength / 2) / kFanRecordLength; }

std::optional<FanRecordBuffer> find_fan_record(const QString& name)
{
    QFile file(archive_path_of(name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QString wanted = name.trimmed().toUpper();
    const qint64 count = record_count(file.size());
    for (qint64 n = 1; n <= count; ++n) {
        auto r = read_record(file, n);
        // The first match wins; later records of the same name are never read.
        if (r && r->name().trimmed() == wanted) return r;
    }
    return std::nullopt;
}

bool load_fan_data(FanResultRec& fan)
{
    QFile file(archive_path_of(fan.name));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    const qint64 count = record_count(file.size());
    if (fan.record == 0) {
        const QByteArray wanted = ansi_field(fan.name, kFanNameLength);
        for (qint64 n = 1; n <= count; ++n) {
            auto r = read_record(file, n);
            // Here the raw 18 bytes are compared with the field ansi_field makes of the name, not
            // the trimmed text.
            if (r && r->bytes.left(kFanNameLength) == wanted) {
                // Keeping the number spares the search on this fan's next load.
                fan.record = static_cast<qint32>(n);
                break;
            }
        }
    }
    // A fan whose record was not found keeps record 0 and fails here, leaving fan_record() as it
    // was.
    if (fan.record < 1 || fan.record > count) return false;
    auto r = read_record(file, fan.record);
    if (!r) return false;
    fan_record() = *r;
    return true;
}

FanRecordBuffer& fan_record()
{
    static FanRecordBuffer buffer;
    return buffer;
}

}  // namespace soral
