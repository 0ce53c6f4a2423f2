/*
 * Offers to run an archive installer found in the data folder and then deletes it, so it is not
 * offered again. It is a Windows program, so it runs through wine. The process actions (finding a
 * program, a detached start, removal, sleeping) go through InstallerHooks. The default hooks use
 * Qt's search path, QProcess, QFile and QThread, and tests can pass their own. StartupUi supplies
 * the question, the messages and the busy state around the run.
 */
#include "core/installer.hpp"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "core/files.hpp"
#include "core/startup.hpp"

namespace soral {

InstallerHooks default_installer_hooks()
{
    InstallerHooks h;
    h.find_program = [](const QString& name) { return QStandardPaths::findExecutable(name); };
    h.start = [](const QString& program, const QStringList& args, const QString& folder) {
        return QProcess::startDetached(program, args, folder);
    };
    h.remove = [](const QString& path) { return QFile::remove(path); };
    h.pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    return h;
}

bool run_archive_installer(const QString& data_dir, StartupUi& ui, const InstallerHooks& hooks)
{
    const QString path = find_path(data_dir, kInstallerName);
    // False means only that no installer exists. Every later path returns true, including a
    // refusal, a missing wine and a failed start.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;

    // A program found in a data folder is never started unasked.
    const QString native = QFileInfo(path).absoluteFilePath();
    if (!ui.ask(QStringLiteral("Archive installer"),
                QStringLiteral("An archive installer was found:\n%1\n\nStart it now?").arg(native))) {
        return true;
    }
    const QString wine = hooks.find_program(QStringLiteral("wine"));
    if (wine.isEmpty()) {
        ui.message(MessageKind::warning, QStringLiteral("Archive installer"),
                   QStringLiteral("The archive installer\n%1\nis a Windows program and cannot run here: wine is not "
                                  "installed. It has been left in place.")
                       .arg(native));
        return true;
    }

    ui.begin_busy();
    // The installer's absolute path is passed as wine's first argument with /Y after it, and the
    // installer's own folder is the working folder.
    const bool started = hooks.start(wine, {native, QStringLiteral("/Y")}, QFileInfo(native).absolutePath());
    // This modal message is the only wait. The detached start does not report when the installer
    // ends, so deletion begins after the user presses OK.
    ui.message(MessageKind::information, QStringLiteral(" "),
               QStringLiteral("Installing Archives\nPlease, Press OK to confirm"));
    // Starts true so that a failed start reports only the start error, not a deletion failure as
    // well.
    bool deleted = true;
    if (started) {
        // The installer may still be running and hold its file; try again a
        // few times, then leave it to the user.
        deleted = false;
        for (int attempt = 0; attempt < kDeleteAttempts; ++attempt) {
            // A file that is already gone counts as deleted even if remove reports failure. With
            // the default hooks this gives at most 20 attempts with a 250 ms pause after each
            // failure, about 5 s in all.
            if (hooks.remove(native) || !QFileInfo::exists(native)) {
                deleted = true;
                break;
            }
            hooks.pause(kDeletePauseMs);
        }
    }
    ui.end_busy();
    if (!started) {
        ui.message(MessageKind::error, QStringLiteral("Archive installer"),
                   QStringLiteral("The archive installer\n%1\ncould not be started.").arg(native));
    } else if (!deleted) {
        ui.message(MessageKind::warning, QStringLiteral("Archive installer"),
                   QStringLiteral("The archive installer\n%1\ncould not be deleted. Please delete it, or it will be "
                                  "offered again at the next start.")
                       .arg(native));
    }
    return true;
}

}  // namespace soral
