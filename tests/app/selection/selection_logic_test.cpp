// The selection window's rules without widgets: the duty sent to the
// library, the live density, the key filter, unit changes, grid cells and
// the two sort orders. Expected values are worked by hand.
#include <QTest>

#include "core/compare.hpp"
#include "core/selection_logic.hpp"

using namespace soral;
using namespace soral::selection;

// Registers DutyInput with Qt's meta-type system so that it can be a QTest data column
// (addColumn<DutyInput>) and be read back with QFETCH.
Q_DECLARE_METATYPE(DutyInput)

namespace {

// Builds the start-up duty. The other-units row shows the order of the first five values: flow,
// pressure, temperature, altitude and density. The last value is the custom correction in percent,
// so 15 becomes 1.15 in the duty. All units stay at index 0.
DutyInput defaults()
{
    DutyInput in;
    in.value = {10000, 500, 20.544, 0, 1.2, 0, 85, 15};
    return in;
}

FanValues sample_fan()
{
    FanValues f;
    f.name = QStringLiteral("AAA 250 B1");
    // Twelve blanks is the within-limits case, so column 8 stays empty.
    f.limit = QStringLiteral("            ");
    f.v[1] = 0.7234f;   // total efficiency
    f.v[2] = 10000;     // m³/h
    f.v[3] = 520;       // total pressure
    f.v[4] = 500;       // static pressure
    f.v[6] = 1450.5f;   // rpm, exactly half way
    f.v[7] = 2.0456f;   // kW
    f.v[10] = 12.25f;   // m/s, exactly half way at one decimal
    f.v[11] = 85.26f;   // outlet LwA
    f.v[12] = 80;       // inlet LwA
    return f;
}

}  // namespace

// Each slot with a _data twin runs once for every row of that table. The others are single checks.
class SelectionLogicTest : public QObject {
    Q_OBJECT

private slots:
    void comparison_drawn_and_tabled();
    void engine_duty_data();
    void engine_duty();
    void density_display_data();
    void density_display();
    void key_filter_data();
    void key_filter();
    void key_release_data();
    void key_release();
    void unit_change_data();
    void unit_change();
    void cells_data();
    void cells();
    void cells_without_divisor();
    void limit_marks_data();
    void limit_marks();
    void units_row();
    void column_sort();
    void designation_order_data();
    void designation_order();
    void pasted_numbers_data();
    void pasted_numbers();
    void mnemonics_data();
    void mnemonics();
    void efficiency_rank();
};

void SelectionLogicTest::engine_duty_data()
{
    // The expected list holds one double per duty element, in EngineDuty order. It must have as
    // many entries as TALVERO_DUTY_LEN, because engine_duty indexes it that far.
    QTest::addColumn<DutyInput>("input");
    QTest::addColumn<int>("options");  // bits: total, fixed, free, custom
    QTest::addColumn<QList<double>>("expected");

    // The start-up duty: static pressure, density from 20.544 °C at 0 m,
    // ducted outlet, motor power from the fan's bands.
    QTest::newRow("defaults") << defaults() << 0
                              << QList<double>{1, 2, 0, 20.544, 0, 10000, 500, 0, 0, 0, 0, 0, 0};
    // Total pressure, fixed density, free outlet, custom correction 15 % -> 1.15.
    QTest::newRow("all alternatives") << defaults() << 0xF
                                      << QList<double>{2, 1, 1.2, 0, 0, 10000, 0, 500, 0, 0, 0, 0, 1.15};
    // Auto density with a density of 0 still sends 0 as the density.
    DutyInput zero_density = defaults();
    // Under auto density the typed density has no effect. The expected row equals the defaults
    // row: element 2 stays 0, and temperature and altitude are sent instead.
    zero_density.value[kDensity] = 0;
    QTest::newRow("auto, density 0") << zero_density << 0
                                     << QList<double>{1, 2, 0, 20.544, 0, 10000, 500, 0, 0, 0, 0, 0, 0};
    // 2.5 m³/s = 9000 m³/h; 10 mm wg = 98.0665 Pa; 68 °F = 20 °C; 1000 ft = 304.8 m.
    DutyInput other_units = defaults();
    // Each value is in the non-metric unit its comment names, so every conversion in
    // build_engine_duty is exercised at once.
    other_units.value = {2.5, 10, 68, 1000, 0.075, 0, 85, 20};
    // These are unit indices per field. Flow 1 is m³/s, pressure 2 is mm wg, and temperature,
    // altitude and density 1 are °F, ft and lbm/ft³, matching the unit_change rows.
    other_units.unit = {1, 2, 1, 1, 1, 1, 0, 0};
    QTest::newRow("other units, auto") << other_units << 0
                                       << QList<double>{1, 2, 0, 20, 304.8, 9000, 98.0665, 0, 0, 0, 0, 0, 0};
    // 0.075 lbm/ft³ × 16.018 = 1.20135 kg/m³; custom 20 % -> 1.2.
    QTest::newRow("other units, fixed") << other_units << 0xA
                                        << QList<double>{1, 2, 1.20135, 0, 0, 9000, 98.0665, 0, 0, 0, 0, 0, 1.2};
}

