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
    // The web view, its start page opened first if it has not been yet: the
    // window is hidden at start-up, and its page and pictures wait until it
    // is shown or asked for.
    QTextBrowser* view()
    {
        if (home_.isEmpty()) home();
        return view_;
    }
    QAction* action(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* view_ = nullptr;
    QToolBar* bar_ = nullptr;
    QUrl home_;  // the start page last opened
    bool icons_set_ = false;
};

}  // namespace soral
