// The main window and the shell's dialogs, driven without blocking: menus
// and their captions, the unit switch, language changes pushed to the child
// windows, the About box, the language and user data dialogs, the
// information browser.
#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtEndian>
#include <cstring>

#include "core/bridge.hpp"
#include "shell/browser.hpp"
#include "shell/dialogs.hpp"
#include "shell/mdifrm.hpp"
#include "shell/printer.hpp"
#include "shell/qt_ui.hpp"
#include "core/settings.hpp"
#include "shell/shell_window.hpp"
#include "core/testi.hpp"
#include "shell_fixture.hpp"

using namespace soral;
using soral::test::CapturedMessages;
using soral::test::WorkDir;

namespace {

// A child window standing in for the ones other modules build.
class FakeChild : public QWidget, public ShellWindow {
public:
    // Each hook call appends one entry, in call order, so a test can check which hooks the main
    // window called and how often. For example, a unit switch must leave exactly ini_units
    // followed by change_units.
    QStringList log;
    void inizializza_testi() override { log << QStringLiteral("texts"); }
    void ini_units() override { log << QStringLiteral("ini_units"); }
    void change_units() override { log << QStringLiteral("change_units"); }
    void clear_all() override { log << QStringLiteral("clear_all"); }
};

// These are the menu label indices that menu_texts and table_texts compare. The jumps from 3 to
// 10, from 13 to 20 and from 25 to 30 skip indices that hold no text in the menu table.
const int kMenuRows[] = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 30, 31};

// Reads the caption of each listed action from the window in kMenuRows order, so the list lines up
// entry by entry with table_texts.
QStringList menu_texts(const MDIfrm& w)
{
    QStringList texts;
    for (int i : kMenuRows) texts << w.menu_action(i)->text();
    return texts;
}

// Reads the same indices from the label table currently loaded, giving what the menus should show
// after a language load.
QStringList table_texts()
{
    QStringList texts;
    for (int i : kMenuRows) texts << txt(Txt::menu, i);
    return texts;
}

// Stands in for the engine's archive version call and ignores its input. It copies 32 bytes
// holding two 15-character lines joined by CR LF; about_shows_archive_versions expects them shown
// with a plain LF.
void fake_version(const int16_t*, char text[20000]) { std::memcpy(text, "AAA-B1  2026/01\r\nBBB-B2  2025/11", 32); }

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<WorkDir> work_;  // every test runs in a fresh folder
private slots:
    // QtTest runs init before every test function and before every data row, so each starts in a
    // new work folder with language 2 loaded as the built-in label set.
    void init()
    {
        work_ = std::make_unique<WorkDir>();
        load_builtin(2);
    }
    // Dropping the WorkDir after each test ends the folder that test wrote its files into.
    void cleanup() { work_.reset(); }
    void caption_and_menus();
    void child_windows_show_and_close_all();
    void unit_items_switch_the_system_data();
    void unit_items_switch_the_system();
    void deutsch_to_english_leaves_no_german_text();
    void about_title_data();
    void about_title();
    void about_shows_archive_versions();
    void language_dialog();
    void first_run_dialogs_run_modal();
    void user_data_dialog();
    void browser_start_page_data();
    void browser_start_page();
    void browser_follows_the_language();
    void printer_setup_uses_the_program_printer();
    void screenshot();
};

// The caption is built from the version numbers, and each menu caption must match the loaded label
// table. Items 11 to 13 start disabled because no child is attached, while Info is enabled from
// the start.
void WindowTest::caption_and_menus()
{
    WorkDir dir;
    MDIfrm w;
    QCOMPARE(w.windowTitle(), QStringLiteral("TALVERO - Soral Ver. %1.%2").arg(version_major()).arg(version_minor()));
    QCOMPARE(menu_texts(w), table_texts());
    QCOMPARE(w.menu_action(31)->text(), QStringLiteral("&about Soral"));
    for (int i : {11, 12, 13}) QVERIFY(!w.menu_action(i)->isEnabled());  // no window yet
    QVERIFY(w.info_action()->isEnabled());
    QCOMPARE(w.info_action()->text(), QStringLiteral("&Info"));
}