// Unpacks the four option bits and builds the duty. It then compares every element of the result
// with the expected list and names the first element that differs.
void SelectionLogicTest::engine_duty()
{
    QFETCH(DutyInput, input);
    QFETCH(int, options);
    QFETCH(QList<double>, expected);
    DutyOptions o;
    o.total_pressure = options & 1;
    o.fixed_density = options & 2;
    o.free_outlet = options & 4;
    o.custom_correction = options & 8;
    const EngineDuty d = build_engine_duty(input, o);
    // Reads EngineDuty as a run of doubles starting at pressure_option. This depends on the struct
    // holding TALVERO_DUTY_LEN consecutive doubles from that member on.
    const double* got = &d.pressure_option;
    for (int k = 0; k < TALVERO_DUTY_LEN; ++k) {
        // The tolerance is relative with a floor of 1. For example, 98.0665 may be off by about
        // 9.8e-8, while an expected 0 allows an absolute error of 1e-9.
        if (qAbs(got[k] - expected[k]) > 1e-9 * qMax(1.0, qAbs(expected[k])))
            QFAIL(qPrintable(QStringLiteral("element %1: %2, expected %3").arg(k).arg(got[k], 0, 'g', 17).arg(expected[k])));
    }
}

void SelectionLogicTest::density_display_data()
{
    // The 68 °F, 3280.84 ft row must give the same text as the metric row, so the inputs are
    // converted to °C and m before the density formula. The 20.544 °C row uses 293.694 K.
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("t_unit");
    QTest::addColumn<double>("h");
    QTest::addColumn<int>("h_unit");
    QTest::addColumn<QString>("shown");
    // 101325 / (293.694 × 287.5) = 1.2000063
    QTest::newRow("20.544 °C, 0 m") << 20.544 << 0 << 0.0 << 0 << QStringLiteral("1.20001");
    // p = 101325 × (281.65 / 288.15)^5.2558 = 89876.5; / (293.15 × 287.5) = 1.066372
    QTest::newRow("20 °C, 1000 m") << 20.0 << 0 << 1000.0 << 0 << QStringLiteral("1.06637");
    // the same duty typed in °F and ft: 68 °F = 20 °C, 3280.84 ft = 1000 m
    QTest::newRow("68 °F, 3280.84 ft") << 68.0 << 1 << 3280.84 << 1 << QStringLiteral("1.06637");
}

void SelectionLogicTest::density_display()
{
    QFETCH(double, t);
    QFETCH(int, t_unit);
    QFETCH(double, h);
    QFETCH(int, h_unit);
    QFETCH(QString, shown);
    // field_text formats at the density field's precision with '.'. For example, 1.2000063 is
    // shown as 1.20001 and 1.066372 as 1.06637.
    QCOMPARE(field_text(kDensity, display_density(t, t_unit, h, h_unit), QLatin1Char('.')), shown);
}

