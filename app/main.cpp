// soral: the desktop fan-selection program.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "belt/belt_windows.hpp"
#include "catalogue/frm_disegno.hpp"
#include "catalogue/frm_explore.hpp"
#include "curves/frm_vcurves.hpp"
#include "detail/frm_soral.hpp"
#include "offer/frm_ordine.hpp"
#include "offer/offer_windows.hpp"
#include "selection/frm_selezione.hpp"
#include "shell/dialogs.hpp"
#include "core/global.hpp"
#include "shell/first_show.hpp"
#include "shell/mdifrm.hpp"
#include "core/messages.hpp"
#include "shell/qt_ui.hpp"
#include "shell/screen_fit.hpp"
#include "core/startup.hpp"

namespace {

// The child windows that other modules build join the main window here,
// hidden, in this order: the product explorer (its tree filled), the
// selection window, the offer request. A window not yet built leaves its
// menu item unavailable. They are built right after the main window is
// first on the screen: they stay hidden until chosen from its menu, and
// building them first would keep the user waiting for the main window.
void load_child_windows(soral::MDIfrm& main_window)
{
    auto* explorer = new soral::frmExplore;
    explorer->fill_tree();
    main_window.attach(soral::ChildKind::catalog, explorer, explorer);
    soral::register_catalogue_windows();
    soral::register_curve_windows();
    soral::register_fan_detail();
    soral::belt::register_belt_windows();

    auto* selection = new soral::frmSelezione;
    main_window.attach(soral::ChildKind::selection, selection, selection);

    auto* offer = new soral::offer::frmOrdine;
    main_window.attach(soral::ChildKind::order, offer, offer);
    soral::offer::register_offer_windows();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("soral"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(soral::version_major()).arg(soral::version_minor()).arg(soral::version_revision()));
    soral::install_font_substitutes();
    QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
    soral::keep_windows_on_screen(app);

    soral::QtMessages ui;
    soral::set_messages(&ui);

    auto splash = std::make_unique<soral::Splash>();
    splash->show();
    QApplication::processEvents();

    if (soral::run_startup(QDir::currentPath(), ui) != soral::StartupResult::quit) {
        soral::MDIfrm main_window;
        main_window.place_on_screen();
        soral::after_first_shown(&main_window, [&main_window] {
            load_child_windows(main_window);
            main_window.fit_children();
            soral::g().starting = false;
            soral::exit_if_ready_asked();
        });
        soral::exit_when_shown_if_asked(&main_window);
        splash.reset();
        const int rc = app.exec();
        soral::set_messages(nullptr);
        return rc;
    }
    soral::set_messages(nullptr);
    return EXIT_FAILURE;
}
