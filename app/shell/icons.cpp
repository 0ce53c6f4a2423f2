#include "shell/icons.hpp"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <map>

namespace soral {

namespace {

// Owned by the application, so no picture outlives it.
class IconCache : public QObject {
public:
    using QObject::QObject;
    std::map<int, QIcon> icons;
};

// The pictures the style itself draws with when the desktop has no icon
// theme, taken straight from Qt's resources: no search of the icon theme's
// folders, and a picture is decoded only when it is drawn.
QIcon built_in(QStyle::StandardPixmap which)
{
    const char* name = nullptr;
    switch (which) {
    case QStyle::SP_ComputerIcon: name = "computer"; break;
    case QStyle::SP_DirClosedIcon: name = "dirclosed"; break;
    case QStyle::SP_DirOpenIcon: name = "diropen"; break;
    case QStyle::SP_FileIcon: name = "file"; break;
    default: return {};
    }
    QIcon icon;
    // The sizes a tree row takes (32 on a screen of twice the density): each
    // picture added is decoded at once.
    for (int size : {16, 32}) {
        const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(name)).arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

}  // namespace

const QIcon& standard_icon(QStyle::StandardPixmap which)
{
    static QPointer<IconCache> cache;
    if (!cache) cache = new IconCache(QCoreApplication::instance());
    auto it = cache->icons.find(which);
    if (it == cache->icons.end()) {
        QIcon icon = built_in(which);
        if (icon.isNull()) icon = QApplication::style()->standardIcon(which);
        it = cache->icons.emplace(which, std::move(icon)).first;
    }
    return it->second;
}

}  // namespace soral