void WindowTest::child_windows_show_and_close_all()
{
    WorkDir dir;
    MDIfrm w;
    w.show();
    auto* catalog = new FakeChild;
    // FakeChild derives from both QWidget and ShellWindow, so the same object fills both
    // arguments.
    w.attach(ChildKind::catalog, catalog, catalog);
    // Attaching enables the child's menu item but does not show its sub-window.
    QVERIFY(w.menu_action(11)->isEnabled());
    QVERIFY(!w.sub_window(ChildKind::catalog)->isVisible());
    w.menu_action(11)->trigger();
    // Showing the child calls its clear_all hook once and no other hook.
    QCOMPARE(catalog->log, QStringList{"clear_all"});
    QVERIFY(w.sub_window(ChildKind::catalog)->isVisible());
    w.info_action()->trigger();
    QVERIFY(w.sub_window(ChildKind::info)->isVisible());
    // The information browser opens maximized.
    QVERIFY(w.sub_window(ChildKind::info)->isMaximized());
    w.menu_action(3)->trigger();
    // Item 3 hides every sub-window, the info one included, while the main window itself stays
    // visible.
    for (QMdiSubWindow* sub : w.area()->subWindowList()) QVERIFY(!sub->isVisible());
    QVERIFY(w.isVisible());
    // Hiding the children leaves the menu bar with its four menus.
    QCOMPARE(w.menuBar()->actions().size(), 4);
    // Hidden, never destroyed: it comes back.
    w.menu_action(11)->trigger();
    QVERIFY(w.sub_window(ChildKind::catalog)->isVisible());
}

// In every row imperial_after is the opposite of imperial_before, so triggering either item flips
// the system whichever one was checked. For example, in row one Metric is checked and chosen, and
// the result is imperial.
void WindowTest::unit_items_switch_the_system_data()
{
    QTest::addColumn<bool>("imperial_before");
    QTest::addColumn<bool>("us_item");
    QTest::addColumn<bool>("imperial_after");
    QTest::newRow("checked Metric chosen") << false << false << true;
    QTest::newRow("unchecked U.S. chosen") << false << true << true;
    QTest::newRow("checked U.S. chosen") << true << true << false;
    QTest::newRow("unchecked Metric chosen") << true << false << false;
}

void WindowTest::unit_items_switch_the_system()
{
    QFETCH(bool, imperial_before);
    QFETCH(bool, us_item);
    QFETCH(bool, imperial_after);
    WorkDir dir;
    // The global flag and the stored measure_system are set to agree, so the window starts from a
    // consistent state.
    g().imperial = imperial_before;
    g().settings.measure_system = imperial_before ? 1 : 0;
    // A known pattern lets the file check below see that the remembered units survive the switch.
    g().settings.default_units = {3, 3, 1, 1, 1};
    MDIfrm w;
    auto* child = new FakeChild;
    w.attach(ChildKind::selection, child, child);
    // The U.S. item's check state is taken from g().imperial when the window is built.
    QCOMPARE(w.us_action()->isChecked(), imperial_before);
    (us_item ? w.us_action() : w.metric_action())->trigger();
    QCOMPARE(g().imperial, imperial_after);
    QCOMPARE(w.us_action()->isChecked(), imperial_after);
    QCOMPARE(w.metric_action()->isChecked(), !imperial_after);
    // The attached child is told to reinitialise its units first, then to change them, in that
    // order.
    QCOMPARE(child->log, (QStringList{"ini_units", "change_units"}));
    // The switch writes tal_def.ini. The little-endian 16-bit field at byte 804 holds the system
    // (1 imperial, 0 metric), and the field at 806 still holds 3 as set in default_units.
    const QByteArray file = dir.read(QStringLiteral("tal_def.ini"));
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 804), qint16(imperial_after ? 1 : 0));
    QCOMPARE(qFromLittleEndian<qint16>(file.constData() + 806), qint16(3));  // remembered units unchanged
}

