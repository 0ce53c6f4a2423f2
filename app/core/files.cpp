/*
 * Finds a file or folder under a directory by a relative path. Each part is taken exactly when it
 * exists and otherwise matched ignoring case, so a data file is found whatever the case of its
 * name on disk.
 */
#include "core/files.hpp"

#include <QDir>
#include <QFileInfo>

namespace soral {
namespace {

// A root folder already ends with its separator: "/" + "TALVERO_IT" is
// "/TALVERO_IT", not "//TALVERO_IT".
QString join(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

}  // namespace

QString find_path(const QString& dir, const QString& relative)
{
    QString current = dir;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // An empty, "." or ".." part, as in "a//b" or a path with a leading slash, makes the whole
        // lookup fail.
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
        const QString exact = join(current, part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString& e : entries) {
            // Of names differing only in case, the first the listing gives wins.
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        if (match.isEmpty()) return {};
        current = join(current, match);
    }
    return current;
}

QString path_or_new(const QString& dir, const QString& relative)
{
    const QString found = find_path(dir, relative);
    // With no match the relative path is joined unchanged, for a file yet to be created.
    return found.isEmpty() ? join(dir, relative) : found;
}

}  // namespace soral