void SelectionLogicTest::key_filter_data()
{
    // The separator is ',' (passed to accept_char in key_filter), so '.' is refused. A second
    // separator is accepted only when the whole text is selected, because typing then replaces it.
    // Minus is refused in pressure and density, allowed once in temperature and altitude.
    QTest::addColumn<int>("field");
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("all_selected");
    QTest::addColumn<bool>("accepted");
    const QChar comma = QLatin1Char(',');
    QTest::newRow("digit") << int(kFlow) << QChar(QLatin1Char('7')) << QString() << false << true;
    QTest::newRow("letter") << int(kFlow) << QChar(QLatin1Char('a')) << QString() << false << false;
    QTest::newRow("separator") << int(kFlow) << comma << QStringLiteral("12") << false << true;
    QTest::newRow("second separator") << int(kFlow) << comma << QStringLiteral("1,5") << false << false;
    QTest::newRow("separator over selection") << int(kFlow) << comma << QStringLiteral("1,5") << true << true;
    QTest::newRow("point is not the separator") << int(kFlow) << QChar(QLatin1Char('.')) << QString() << false << false;
    QTest::newRow("minus in pressure") << int(kPressure) << QChar(QLatin1Char('-')) << QString() << false << false;
    QTest::newRow("minus in density") << int(kDensity) << QChar(QLatin1Char('-')) << QString() << false << false;
    QTest::newRow("minus in temperature") << int(kTemperature) << QChar(QLatin1Char('-')) << QStringLiteral("5") << false << true;
    QTest::newRow("minus in altitude") << int(kAltitude) << QChar(QLatin1Char('-')) << QString() << false << true;
    QTest::newRow("second minus") << int(kTemperature) << QChar(QLatin1Char('-')) << QStringLiteral("-5") << false << false;
}

void SelectionLogicTest::key_filter()
{
    QFETCH(int, field);
    QFETCH(QChar, ch);
    QFETCH(QString, text);
    QFETCH(bool, all_selected);
    QFETCH(bool, accepted);
    // all_selected lets a character that would be a duplicate pass, because it overwrites the
    // existing text.
    QCOMPARE(accept_char(field, ch, text, all_selected, QLatin1Char(',')), accepted);
}

void SelectionLogicTest::key_release_data()
{
    // read_field drops a minus anywhere but in front ("1-2" becomes "12"). A lone minus or
    // separator, or empty text, is kept as typed with value 0. A trailing separator keeps its text
    // and reads as 7.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << QString() << QString() << 0.0;
    QTest::newRow("lone minus") << QStringLiteral("-") << QStringLiteral("-") << 0.0;
    QTest::newRow("lone separator") << QStringLiteral(",") << QStringLiteral(",") << 0.0;
    QTest::newRow("minus after a digit") << QStringLiteral("1-") << QStringLiteral("1") << 1.0;
    QTest::newRow("minus inside") << QStringLiteral("1-2") << QStringLiteral("12") << 12.0;
    QTest::newRow("negative decimal") << QStringLiteral("-5,5") << QStringLiteral("-5,5") << -5.5;
    QTest::newRow("trailing separator") << QStringLiteral("7,") << QStringLiteral("7,") << 7.0;
}

void SelectionLogicTest::key_release()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(double, value);
    const ReadField r = read_field(typed, QLatin1Char(','));
    QCOMPARE(r.text, text);
    QCOMPARE(r.value, value);
}

