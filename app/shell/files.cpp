/*
 * Turns a relative path under a directory into a path that exists on disk, matching each component
 * regardless of case when its exact spelling is absent. find_path gives an empty string when any
 * component cannot be matched. path_or_new then falls back to the plain joined path, so callers
 * always get a path to open or report.
 */
#include "shell/files.hpp"

#include <QDir>
#include <QFileInfo>

namespace soral {

// Example: "info/INDEX.html" with Info/index.html on disk gives dir/Info/index.html. Empty parts,
// "." and ".." give an empty result.
QString find_path(const QString& dir, const QString& relative)
{
    QString current = dir;
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return {};
        const QString exact = current + QLatin1Char('/') + part;
        // The exact name is tried first, which avoids listing the directory.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        // When several entries differ from the part only in case, the first in the listing is
        // taken.
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        if (match.isEmpty()) return {};
        current += QLatin1Char('/') + match;
    }
    return current;
}

QString path_or_new(const QString& dir, const QString& relative)
{
    const QString found = find_path(dir, relative);
    return found.isEmpty() ? dir + QLatin1Char('/') + relative : found;
}

}  // namespace soral
