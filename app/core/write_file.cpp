#include "core/write_file.hpp"

#include <QFile>
#include <filesystem>

#include "files/whole_file.hpp"

namespace soral {
namespace {

// File names are bytes in the system's encoding, whatever Qt made of them.
std::filesystem::path native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString write_whole_file(const QString& path, QByteArrayView bytes)
{
    return QString::fromLocal8Bit(
        talvero::files::write_whole_file(native(path), std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())))
            .c_str());
}

QString unwritable_reason(const QString& path)
{
    return QString::fromLocal8Bit(talvero::files::unwritable_reason(native(path)).c_str());
}

}  // namespace soral