void WindowTest::deutsch_to_english_leaves_no_german_text()
{
    WorkDir dir;
    // init loaded English; German (1) is loaded here so the window is built with German captions.
    load_builtin(1);
    const QStringList german = table_texts();
    g().settings.language = 1;
    MDIfrm w;
    auto* child = new FakeChild;
    w.attach(ChildKind::order, child, child);
    QCOMPARE(menu_texts(w), german);

    // The first argument is the new language and the second the one being left, as the calls (1,
    // 2) and (5, 2) elsewhere also show.
    w.apply_language(2, 1);
    const QStringList shown = menu_texts(w);
    QCOMPARE(shown, table_texts());
    // "&Info" is exempt because it is the same caption in both languages.
    for (const QString& text : shown) QVERIFY2(!german.contains(text) || text == QStringLiteral("&Info"), qPrintable(text));
    // A language change calls inizializza_testi once on each attached child and no unit hooks.
    QCOMPARE(child->log, QStringList{"texts"});
    // The first 16-bit field of tal_def.ini stores the language code, rewritten to 2 by the
    // switch.
    QCOMPARE(qFromLittleEndian<qint16>(dir.read(QStringLiteral("tal_def.ini")).constData()), qint16(2));
    // A dialog opened afterwards takes the new texts.
    frmUserData user(g().settings);
    // The dialog reads its title from the label table at construction, so it picks up the English
    // texts.
    QCOMPARE(user.windowTitle(), QStringLiteral("User Data"));

    w.apply_language(1, 2);
    // Switching back restores every German caption, so no English text lingers.
    QCOMPARE(menu_texts(w), german);
}

void WindowTest::about_title_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    // The French menu label carries no "&", so the title is the label itself. The row also checks
    // that the accented first letter survives the conversion.
    QTest::newRow("Français: no character lost") << 4 << QString::fromUtf8("à propos de");
    QTest::newRow("English") << 2 << QStringLiteral("about Soral");
}

void WindowTest::about_title()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    // load_builtin changes the global tables; init reloads English before the next row.
    load_builtin(language);
    frmAbout about;
    QCOMPARE(about.windowTitle(), title);
    // without_mnemonic drops a single "&" marker and turns "&&" into one literal "&".
    QCOMPARE(without_mnemonic(QStringLiteral("Save && &Exit")), QStringLiteral("Save & Exit"));
}

void WindowTest::about_shows_archive_versions()
{
    // The fake is registered through the bridge, so the About box reads its version text from
    // fake_version.
    EngineApi api;
    api.arc_version = fake_version;
    bridge().set_api(api);
    frmAbout about;
    about.show();
    // In sight without a click, every line whole.
    QVERIFY(about.versions()->isVisible());
    // CR LF from the engine buffer is shown as a single line break.
    QCOMPARE(about.versions()->toPlainText(), QStringLiteral("AAA-B1  2026/01\nBBB-B2  2025/11"));
    // No horizontal scroll bar means each version line fits whole in the box.
    QVERIFY(!about.versions()->horizontalScrollBar()->isVisible());
    about.accept();
    // Accepting clears the text and hides the box.
    QVERIFY(about.versions()->toPlainText().isEmpty());
    QVERIFY(!about.versions()->isVisible());
}

void WindowTest::language_dialog()
{
    // The first argument picks the option checked at opening (0 checks none). The second enables
    // option 6, which stays disabled when it is false.
    frmLanguage none(0, false);
    QVERIFY(!none.option(6)->isEnabled());
    for (int i = 1; i <= 6; ++i) QVERIFY(!none.option(i)->isChecked());
    // The option captions are indented by three blanks before the language name.
    QCOMPARE(none.option(4)->text(), QString::fromUtf8("   Français"));
    none.reject();  // closed without a choice
    // Rejecting with no option chosen makes language() fall back to 2.
    QCOMPARE(none.language(), 2);

    frmLanguage custom(6, true);
    QVERIFY(custom.option(6)->isEnabled());
    QVERIFY(custom.option(6)->isChecked());
    custom.option(3)->click();
    // Clicking an option sets language() at once, before the dialog is closed.
    QCOMPARE(custom.language(), 3);
}

