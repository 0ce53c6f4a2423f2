// tal_def.ini, the desktop program's settings record: decoded from bytes, read
// from a file, made usable for the windows, and written back.
#include <QByteArray>
#include <QDir>

#include "core/settings.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto folder = fuzz::enter_data_folder();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    soral::UserSettings s = soral::decode_settings(bytes);
    soral::make_usable(s);
    if (soral::encode_settings(s).size() != soral::kSettingsLength) fuzz::fail("settings length", 0);

    const QString path = QDir(QString::fromStdString(folder.string())).filePath("tal_def.ini");
    fuzz::write_data_file("../tal_def.ini", std::span<const std::uint8_t>(data, size));
    soral::SettingsRead read = soral::read_settings_file(path);
    if (read.ok) {
        soral::make_usable(read.settings);
        if (!soral::write_settings_file(path, read.settings).isEmpty()) fuzz::fail("settings not written", 0);
    }
    return 0;
}