void SelectionLogicTest::unit_change_data()
{
    // Each row converts one value between unit indices, then formats it at the target field's
    // precision. For example, 10000 / 3600 = 2.777… is shown as "2.78", 1000 m is 3280.84 ft and
    // shows "3281", and −40 is the same in °C and °F.
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("shown");
    QTest::newRow("10000 m³/h in m³/s") << int(kFlow) << 10000.0 << 0 << 1 << QStringLiteral("2.78");
    QTest::newRow("10000 m³/h in cfm") << int(kFlow) << 10000.0 << 0 << 3 << QStringLiteral("5885.78");
    QTest::newRow("1 cfm in m³/h") << int(kFlow) << 1.0 << 3 << 0 << QStringLiteral("1.7");
    QTest::newRow("100 Pa in in wg") << int(kPressure) << 100.0 << 0 << 3 << QStringLiteral("0.4");
    QTest::newRow("20 °C in °F") << int(kTemperature) << 20.0 << 0 << 1 << QStringLiteral("68");
    QTest::newRow("68 °F in °C") << int(kTemperature) << 68.0 << 1 << 0 << QStringLiteral("20");
    QTest::newRow("-40 °C in °F") << int(kTemperature) << -40.0 << 0 << 1 << QStringLiteral("-40");
    QTest::newRow("1000 m in ft") << int(kAltitude) << 1000.0 << 0 << 1 << QStringLiteral("3281");
    QTest::newRow("1.2 kg/m³ in lbm/ft³") << int(kDensity) << 1.2 << 0 << 1 << QStringLiteral("0.07492");
}

void SelectionLogicTest::unit_change()
{
    QFETCH(int, field);
    QFETCH(double, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, shown);
    // The conversion works on the full double; only field_text rounds. The catalogue test relies
    // on this when it converts back from the full value.
    QCOMPARE(field_text(field, convert_input(field, value, from, to), QLatin1Char('.')), shown);
}

void SelectionLogicTest::cells_data()
{
    // Columns of cell_text: 0 is the name, 1 is total efficiency in percent, 2 is total efficiency
    // × static / total pressure, 3 is power, 4 is speed, 5 is velocity, 6 is outlet sound level, 7
    // is specific fan power (kW / flow / divisor × 3600) and 8 is the limit mark. imperial
    // switches power to hp (×1.341) and velocity to fpm (×196.85).
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("imperial");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << 0 << false << QStringLiteral("AAA 250 B1");
    QTest::newRow("total efficiency 723.4 -> 72,3") << 1 << false << QStringLiteral("72,3");
    // 0.7234 × 500 / 520 = 0.695577
    QTest::newRow("static efficiency") << 2 << false << QStringLiteral("69,6");
    QTest::newRow("power kW") << 3 << false << QStringLiteral("2,046");
    // 2.0456 × 1.341 = 2.743150
    QTest::newRow("power hp") << 3 << true << QStringLiteral("2,743");
    QTest::newRow("speed half up") << 4 << false << QStringLiteral("1451");
    QTest::newRow("velocity half up") << 5 << false << QStringLiteral("12,3");
    // 12.25 × 196.85 = 2411.41
    QTest::newRow("velocity fpm") << 5 << true << QStringLiteral("2411");
    QTest::newRow("outlet sound level") << 6 << false << QStringLiteral("85,3");
    // 2.0456 / 10000 / 0.85 × 3600 = 0.866372
    QTest::newRow("specific fan power") << 7 << false << QStringLiteral("0,866");
    // Column 7 ignores the imperial flag and keeps its metric form.
    QTest::newRow("specific fan power has no hp form") << 7 << true << QStringLiteral("0,866");
    QTest::newRow("inside limits") << 8 << false << QString();
}

void SelectionLogicTest::cells()
{
    QFETCH(int, column);
    QFETCH(bool, imperial);
    QFETCH(QString, shown);
    // 0.85 is the divisor that column 7 uses. Passing ',' makes every decimal cell show a comma.
    QCOMPARE(cell_text(sample_fan(), column, imperial, 0.85, QLatin1Char(',')), shown);
}

// Exercises the fallbacks when a divisor or the outlet level is 0. A zero outlet level shows the
// inlet level instead. A zero total pressure (v[3]) blanks static efficiency, and a zero divisor
// blanks specific fan power, so no division by zero reaches the grid.
void SelectionLogicTest::cells_without_divisor()
{
    FanValues f = sample_fan();
    f.v[11] = 0;  // no outlet level: the inlet level is shown
    QCOMPARE(cell_text(f, 6, false, 0.85, QLatin1Char('.')), QStringLiteral("80"));
    f.v[3] = 0;
    QCOMPARE(cell_text(f, 2, false, 0.85, QLatin1Char('.')), QString());
    QCOMPARE(cell_text(f, 7, false, 0.0, QLatin1Char('.')), QString());
}