// Each ask_* call opens a modal dialog and blocks in its own event loop. A zero-delay timer armed
// just before the call runs inside that loop once the dialog is active, inspects it and closes it
// so the call returns; arming it after the call would never reach the dialog.
void WindowTest::first_run_dialogs_run_modal()
{
    QtMessages ui;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failing QVERIFY returns only from the lambda; the failure is still recorded for the
        // test.
        QVERIFY(d);
        title = d->windowTitle();
        d->reject();
    });
    // Rejecting the language dialog opened with (0, false) yields 2.
    QCOMPARE(ui.ask_language(0, false), 2);  // closed without a choice: English
    QCOMPARE(title, QStringLiteral("Language Selection"));

    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<frmUnitsData*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // The units dialog opens on metric (0); choosing imperial and accepting makes
        // ask_default_units return 1.
        QCOMPARE(d->measure_system(), 0);  // metric chosen at opening
        d->imperial_option()->click();
        d->accept();
    });
    QCOMPARE(ui.ask_default_units(), 1);

    UserSettings s;
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<frmUserData*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // Blanks typed around the text are trimmed when ask_user_data stores the field.
        qobject_cast<QLineEdit*>(d->field(0))->setText(QStringLiteral(" ACME "));
        d->accept();
    });
    ui.ask_user_data(s);
    QCOMPARE(s.user_data[0], QStringLiteral("ACME"));
}

void WindowTest::user_data_dialog()
{
    UserSettings s;
    // Values read from the file come padded to 80 characters.
    s.user_data[0] = QStringLiteral("ACME").leftJustified(80);  // as read from the file
    frmUserData dialog(s);
    auto* company = qobject_cast<QLineEdit*>(dialog.field(0));
    QVERIFY(company);
    // The dialog shows the padded value with its trailing blanks removed.
    QCOMPARE(company->text(), QStringLiteral("ACME"));
    // These are the maximum lengths by field index. Field 2 is a QPlainTextEdit, so qobject_cast
    // gives null there and its entry is not checked in this loop; its cap is tested below.
    const int lengths[10] = {30, 30, 80, 40, 40, 30, 10, 20, 20, 50};
    for (int i = 0; i < 10; ++i) {
        if (auto* line = qobject_cast<QLineEdit*>(dialog.field(i))) QCOMPARE(line->maxLength(), lengths[i]);
    }
    auto* address = qobject_cast<QPlainTextEdit*>(dialog.field(2));
    QVERIFY(address);
    address->setPlainText(QStringLiteral("Via Roma 1\nPiano 2"));
    dialog.store(s);
    // store turns each LF into CR LF, and a dialog built from the stored value turns it back.
    QCOMPARE(s.user_data[2], QStringLiteral("Via Roma 1\r\nPiano 2"));  // Windows line end in the file
    frmUserData again(s);
    QCOMPARE(qobject_cast<QPlainTextEdit*>(again.field(2))->toPlainText(), QStringLiteral("Via Roma 1\nPiano 2"));
    address->setPlainText(QString(100, QLatin1Char('x')));
    // The address editor cuts pasted text to 80 characters, here 100 down to 80.
    QCOMPARE(address->toPlainText().size(), 80);
    qobject_cast<QLineEdit*>(dialog.field(6))->setText(QStringLiteral("  25030 "));
    dialog.store(s);
    // store trims blanks around line edit text, and field 0 stays trimmed from loading.
    QCOMPARE(s.user_data[6], QStringLiteral("25030"));
    QCOMPARE(s.user_data[0], QStringLiteral("ACME"));
}

void WindowTest::browser_start_page_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    // Each row gives the language and a heading found only in the start page expected for it.
    QTest::newRow("English") << 2 << "English pages";
    QTest::newRow("Italiano") << 5 << "Pagine italiane";
}

