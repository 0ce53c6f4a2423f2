// soral.ini, the desktop program's own settings file: found under any case of
// its name, read with QSettings' INI reader, and the main window's geometry
// and state restored from it as the program does at start-up.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QSettings>

#include "core/files.hpp"
#include "support.hpp"

namespace {
QMainWindow* window = nullptr;
unsigned runs = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both live until the process ends: destroyed at exit they would outlive Qt's own statics.
    new QApplication(*argc, *argv);
    window = new QMainWindow;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto folder = fuzz::enter_data_folder();
    // QSettings keeps what it read of a file by name, size and time: a fresh
    // name for every input reads every input.
    const QString name = QStringLiteral("Soral-%1.INI").arg(++runs);
    const QString dir = QString::fromStdString(folder.string());
    QFile::remove(QDir(dir).filePath(name));
    fuzz::write_data_file("../" + name.toStdString(), std::span<const std::uint8_t>(data, size));
    const QString path = soral::find_path(dir, name.toLower());
    if (path.isEmpty()) fuzz::fail("soral.ini not found", 0);
    {
        QSettings settings(path, QSettings::IniFormat);
        const QByteArray geometry = settings.value(QStringLiteral("MainWindow/geometry")).toByteArray();
        if (!geometry.isEmpty() && window->restoreGeometry(geometry))
            window->restoreState(settings.value(QStringLiteral("MainWindow/state")).toByteArray());
    }
    QFile::remove(path);
    return 0;
}