void SelectionLogicTest::limit_marks_data()
{
    // Limit strings are twelve characters wide. Blank or empty gives no mark, and each of the
    // three texts maps to one sign. These are the only marks the catalogue test accepts in column
    // 8.
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("mark");
    QTest::newRow("blank") << QStringLiteral("            ") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("too left") << QStringLiteral("TOO LEFT    ") << QStringLiteral("+");
    QTest::newRow("too right") << QStringLiteral("TOO RIGHT   ") << QStringLiteral("-");
    QTest::newRow("out of limit") << QStringLiteral("OUT OF LIMIT") << QStringLiteral("*");
}

void SelectionLogicTest::limit_marks()
{
    QFETCH(QString, limit);
    QFETCH(QString, mark);
    QCOMPARE(limit_mark(limit), mark);
}

void SelectionLogicTest::units_row()
{
    // Unit labels are padded with trailing blanks, while the efficiency "%" is right-padded with
    // leading blanks. Power and velocity labels follow the imperial flag, and the name column has
    // no label.
    QCOMPARE(units_text(3, false), QStringLiteral("kW    "));
    QCOMPARE(units_text(3, true), QStringLiteral("hp    "));
    QCOMPARE(units_text(5, false), QStringLiteral("m/s    "));
    QCOMPARE(units_text(5, true), QStringLiteral("fpm    "));
    QCOMPARE(units_text(1, false), QStringLiteral("      %"));
    QCOMPARE(units_text(0, false), QString());
}

// sorted_order returns row indices; its second argument true gives the reverse order.
// compare_cells reads a cell as a number only when it parses under the given separator.
void SelectionLogicTest::column_sort()
{
    const QChar comma = QLatin1Char(',');
    // As text "10" would come before "9" and "2,5"; as numbers it is last.
    const std::vector<QString> numbers = {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2,5")};
    // The numbers are 2.5 (index 2), then 9 (index 1), then 10 (index 0). Descending reverses this
    // to 0, 1, 2.
    QCOMPARE(sorted_order(numbers, false, comma), (std::vector<int>{2, 1, 0}));
    QCOMPARE(sorted_order(numbers, true, comma), (std::vector<int>{0, 1, 2}));
    // Names and empty cells compare as text; equal cells keep their order.
    const std::vector<QString> names = {QStringLiteral("bbb 315"), QStringLiteral("AAA 250"), QString(),
                                        QStringLiteral("AAA 250")};
    // The empty cell comes first. The two "AAA 250" cells keep indices 1 then 3, so the sort is
    // stable, and "bbb 315" comes last because case is ignored.
    QCOMPARE(sorted_order(names, false, comma), (std::vector<int>{2, 1, 3, 0}));
    // "." makes it text under a comma locale; its digit runs still compare by value.
    QVERIFY(compare_cells(QStringLiteral("3.5"), QStringLiteral("12"), comma) < 0);
}

void SelectionLogicTest::designation_order_data()
{
    // compare_text compares digit runs by value, so 500 < 1000, 080 < 100 and 9 < 10. Letters
    // compare ignoring case, and a designation that is a prefix of another sorts first.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("size by value") << "CBK 500 R" << "CBK 1000 R";
    QTest::newRow("family before size") << "AXV 1000 M" << "CBK 500 R";
    QTest::newRow("same size, series") << "CBK 500 R" << "CBK 500 S";
    QTest::newRow("case ignored first") << "cbk 500 R" << "CBK 630 R";
    QTest::newRow("leading zeros") << "KJR 080 A" << "KJR 100 A";
    QTest::newRow("prefix first") << "CBK 500" << "CBK 500 R";
    QTest::newRow("digits after text") << "CFW-S 9" << "CFW-S 10";
}

void SelectionLogicTest::designation_order()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // This checks both directions and equality, so the order is antisymmetric and reflexive for
    // every row.
    QVERIFY(compare_text(first, second) < 0);
    QVERIFY(compare_text(second, first) > 0);
    QCOMPARE(compare_text(first, first), 0);
    // A designation column sorts the same way.
    QCOMPARE(sorted_order({second, first}, false, QLatin1Char(',')), (std::vector<int>{1, 0}));
}

