// The offer request window: the product grids filled from the basket, the
// office and sender boxes, notes per special row and in-cell editing.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "core/basket.hpp"
#include "offer/frm_ordine.hpp"
#include "offer/grid_edit.hpp"
#include "core/global.hpp"
#include "core/settings.hpp"
#include "core/testi.hpp"

using namespace soral;
using namespace soral::offer;

namespace {

// Text of a cell, or an empty string where no item exists, so blank rows compare as "".
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Every column's text in one row, with missing items as "", so a whole row can be compared at
// once.
QStringList row_of(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c) texts << cell(grid, row, c);
    return texts;
}

// Builds a basket line. The entry is "description,code"; the grids show the part before the comma
// as the description and the part after it as the code.
BasketFan fan(const QString& entry, const QString& quantity, const QString& special,
              std::vector<ChosenAccessory> chosen = {})
{
    BasketFan f;
    f.entry = entry;
    f.quantity = quantity;
    f.special = special;
    f.chosen = std::move(chosen);
    return f;
}

}  // namespace

class OfferTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Runs before each test. Globals are reset, and the start directory points at this object's
    // temporary directory, so settings are read and written there. The basket and special notes
    // are emptied, and the settings file is removed so no test sees one left by another.
    void init()
    {
        g() = Global{};
        g().start_dir = dir_.path();
        load_builtin(2);
        basket() = Basket{};
        special_notes() = {};
        QFile::remove(settings_path(dir_.path()));
    }

    void basket_lines_go_to_the_grid_their_mark_and_quantity_say()
    {
        // Four fans cover each path. Quantity 0 without a mark hides the fan but not its
        // accessories, and an accessory of quantity 0 is dropped. An "S" mark sends a fan or an
        // accessory to the special grid. A fractional quantity is kept as typed, and an empty
        // quantity lists nothing.
        basket().fans = {
            fan(QStringLiteral("CBK 400 R,CBK400R"), QStringLiteral("0"), {},
                {{QStringLiteral("Flange,FL400,2"), QStringLiteral("2"), {}},
                 {QStringLiteral("Damper,DP400,1"), QStringLiteral("0"), {}},
                 {QStringLiteral("Guard,GD400,1"), QStringLiteral("1"), QStringLiteral("S")}}),
            fan(QStringLiteral("AXV 630 S,AXV630S"), QStringLiteral("2"), QStringLiteral("S")),
            fan(QStringLiteral("KJR 800 T,KJR800T"), QStringLiteral("1.6"), {}),
            fan(QStringLiteral("CFW 250 S,CFW250S"), QString(), {}),
        };
        frmOrdine w;
        w.load_data();
        QTableWidget* standard = w.standard_grid();
        QTableWidget* special = w.special_grid();
        // Quantity 0 without mark: the fan nowhere, its accessory of 2 listed.
        QCOMPARE(standard->rowCount(), 3);
        // Standard columns are code, description, quantity and date; each grid ends with one blank
        // row.
        QCOMPARE(row_of(standard, 0), (QStringList{"FL400", "Flange", "2", ""}));
        QCOMPARE(row_of(standard, 1), (QStringList{"KJR800T", "KJR 800 T", "1.6", ""}));
        QCOMPARE(row_of(standard, 2), (QStringList{"", "", "", ""}));
        // "S" fan of quantity 2: Actual Quantity 2, Annual Quantity and Date empty.
        QCOMPARE(special->rowCount(), 3);
        QCOMPARE(row_of(special, 0), (QStringList{"GD400", "Guard", "1", "", ""}));
        QCOMPARE(row_of(special, 1), (QStringList{"AXV630S", "AXV 630 S", "2", "", ""}));
        // Load data again: the grids reflect the basket, not added to.
        basket().fans.resize(1);
        w.load_data();
        // Only the first fan remains: Flange in the standard grid and Guard in the special grid,
        // each followed by the blank row.
        QCOMPARE(standard->rowCount(), 2);
        QCOMPARE(special->rowCount(), 2);
    }

    void choosing_an_office_rewrites_the_settings_file_at_once()
    {
        frmOrdine w;
        const QString path = settings_path(dir_.path());
        QVERIFY(!QFile::exists(path));  // showing the stored office at load changes nothing
        w.office_list()->setCurrentIndex(5);
        // Only the user's activation writes the file; setting the index alone does not, so the
        // test emits activated by hand.
        emit w.office_list()->activated(5);
        QVERIFY(QFile::exists(path));
        const SettingsRead read = read_settings_file(path);
        QVERIFY(read.ok);
        QCOMPARE(read.settings.office_index, qint16(5));
        // The receiver box shows the chosen office's name and address on two lines.
        QCOMPARE(w.receiver_box()->toPlainText(), offices()[5].name + QLatin1Char('\n') + offices()[5].address);
    }

    void modify_sender_shows_the_new_company_first()
    {
        g().settings.user_data = {QStringLiteral("Old Co"), QStringLiteral("Anna"), QStringLiteral("Via Roma 1"),
                                  QStringLiteral("Milano"), QStringLiteral("MI"), QStringLiteral("Italy"),
                                  QStringLiteral("20100"), QStringLiteral("02 1234"), QStringLiteral("02 5678"),
                                  QStringLiteral("anna@old.it")};
        frmOrdine w;
        // The sender text joins the user data fields in this order: company; country, postcode,
        // city and province; address; phone and fax; e-mail. Each line ends in a newline.
        QCOMPARE(w.sender_box()->toPlainText(),
                 QStringLiteral("Old Co\nItaly - 20100 Milano (MI) \nVia Roma 1\nTel. 02 1234 - Fax 02 5678\n"
                                "E-mail: anna@old.it\n"));
        // The second of the three hooks stands in for the sender dialog: it edits the settings and
        // returns true, as if the user confirmed.
        w.set_hooks({{}, [](UserSettings& s, QWidget*) {
                         s.user_data[0] = QStringLiteral("New Co");
                         return true;
                     },
                     {}});
        w.modify_sender();
        QCOMPARE(w.sender_box()->toPlainText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("New Co"));
        // The new company is also saved in the settings file; the stored field is compared after
        // trimming.
        QCOMPARE(read_settings_file(settings_path(dir_.path())).settings.user_data[0].trimmed(),
                 QStringLiteral("New Co"));
    }

    void modify_edits_the_basket_then_fills_the_grids_again()
    {
        frmOrdine w;
        bool opened = false;
        // The first hook stands in for the basket window. modify calls it, then refills the grids
        // from the basket it changed.
        w.set_hooks({[&](QWidget*) {
                         opened = true;
                         basket().fans.push_back(fan(QStringLiteral("CBK 400 R,CBK400R"), QStringLiteral("3"), {}));
                     },
                     {}, {}});
        w.modify();
        QVERIFY(opened);
        QCOMPARE(row_of(w.standard_grid(), 0), (QStringList{"CBK400R", "CBK 400 R", "3", ""}));
    }

    void each_special_row_keeps_its_own_note()
    {
        basket().fans = {fan(QStringLiteral("AXV 630 S,AXV630S"), QStringLiteral("1"), QStringLiteral("S")),
                         fan(QStringLiteral("KJR 800 T,KJR800T"), QStringLiteral("1"), QStringLiteral("S"))};
        frmOrdine w;
        w.load_data();
        // Notes stay read-only until a special row with a product is current.
        QVERIFY(w.notes_text()->isReadOnly());
        w.special_grid()->setCurrentCell(0, 0);
        QCOMPARE(w.notes_label()->text(), QStringLiteral("Notes for AXV 630 S"));
        QVERIFY(!w.notes_text()->isReadOnly());
        w.notes_text()->setPlainText(QStringLiteral("stainless steel"));
        // Leaving row 0 stores its typed note in special_notes()[0] and clears the box for row 1.
        w.special_grid()->setCurrentCell(1, 0);
        QCOMPARE(special_notes()[0], QStringLiteral("stainless steel"));
        QCOMPARE(w.notes_text()->toPlainText(), QString());
        w.notes_text()->setPlainText(QStringLiteral("ATEX"));
        // Print takes the note being typed.
        const OfferSheet sheet = w.sheet();
        QCOMPARE(sheet.special_rows.at(0).at(2), QStringLiteral("stainless steel"));
        QCOMPARE(sheet.special_rows.at(1).at(2), QStringLiteral("ATEX"));
        // The blank last row has no note.
        w.special_grid()->setCurrentCell(2, 0);
        // Leaving row 1 stores its note as well.
        QCOMPARE(special_notes()[1], QStringLiteral("ATEX"));
        QCOMPARE(w.notes_label()->text(), QStringLiteral("Notes for"));
        QVERIFY(w.notes_text()->isReadOnly());
    }

    void only_the_date_and_annual_quantity_cells_are_edited()
    {
        basket().fans = {fan(QStringLiteral("CBK 400 R,CBK400R"), QStringLiteral("1"), {}),
                         fan(QStringLiteral("AXV 630 S,AXV630S"), QStringLiteral("1"), QStringLiteral("S"))};
        frmOrdine w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.load_data();
        QTableWidget* standard = w.standard_grid();
        standard->setCurrentCell(0, 2);
        standard->setFocus();
        // Column 2 is the quantity, which comes from the basket; a typed key must not open an
        // editor there.
        QTest::keyClick(standard, '9');
        QVERIFY(!w.standard_editor()->editing());  // the quantity is the basket's
        standard->setCurrentCell(0, 3);
        // Typing "1" on the date cell opens the editor with that character. The rest goes into the
        // box, and Enter commits "12/2027".
        QTest::keyClicks(standard, "1");
        QTest::keyClicks(w.standard_editor()->box(), "2/2027");
        QTest::keyClick(w.standard_editor()->box(), Qt::Key_Return);
        QCOMPARE(cell(standard, 0, 3), QStringLiteral("12/2027"));
        QTableWidget* special = w.special_grid();
        // Column 3 of the special grid is the annual quantity. Escape discards the typed "500
        // pcs", so the cell stays empty.
        special->setCurrentCell(0, 3);
        special->setFocus();
        QTest::keyClicks(special, "5");
        QTest::keyClicks(w.special_editor()->box(), "00 pcs");
        QTest::keyClick(w.special_editor()->box(), Qt::Key_Escape);
        QCOMPARE(cell(special, 0, 3), QString());
        const OfferSheet sheet = w.sheet();
        // The sheet takes the committed date into its row.
        QCOMPARE(sheet.standard_rows.at(0), (QStringList{"CBK400R", "CBK 400 R", "1", "12/2027"}));
    }

    void checks_print_in_their_order_on_the_window()
    {
        frmOrdine w;
        w.check(1)->setChecked(true);  // "Product with S/N"
        const OfferSheet s = w.sheet();
        // Index 0 of checks and ticked is the window's check(1), so the printed order follows the
        // window. Annexes default to no.
        QCOMPARE(s.checks[0], QStringLiteral("Product with S/N"));
        QCOMPARE(s.checks[1], QStringLiteral("Accompanying Documents"));
        QCOMPARE(s.ticked, (std::array<bool, 4>{true, false, false, false}));
        QVERIFY(!s.annexes_yes);
    }
};

QTEST_MAIN(OfferTest)
#include "offer_test.moc"