void WindowTest::browser_start_page()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    WorkDir dir(QStringLiteral("Talvero_it"));
    // The page folder is written as INFO here and as Info in the next test, and the start page as
    // Index.html or index.html, so the browser must find its start page with either spelling.
    dir.write_data(QStringLiteral("INFO/Index.html"), "<html><body><h1>English pages</h1><a href=\"two.html\">next</a></body></html>");
    dir.write_data(QStringLiteral("INFO/two.html"), "<html><body><h1>Second page</h1></body></html>");
    dir.write_data(QStringLiteral("INFO/welit.htm"), "<html><body><h1>Pagine italiane</h1></body></html>");
    // The language set before construction decides which start page the browser opens.
    g().settings.language = static_cast<qint16>(language);
    frmBrowser browser;
    // The window title stays "INFO" whatever the language.
    QCOMPARE(browser.windowTitle(), QStringLiteral("INFO"));
    QVERIFY(browser.view()->toPlainText().contains(expected));
    // Only the English row tests navigation; the Italian row checks the start page alone.
    if (language != 2) return;
    browser.view()->setSource(QUrl(QStringLiteral("two.html")));
    QVERIFY(browser.view()->toPlainText().contains(QStringLiteral("Second page")));
    // Following a link enables Back.
    QVERIFY(browser.action(QStringLiteral("Back"))->isEnabled());
    browser.action(QStringLiteral("Back"))->trigger();
    QVERIFY(browser.view()->toPlainText().contains(expected));
    browser.action(QStringLiteral("Forward"))->trigger();
    // Home returns to the start page from any point in the history.
    browser.action(QStringLiteral("Home"))->trigger();
    QVERIFY(browser.view()->toPlainText().contains(expected));
}

void WindowTest::browser_follows_the_language()
{
    WorkDir dir(QStringLiteral("Talvero_it"));
    dir.write_data(QStringLiteral("Info/index.html"), "<html><body><h1>English pages</h1></body></html>");
    dir.write_data(QStringLiteral("Info/welit.htm"), "<html><body><h1>Pagine italiane</h1></body></html>");
    g().settings.language = 2;
    MDIfrm main;
    // The main window builds the info sub-window at construction, before Info is ever triggered.
    auto* browser = static_cast<frmBrowser*>(main.sub_window(ChildKind::info)->widget());
    QCOMPARE(browser->action(QStringLiteral("Back"))->text(), QStringLiteral("Back"));
    // The change relabels the browser actions; "Home" is the same in Italian.
    main.apply_language(5, 2);
    QCOMPARE(browser->action(QStringLiteral("Back"))->text(), QStringLiteral("Indietro"));
    QCOMPARE(browser->action(QStringLiteral("Home"))->text(), QStringLiteral("Home"));
    // The start page shown was the English one: the Italian one replaces it.
    QVERIFY(browser->view()->toPlainText().contains(QStringLiteral("Pagine italiane")));
    // Moving on to German relabels the actions again.
    main.apply_language(1, 5);
    QCOMPARE(browser->action(QStringLiteral("Refresh"))->text(), QStringLiteral("Aktualisieren"));
    // apply_language changed the global label tables, so English is loaded again here.
    load_builtin(2);
}

void WindowTest::printer_setup_uses_the_program_printer()
{
    // The choice made in File > Printer Setup lands in the one printer
    // every report prints on.
    const auto dialog = MDIfrm::printer_setup_dialog(nullptr);
    // The dialog edits program_printer() itself, so whatever is chosen there applies to every
    // report.
    QCOMPARE(dialog->printer(), &program_printer());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Printer Setup"));
    // No page range can be chosen in the setup dialog.
    QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    // The OK button is given the caption "OK".
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
}

void WindowTest::screenshot()
{
    // The main window with the information browser open must draw
    // something: menus, the client area and the page.
    WorkDir dir;
    dir.write_data(QStringLiteral("Info/index.html"), "<html><body><h1>TALVERO</h1><p>Fan selection</p></body></html>");
    MDIfrm w;
    w.resize(900, 640);
    w.show();
    // Grabbing before the window is exposed could capture an unpainted surface, which would make
    // the comparison below meaningless.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage empty = w.grab().toImage();
    w.info_action()->trigger();
    const QImage with_page = w.grab().toImage();
    // The two grabs must differ, which shows the info page drew something.
    QVERIFY(empty != with_page);
    // When SORAL_SCREENSHOT is set, its value is used as a path prefix and both images are saved
    // under it.
    const QString out = qEnvironmentVariable("SORAL_SCREENSHOT");
    if (!out.isEmpty()) {
        empty.save(out + QStringLiteral("-empty.png"));
        with_page.save(out + QStringLiteral("-info.png"));
    }
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated moc file is included
// here. QTEST_MAIN supplies main, which creates the application and runs the slots.
QTEST_MAIN(WindowTest)
#include "shell_window_test.moc"
