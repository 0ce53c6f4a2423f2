// The archive installer: a program delivered with new fan archives into the
// data directory. It is started only when the user agrees, and deleted
// afterwards so that it runs once.
#pragma once

#include <QString>
#include <functional>

namespace soral {

class StartupUi;

inline const QString kInstallerName = QStringLiteral("TalBDF_Package.exe");

struct InstallerHooks {
    // Finds a program on the search path ("wine"); empty when absent.
    std::function<QString(const QString&)> find_program;
    // Starts program with arguments in folder, detached; true when started.
    std::function<bool(const QString& program, const QStringList& args, const QString& folder)> start;
    // Deletes a file; true when it is gone.
    std::function<bool(const QString&)> remove;
    // Waits between two deletion attempts.
    std::function<void(int ms)> pause;
};
InstallerHooks default_installer_hooks();

inline constexpr int kDeleteAttempts = 20;
inline constexpr int kDeletePauseMs = 250;

// Looks for the installer in `data_dir`; when there is one, asks the user,
// starts it with " /Y" (a Windows program through wine), waits for the
// user's OK and deletes it, trying a bounded number of times. Returns true
// when an installer was found.
bool run_archive_installer(const QString& data_dir, StartupUi& ui, const InstallerHooks& hooks = default_installer_hooks());

}  // namespace soral