void SelectionLogicTest::pasted_numbers_data()
{
    // pasted_number returns the number written with the locale separator, or an empty string when
    // it refuses the paste. Under a comma locale a point is turned into a comma, but not the
    // reverse. Blanks are trimmed. Exponents, grouping, repeated separators and letters anywhere
    // are refused. A minus is allowed only in front, and only in fields that allow minus.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("number");  // empty: refused
    QTest::newRow("locale comma") << int(kFlow) << "," << "1,5" << "1,5";
    QTest::newRow("C point under comma") << int(kFlow) << "," << "1.5" << "1,5";
    QTest::newRow("blanks around") << int(kFlow) << "," << " 12\n" << "12";
    QTest::newRow("letters") << int(kFlow) << "," << "abc" << "";
    QTest::newRow("letters before a number") << int(kFlow) << "," << "abc15.57" << "";
    QTest::newRow("both separators") << int(kFlow) << "," << "1.234,5" << "";
    QTest::newRow("two separators") << int(kFlow) << "," << "1,2,3" << "";
    QTest::newRow("lone separator") << int(kFlow) << "," << "," << "";
    QTest::newRow("minus in pressure") << int(kPressure) << "," << "-3" << "";
    QTest::newRow("minus in temperature") << int(kTemperature) << "," << "-3.5" << "-3,5";
    QTest::newRow("minus not in front") << int(kTemperature) << "," << "3-5" << "";
    QTest::newRow("exponent") << int(kFlow) << "." << "1e3" << "";
    QTest::newRow("comma under point locale") << int(kFlow) << "." << "1,5" << "";
    QTest::newRow("point locale") << int(kFlow) << "." << "1.5" << "1.5";
}

void SelectionLogicTest::pasted_numbers()
{
    QFETCH(int, field);
    QFETCH(QString, decimal);
    QFETCH(QString, pasted);
    QFETCH(QString, number);
    // The first character of the decimal column is the locale separator used for this row.
    QCOMPARE(pasted_number(field, pasted, decimal.at(0)), number);
}

void SelectionLogicTest::mnemonics_data()
{
    // with_mnemonic marks the first letter not in taken, case-insensitively, with '&'. An existing
    // '&' is doubled so it shows literally. For example, in "A&B" with A taken, A stays, the &
    // becomes &&, and B gets &, giving "A&&&B". When every letter is taken, the text stays
    // unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("caption");
    // The main window's menu letters of each language: F O S H, D F E H, ...
    QTest::newRow("English") << "SELECTION" << "FOSH" << "S&ELECTION";
    QTest::newRow("Deutsch") << "AUSWAHL" << "DFEH" << "&AUSWAHL";
    QTest::newRow("Italiano") << "SELEZIONE" << "FAIG" << "&SELEZIONE";
    QTest::newRow("ampersand kept") << "A&B" << "A" << "A&&&B";
    QTest::newRow("all taken") << "AB" << "ab" << "AB";
}

void SelectionLogicTest::mnemonics()
{
    QFETCH(QString, text);
    QFETCH(QString, taken);
    QFETCH(QString, caption);
    QCOMPARE(with_mnemonic(text, taken), caption);
}

void SelectionLogicTest::efficiency_rank()
{
    // Worked through the exchange: k=0 takes 0.7 from position 2 (the first
    // 0.6 moves there); k=1 keeps the second 0.6 since neither is greater.
    QCOMPARE(efficiency_order({0.6f, 0.6f, 0.7f}), (std::vector<int>{2, 1, 0}));
    // k=0 swaps in the first 0.7 from position 1, because the second 0.7 is not greater. k=1 takes
    // the other 0.7 from position 2, and k=2 takes 0.6 over 0.5, giving 1, 2, 3, 0.
    QCOMPARE(efficiency_order({0.5f, 0.7f, 0.7f, 0.6f}), (std::vector<int>{1, 2, 3, 0}));
    // An empty list of efficiencies gives an empty order.
    QCOMPARE(efficiency_order({}), std::vector<int>{});
}

