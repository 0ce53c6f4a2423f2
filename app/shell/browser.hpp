// frmBrowser: the information pages of the data directory in a child window.
#pragma once

#include <QUrl>
#include <QWidget>

#include "shell/shell_window.hpp"

class QTextBrowser;
class QToolBar;
class QAction;

namespace soral {

class frmBrowser : public QWidget, public ShellWindow {
public:
    explicit frmBrowser(QWidget* parent = nullptr);
    // The toolbar's captions in the language in force; the start page of
    // that language when the start page of the last one was shown.
    void inizializza_testi() override;
    // The start page: Info/welit.htm for Italiano, Info/index.html otherwise.
    static QUrl start_page(const QString& data_dir, int language);
    void home();
    QTextBrowser* view() const { return view_; }
    QAction* action(const QString& key) const;

private:
    QTextBrowser* view_ = nullptr;
    QToolBar* bar_ = nullptr;
    QUrl home_;  // the start page last opened
};

}  // namespace soral
