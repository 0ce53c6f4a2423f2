// frmBrowser: the information pages of the data directory in a child window.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolBar;
class QAction;

namespace soral {

class frmBrowser : public QWidget {
public:
    explicit frmBrowser(QWidget* parent = nullptr);
    // The start page: Info/welit.htm for Italiano, Info/index.html otherwise.
    static QUrl start_page(const QString& data_dir, int language);
    void home();
    QTextBrowser* view() const { return view_; }
    QAction* action(const QString& key) const;

private:
    QTextBrowser* view_ = nullptr;
    QToolBar* bar_ = nullptr;
};

}  // namespace soral
