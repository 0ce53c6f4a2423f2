/*
 * The information window: a toolbar of six actions above a QTextBrowser that shows local HTML
 * pages from the data directory. Each action is found again by its fixed English key, used as its
 * object name, so captions are set by inizializza_testi and icons on the first showEvent without
 * holding pointers. The start page depends on the language setting and is loaded lazily by home(),
 * on the first show or the first call of view(). home_ keeps the start page last opened, so a
 * language change reloads the start page only while that page is the one on display.
 */
#include "shell/browser.hpp"

#include <QAction>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "core/files.hpp"
#include "core/global.hpp"
#include "core/ui_texts.hpp"
#include "shell/icons.hpp"

namespace soral {

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("INFO"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QToolBar;
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    view_ = new QTextBrowser;
    // Links are not passed to the system's browser; with setOpenLinks(true) they are followed
    // inside the view and added to its history.
    view_->setOpenExternalLinks(false);
    view_->setOpenLinks(true);

    // The pictures come when the window is first shown (showEvent).
    auto add = [this](const QString& key) {
        // The object name stays equal to the key even after setText replaces the caption, so
        // action() keeps finding it.
        QAction* a = bar_->addAction(key);
        a->setObjectName(key);
        return a;
    };
    QAction* back = add(QStringLiteral("Back"));
    QAction* forward = add(QStringLiteral("Forward"));
    QAction* stop = add(QStringLiteral("Stop"));
    QAction* refresh = add(QStringLiteral("Refresh"));
    QAction* home_action = add(QStringLiteral("Home"));
    QAction* search = add(QStringLiteral("Search"));
    search->setEnabled(false);  // the pages are local: there is nothing to search
    back->setEnabled(false);
    forward->setEnabled(false);
    // Local pages load at once; there is never a transfer to stop.
    stop->setEnabled(false);
    // Back and Forward start disabled and then follow the view's history through backwardAvailable
    // and forwardAvailable.
    connect(back, &QAction::triggered, view_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, view_, &QTextBrowser::forward);
    connect(refresh, &QAction::triggered, view_, &QTextBrowser::reload);
    connect(home_action, &QAction::triggered, this, &frmBrowser::home);
    connect(view_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(view_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    layout->addWidget(bar_);
    layout->addWidget(view_, 1);
    // Captions are set now, before the first show; no page is loaded yet, because home_ is still
    // empty.
    inizializza_testi();
}

void frmBrowser::inizializza_testi()
{
    const std::pair<const char*, UiText> captions[] = {
        {"Back", UiText::browser_back},       {"Forward", UiText::browser_forward},
        {"Stop", UiText::browser_stop},       {"Refresh", UiText::browser_refresh},
        {"Home", UiText::browser_home},       {"Search", UiText::browser_search},
    };
    for (const auto& [key, text] : captions) {
        if (QAction* a = action(QString::fromLatin1(key))) a->setText(ui_text(text));
    }
    // Example: the English start page Info/index.html is on view and the language becomes 5, so
    // welit.htm is loaded. A page the user navigated to is left alone, and an empty home_ means
    // nothing was ever loaded.
    if (!home_.isEmpty() && view_->source() == home_ && start_page(g().data_dir, g().settings.language) != home_) {
        home();
    }
}

QUrl frmBrowser::start_page(const QString& data_dir, int language)
{
    // 5 is the number the language dialog gives Italiano.
    const QString page = language == 5 ? QStringLiteral("Info/welit.htm") : QStringLiteral("Info/index.html");
    // path_or_new matches the file name regardless of case, and gives the plain joined path when
    // nothing matches, so home() can report the missing file.
    return QUrl::fromLocalFile(path_or_new(data_dir, page));
}

void frmBrowser::home()
{
    const QUrl url = start_page(g().data_dir, g().settings.language);
    // Recorded even for a missing file, so showEvent and view() do not try again and
    // inizializza_testi has a page to compare.
    home_ = url;
    if (QFileInfo(url.toLocalFile()).isFile()) {
        view_->setSource(url);
    } else {
        // A missing page is reported in the view itself.
        view_->setHtml(QStringLiteral("<h3>Page not found</h3><p>%1</p>").arg(url.toLocalFile().toHtmlEscaped()));
    }
}

// findChild searches by object name and gives null for an unknown key; every caller here checks
// the result.
QAction* frmBrowser::action(const QString& key) const { return bar_->findChild<QAction*>(key); }

void frmBrowser::showEvent(QShowEvent* event)
{
    // The window is hidden at start-up: its page and pictures wait until it
    // is seen.
    if (home_.isEmpty()) home();
    // Icons are set once; the start page has already been loaded just above.
    if (!icons_set_) {
        icons_set_ = true;
        const std::pair<const char*, QStyle::StandardPixmap> icons[] = {
            {"Back", QStyle::SP_ArrowBack},       {"Forward", QStyle::SP_ArrowForward},
            {"Stop", QStyle::SP_BrowserStop},     {"Refresh", QStyle::SP_BrowserReload},
            {"Home", QStyle::SP_DirHomeIcon},     {"Search", QStyle::SP_FileDialogContentsView},
        };
        for (const auto& [key, icon] : icons) {
            if (QAction* a = action(QString::fromLatin1(key))) a->setIcon(standard_icon(icon));
        }
    }
    QWidget::showEvent(event);
}

}  // namespace soral
