// The basket window driven as a user drives it: adding a model, choosing
// accessories, picking fans, the special mark and in-cell editing. The
// model and accessories stand in for what the explorer hands over.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/basket.hpp"
#include "core/job.hpp"
#include "core/offer_logic.hpp"
#include "offer/frm_conferma.hpp"
#include "offer/grid_edit.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

using namespace soral;
using namespace soral::offer;

namespace {

// Captures what the window tells the user instead of showing dialogs. Construction installs the
// sink through set_messages and destruction installs nullptr, so the sink must live through every
// window call whose messages a test checks. If two sinks were alive at once, none would be
// installed after the first one is destroyed. Each message is stored as "title|text", e.g.
// "WARNING!|This fan has been already selected", and every question is answered false.
class RecordingSink : public MessageSink {
public:
    // Messages in the order they arrived; tests compare the whole list, so one extra message fails
    // them.
    QStringList said;
    RecordingSink() { set_messages(this); }
    ~RecordingSink() override { set_messages(nullptr); }
    void message(const QString& title, const QString& text) override { said << title + QLatin1Char('|') + text; }
    bool ask(const QString&, const QString&) override { return false; }
};

// Builds the pick the explorer would hand over. The entry is the name, then ",C", then the name
// without blanks: "CBK 400 R" gives "CBK 400 R,CCBK400R". Accessory k becomes {"Acc k", "Ak",
// "k"}, so with the default of 2 the offered rows are Acc 1 and Acc 2, and row r carries the
// number r + 1.
ExplorerPick model(const QString& name, int accessories = 2)
{
    ExplorerPick p;
    p.model_name = name;
    p.entry = name + QStringLiteral(",C") + QString(name).remove(QLatin1Char(' '));
    for (int k = 1; k <= accessories; ++k)
        p.accessories.push_back({QStringLiteral("Acc %1").arg(k), QStringLiteral("A%1").arg(k), QString::number(k)});
    return p;
}

// Returns an empty string for a cell with no item, so blank rows and unfilled cells compare equal
// to QString() whether or not an item exists.
QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Clears first so the selection holds exactly the listed top-level rows of the offered list, not
// rows left over from an earlier call.
void select_offered(frmConferma& w, std::initializer_list<int> rows)
{
    w.offered_list()->clearSelection();
    for (int r : rows) w.offered_list()->topLevelItem(r)->setSelected(true);
}

}  // namespace

class BasketTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. The basket is global and outlives each
    // window, so it is emptied here. The decimal separator is fixed to a point so quantities such
    // as "2.5" read as written.
    void init()
    {
        load_builtin(2);
        g().separators.decimal = QLatin1Char('.');
        basket() = Basket{};
    }

    void same_model_twice_is_refused_with_one_message()
    {
        RecordingSink sink;
        frmConferma w(false, model(QStringLiteral("CBK 400 R")));
        // The first line is added and its quantity editor committed before the same model is
        // offered again; the grid's quantity cell then shows the default "1".
        w.add_fan();
        w.fan_editor()->write_back();
        w.add_fan();
        QCOMPARE(sink.said, QStringList{QStringLiteral("WARNING!|This fan has been already selected")});
        QCOMPARE(basket().fans.size(), std::size_t(1));
        QCOMPARE(w.fan_grid()->rowCount(), 1);
        QCOMPARE(cell(w.fan_grid(), 0, 0), QStringLiteral("CBK 400 R"));
        QCOMPARE(cell(w.fan_grid(), 0, 1), QStringLiteral("1"));
    }

    // A fan from the fan detail or belt window brings its duty: one basket
    // line per duty (the same duty again updates its line, a catalogue line
    // of the model takes the job), and the offer request's rows carry it.
    void a_fan_with_a_duty_keeps_it_into_the_offer_request()
    {
        RecordingSink sink;
        // Builds a duty for the same fan. The flow goes to both the first input value and the
        // operating point, the second input is fixed at 500, and only speed varies. So 10000/860
        // and 10000/870 are the same duty with a moved point, while flow 8000 starts a new duty.
        const auto job_at = [](double flow, double speed) {
            FanJob job;
            job.fan = QStringLiteral("CBK 400 R");
            job.input.value[0] = flow;
            job.input.value[1] = 500;
            job.point.flow = flow;
            job.point.speed = speed;
            return job;
        };
        // A catalogue line without a job comes first, so the next window must attach its duty to
        // that line rather than add another one.
        frmConferma catalogue(false, model(QStringLiteral("CBK 400 R")));
        catalogue.add_fan();
        catalogue.fan_editor()->write_back();
        QVERIFY(!basket().fans[0].job);

        ExplorerPick pick = model(QStringLiteral("CBK 400 R"));
        pick.job = job_at(10000, 860);
        frmConferma detail(false, pick);
        detail.add_fan();  // the catalogue line takes the duty
        QCOMPARE(basket().fans.size(), std::size_t(1));
        QVERIFY(basket().fans[0].job);
        pick.job = job_at(10000, 870);  // same duty, the point moved: the line follows
        frmConferma again(false, pick);
        again.add_fan();
        QCOMPARE(basket().fans.size(), std::size_t(1));
        QCOMPARE(basket().fans[0].job->point.speed, 870.0);
        pick.job = job_at(8000, 700);  // another duty: a line of its own
        frmConferma other(false, pick);
        other.add_fan();
        QCOMPARE(basket().fans.size(), std::size_t(2));
        QVERIFY(sink.said.isEmpty());

        // Neither line carries the special mark, so both go to the standard rows. Counting rows
        // with a job shows each line kept its own duty, and the first row's job text must still
        // show the flow 10000.
        const OfferRows rows = offer_rows(basket());
        int with_job = 0;
        for (const OfferRow& r : rows.standard) with_job += r.job ? 1 : 0;
        QCOMPARE(with_job, 2);
        QVERIFY(job_lines(*rows.standard[0].job).join(QLatin1Char(' ')).contains(QStringLiteral("10000")));
    }

    // Expected is the fan quantity times the accessory's number: "3" × 2 = "6" and "2.5" × 2 =
    // "5". An empty fan quantity counts as 0, giving "0".
    void accessory_quantity_is_number_times_fan_quantity_data()
    {
        QTest::addColumn<QString>("fan_quantity");
        QTest::addColumn<int>("accessory");  // offered row; its number is row + 1
        QTest::addColumn<QString>("expected");
        QTest::newRow("3 x 2") << "3" << 1 << "6";
        QTest::newRow("1 x 1") << "1" << 0 << "1";
        QTest::newRow("2.5 x 2") << "2.5" << 1 << "5";
        QTest::newRow("empty x 2") << "" << 1 << "0";
    }
    void accessory_quantity_is_number_times_fan_quantity()
    {
        QFETCH(QString, fan_quantity);
        QFETCH(int, accessory);
        QFETCH(QString, expected);
        frmConferma w(false, model(QStringLiteral("CBK 400 R")));
        w.add_fan();
        // The text goes into the editor box, and write_back copies it unchanged into the basket,
        // an empty string included, before accessories are added.
        w.fan_editor()->box()->setText(fan_quantity);
        w.fan_editor()->write_back();
        QCOMPARE(basket().fans[0].quantity, fan_quantity);
        select_offered(w, {accessory});
        w.add_accessories();
        w.accessory_editor()->write_back();
        QCOMPARE(cell(w.accessory_grid(), 0, 1), expected);
        QCOMPARE(basket().fans[0].chosen.at(0).quantity, expected);
        // The chosen line keeps the offered triple joined with commas; row 1, for example, gives
        // "Acc 2,A2,2".
        QCOMPARE(basket().fans[0].chosen.at(0).text, QStringLiteral("Acc %1,A%1,%1").arg(accessory + 1));
    }

    // A long accessory name shows whole in the chosen grid, and that grid
    // is shown whole in the window: nothing scrolls it sideways.
    void long_accessory_names_show_whole()
    {
        // One generated accessory plus a second, long-named one, so row 1 of the chosen grid holds
        // the long name.
        ExplorerPick pick = model(QStringLiteral("CBK 355 H"), 1);
        pick.accessories.push_back({QStringLiteral("Flexible outlet connection for size 355"), QStringLiteral("A2"),
                                    QStringLiteral("1")});
        frmConferma w(false, pick);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.add_fan();
        select_offered(w, {0, 1});
        w.add_accessories();
        // Lets the queued layout run, so column widths and viewport width are final before they
        // are measured.
        QCoreApplication::processEvents();
        QTableWidget* grid = w.accessory_grid();
        const QString name = cell(grid, 1, 0);
        QCOMPARE(name, QStringLiteral("Flexible outlet connection for size 355"));
        QVERIFY2(grid->columnWidth(0) >= grid->fontMetrics().horizontalAdvance(name),
                 qPrintable(QString::number(grid->columnWidth(0))));
        // The sum of all column widths must fit the viewport; a scroll bar maximum of 0 confirms
        // there is nothing to scroll.
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c) columns += grid->columnWidth(c);
        QVERIFY2(grid->viewport()->width() >= columns, qPrintable(QString::number(grid->viewport()->width())));
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    }

    void two_accessories_of_which_one_is_chosen_add_the_other_after_one_message()
    {
        RecordingSink sink;
        frmConferma w(false, model(QStringLiteral("CBK 400 R"), 3));
        w.add_fan();
        // Accessory row 1 is chosen alone first; choosing rows 0 and 1 next repeats it.
        select_offered(w, {1});
        w.add_accessories();
        select_offered(w, {0, 1});
        w.add_accessories();
        // The repeat yields a single warning. The new accessory is still appended after the
        // existing one, and the current row moves to that last added row.
        QCOMPARE(sink.said, QStringList{QStringLiteral("WARNING!|This accessory has been already selected")});
        const auto& chosen = basket().fans[0].chosen;
        QCOMPARE(chosen.size(), std::size_t(2));
        QCOMPARE(chosen[0].text, QStringLiteral("Acc 2,A2,2"));
        QCOMPARE(chosen[1].text, QStringLiteral("Acc 1,A1,1"));
        QCOMPARE(w.accessory_grid()->rowCount(), 2);
        QCOMPARE(w.accessory_grid()->currentRow(), 1);
    }

    void removing_the_only_fan_leaves_one_empty_row_and_no_accessories()
    {
        frmConferma w(false, model(QStringLiteral("CBK 400 R")));
        w.add_fan();
        select_offered(w, {0, 1});
        w.add_accessories();
        // The fan's row is made current so remove_fan knows which line to drop.
        w.fan_grid()->setCurrentCell(0, 1);
        w.remove_fan();
        QVERIFY(basket().fans.empty());
        // The grids are left with one blank row rather than none. With no fan, the accessory grid
        // and its add button are disabled.
        QCOMPARE(w.fan_grid()->rowCount(), 1);
        QCOMPARE(cell(w.fan_grid(), 0, 0), QString());
        QCOMPARE(w.accessory_grid()->rowCount(), 1);
        QCOMPARE(cell(w.accessory_grid(), 0, 0), QString());
        QVERIFY(!w.accessory_grid()->isEnabled());
        QVERIFY(!w.add_accessory_button()->isEnabled());
        // The explorer's list is offered again.
        QCOMPARE(w.offered_list()->topLevelItemCount(), 2);
        w.remove_fan();  // nothing left: nothing happens
        QCOMPARE(w.fan_grid()->rowCount(), 1);
    }

    void removing_a_middle_fan_moves_the_later_ones_up_with_their_accessories()
    {
        // Each window adds one fan with its first accessory and is destroyed at the end of its
        // loop pass. The fans remain because the basket is global, giving three lines in order.
        for (const char* name : {"CBK 400 R", "CBK 450 R", "CBK 500 R"}) {
            frmConferma w(false, model(QString::fromLatin1(name)));
            w.add_fan();
            select_offered(w, {0});
            w.add_accessories();
            w.done_pressed();
        }
        // A distinct quantity on the last fan's accessory shows, after the removal, that
        // accessories move with their fan and not by row.
        basket().fans[2].chosen[0].quantity = QStringLiteral("7");
        // Edit mode with an empty pick works only on what the basket already holds.
        frmConferma w(true, {});
        w.fan_grid()->setCurrentCell(1, 0);
        w.remove_fan();
        QCOMPARE(basket().fans.size(), std::size_t(2));
        QCOMPARE(entry_name(basket().fans[1].entry), QStringLiteral("CBK 500 R"));
        QCOMPARE(basket().fans[1].chosen[0].quantity, QStringLiteral("7"));
        // The first fan is current and highlighted.
        QCOMPARE(w.session().current(), 0);
        QCOMPARE(w.current_model_label()->text(), QStringLiteral("CBK 400 R"));
        QCOMPARE(w.fan_grid()->item(0, 0)->background().color(), QColor(Qt::blue));
    }

    void edit_mode_adds_nothing_and_offers_each_fans_own_accessories()
    {
        {
            // Two fans with 1 and 3 accessories are put in the basket from separate windows, so
            // the edit window can show that each fan offers its own list.
            frmConferma w(false, model(QStringLiteral("CBK 400 R"), 1));
            w.add_fan();
        }
        {
            frmConferma w(false, model(QStringLiteral("AXV 630 S"), 3));
            w.add_fan();
        }
        // In edit mode the pick's five accessories are ignored. Adding is disabled, add_fan adds
        // nothing, and the offered list stays empty and disabled until a fan is picked.
        frmConferma w(true, model(QStringLiteral("KJR 800 T"), 5));
        QVERIFY(!w.add_fan_button()->isEnabled());
        QCOMPARE(w.model_label()->text(), QStringLiteral(" "));
        QCOMPARE(w.offered_list()->topLevelItemCount(), 0);
        QVERIFY(!w.offered_list()->isEnabled());
        w.add_fan();
        QCOMPARE(basket().fans.size(), std::size_t(2));
        // Picking a fan in column 0: white on blue, its own accessories.
        w.fan_grid()->setCurrentCell(1, 0);
        QCOMPARE(w.offered_list()->topLevelItemCount(), 3);
        QCOMPARE(w.offered_list()->topLevelItem(2)->text(1), QStringLiteral("3"));
        QCOMPARE(w.current_model_label()->text(), QStringLiteral("AXV 630 S"));
        QVERIFY(w.offered_list()->isEnabled());
        QCOMPARE(w.fan_grid()->item(1, 0)->foreground().color(), QColor(Qt::white));
        // Moving back to row 0 offers its single accessory and resets row 1's background to white.
        w.fan_grid()->setCurrentCell(0, 0);
        QCOMPARE(w.offered_list()->topLevelItemCount(), 1);
        QCOMPARE(w.fan_grid()->item(1, 0)->background().color(), QColor(Qt::white));
    }

    void special_mark_toggles_by_click_and_enter()
    {
        // Shown so the grid has item geometry for the mouse click.
        frmConferma w(false, model(QStringLiteral("CBK 400 R")));
        w.show();
        w.add_fan();
        w.fan_editor()->write_back();
        QTableWidget* grid = w.fan_grid();
        // A click in column 2 sets the mark to "S" in both the basket and the grid. Return on the
        // same cell then clears it, so both inputs toggle rather than set.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 2)).center());
        QCOMPARE(basket().fans[0].special, QStringLiteral("S"));
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("S"));
        grid->setCurrentCell(0, 2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(basket().fans[0].special, QString());
        QCOMPARE(cell(grid, 0, 2), QString());
    }

    // Each row types into the quantity cell of the first of two fans, which starts at "1". "4x2"
    // keeps "42" because the letter is refused, and Escape restores "1". Down commits and moves to
    // row 1; Up on row 0 commits but stays.
    void in_cell_editing_keys_data()
    {
        QTest::addColumn<QString>("typed");   // keys typed on the grid, then in the box
        QTest::addColumn<int>("last_key");    // the key that ends the editing
        QTest::addColumn<QString>("cell");    // the quantity cell afterwards
        QTest::addColumn<int>("row");         // the grid's current row afterwards
        QTest::newRow("printable key starts the text, Enter keeps it") << "42" << int(Qt::Key_Return) << "42" << 0;
        QTest::newRow("Escape keeps the old value") << "42" << int(Qt::Key_Escape) << "1" << 0;
        QTest::newRow("letters are refused") << "4x2" << int(Qt::Key_Return) << "42" << 0;
        QTest::newRow("Down writes back and moves down") << "5" << int(Qt::Key_Down) << "5" << 1;
        QTest::newRow("Up on the first row stays") << "5" << int(Qt::Key_Up) << "5" << 0;
    }
    void in_cell_editing_keys()
    {
        QFETCH(QString, typed);
        QFETCH(int, last_key);
        QFETCH(QString, cell);
        QFETCH(int, row);
        // Two fans are needed so Down has a row to move to.
        for (const char* name : {"CBK 400 R", "CBK 450 R"}) {
            frmConferma w(false, model(QString::fromLatin1(name)));
            w.add_fan();
            w.done_pressed();
        }
        frmConferma w(true, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget* grid = w.fan_grid();
        // Column 1 is the quantity cell.
        grid->setCurrentCell(0, 1);
        grid->setFocus();
        // Only the first character is typed on the grid; it must open the editor over the cell
        // with that character as its text.
        QTest::keyClick(grid, typed.at(0).toLatin1());
        QLineEdit* box = w.fan_editor()->box();
        QVERIFY(box->isVisible());
        // The editor box must sit exactly on the cell's rectangle.
        QCOMPARE(box->geometry(), grid->visualItemRect(grid->item(0, 1)));
        for (int k = 1; k < typed.size(); ++k) QTest::keyClick(box, typed.at(k).toLatin1());
        QTest::keyClick(box, Qt::Key(last_key));
        QVERIFY(!box->isVisible());
        // The fetched cell shadows the helper of the same name, so the helper is reached through
        // the global scope.
        QCOMPARE(::cell(grid, 0, 1), cell);
        QCOMPARE(basket().fans[0].quantity, cell);
        QCOMPARE(grid->currentRow(), row);
    }

    void a_control_key_starts_with_the_cell_text_selected_and_focus_loss_writes_back()
    {
        frmConferma w(false, model(QStringLiteral("CBK 400 R")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.add_fan();  // starts editing the new quantity with its text selected
        QLineEdit* box = w.fan_editor()->box();
        QVERIFY(box->isVisible());
        QCOMPARE(box->selectedText(), QStringLiteral("1"));
        // Typing replaces the selected "1". Moving focus away closes the editor and writes "3"
        // back without Enter.
        QTest::keyClick(box, '3');
        w.done_button()->setFocus();
        QVERIFY(!box->isVisible());
        QCOMPARE(basket().fans[0].quantity, QStringLiteral("3"));
    }

    void a_51st_fan_and_an_11th_accessory_are_refused_with_a_message()
    {
        RecordingSink sink;
        // The basket is filled to kMaxFans directly with distinct entries, so the refusal comes
        // from the count and not from a duplicate model.
        for (int k = 0; k < kMaxFans; ++k) {
            BasketFan f;
            f.entry = QStringLiteral("F %1,C%1").arg(k);
            basket().fans.push_back(f);
        }
        {
            frmConferma w(false, model(QStringLiteral("CBK 400 R")));
            w.add_fan();
            QCOMPARE(basket().fans.size(), std::size_t(kMaxFans));
            QCOMPARE(sink.said.size(), 1);
            QVERIFY(sink.said[0].contains(QStringLiteral("50 fans")));
        }
        basket().fans.clear();
        sink.said.clear();
        // Twelve accessories are offered, but only kMaxAccessories of them are listed and stored
        // with the fan, and one message reports the cut.
        frmConferma w(false, model(QStringLiteral("CBK 400 R"), 12));
        QCOMPARE(w.offered_list()->topLevelItemCount(), kMaxAccessories);
        w.add_fan();
        QCOMPARE(basket().fans[0].offered.size(), kMaxAccessories);
        QCOMPARE(sink.said.size(), 1);
        QVERIFY(sink.said[0].contains(QStringLiteral("first 10")));
    }
};

QTEST_MAIN(BasketTest)
#include "basket_test.moc"