QTEST_GUILESS_MAIN(SelectionLogicTest)
#include "selection_logic_test.moc"// Two fans compared: each curve in its colour through its own points, a
// marked working point and a legend line each, the duty marked; the table
// lists the curves, each working point and the duty last. Nothing to
// compare draws nothing.
void SelectionLogicTest::comparison_drawn_and_tabled()
{
    using Op = chart::RecordingSurface::Op;
    Comparison c;
    c.flow_unit = QStringLiteral("m³/h");
    c.pressure_unit = QStringLiteral("Pa");
    c.duty = {10000, 500};
    // Each fan holds a name, a colour index, its curve points in flow and pressure, a working
    // point and a legend text.
    c.fans.push_back({QStringLiteral("CBK 710 R"), 9, {{4000, 800}, {10000, 520}, {14000, 300}}, {10000, 520},
                      QStringLiteral("CBK 710 R  860 rpm")});
    c.fans.push_back({QStringLiteral("CBK 630 P"), 12, {{5000, 700}, {11000, 450}}, {10500, 505},
                      QStringLiteral("CBK 630 P  1051 rpm")});
    chart::RecordingSurface s;
    draw_comparison(s, c);
    // The surface records points in data units, since they are compared directly with the curve
    // points. Every curve point after the first must end a width-2 sloped line in the fan's
    // colour, which shows the points are joined in sequence. Horizontal and vertical lines are
    // left out.
    for (const CompareFan& f : c.fans) {
        std::vector<QPointF> ends;
        for (const auto& l : s.lines())
            if (l.colour == f.colour && l.width == 2 && l.x1 != l.x2 && l.y1 != l.y2) ends.push_back({l.x2, l.y2});
        for (std::size_t i = 1; i < f.curve.size(); ++i)
            QVERIFY2(std::find(ends.begin(), ends.end(), f.curve[i]) != ends.end(), qPrintable(f.name));
        int rings = 0;
        for (const auto& r : s.of(Op::circle))
            if (r.colour == f.colour && QPointF(r.x1, r.y1) == f.point) ++rings;
        // Exactly three circles, in the fan's colour, are centred on its working point.
        QCOMPARE(rings, 3);
        bool legend = false;
        for (const auto& t : s.texts()) legend = legend || t.text == f.legend;
        QVERIFY(legend);
    }
    // The duty mark is a colour-0, width-2 horizontal line at 500 Pa that crosses flow 10000.
    bool duty = false;
    for (const auto& l : s.lines())
        duty = duty || (l.colour == 0 && l.width == 2 && l.y1 == 500 && l.y2 == 500 && l.x1 < 10000 && l.x2 > 10000);
    QVERIFY(duty);

    const QStringList rows = comparison_csv(c).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(rows.first(), QStringLiteral("fan,flow [m³/h],static pressure [Pa]"));
    // The rows are one header, the first fan's three points, its working point, the second fan's
    // two points, its working point, and the duty. That is nine rows, so rows 4 and 7 are the two
    // working points.
    QCOMPARE(rows.size(), 1 + 3 + 1 + 2 + 1 + 1);
    QCOMPARE(rows[1], QStringLiteral("CBK 710 R,4000,800"));
    QCOMPARE(rows[4], QStringLiteral("CBK 710 R working point,10000,520"));
    QCOMPARE(rows[7], QStringLiteral("CBK 630 P working point,10500,505"));
    QCOMPARE(rows.last(), QStringLiteral("duty,10000,500"));

    chart::RecordingSurface none;
    // A default Comparison has no fans and no duty, and it records nothing on the surface.
    draw_comparison(none, Comparison{});
    QVERIFY(none.items.empty());
}


