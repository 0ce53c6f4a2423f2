// The catalogue windows' rules without widgets: tree keys, the standard-data
// strip in both unit systems, the accessory text and the dimension cells.
#include <QTest>

#include "core/catalogue_logic.hpp"
#include "core/global.hpp"

using namespace soral;
using namespace soral::catalogue;

class CatalogueLogicTest : public QObject {
    Q_OBJECT

private slots:
    void init() { g() = Global{}; }

    void keys_round_trip()
    {
        const TreePos p{12, 3, 140};
        QCOMPARE(node_key(p), QStringLiteral("V12-3-140"));
        QCOMPARE(parse_key(node_key(p)), std::optional<TreePos>(p));
        QCOMPARE(node_key({2, 0, 0}), QStringLiteral("V2-0-0"));
        for (const char* bad : {"Root", "V1-2", "V1-2-3-4", "Vx-1-1", "", "V-1-1-1"})
            QVERIFY2(!parse_key(QString::fromLatin1(bad)), bad);
    }

    void names_of_a_model_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("series");
        QTest::newRow("three words") << "CBK 710 R,5001234" << "CBK 710 R" << "5001234" << "CBK" << "CBK-R";
        QTest::newRow("variant kept") << "CBK 710 R C,77" << "CBK 710 R C" << "77" << "CBK" << "CBK-R C";
        QTest::newRow("second comma in code") << "AXV 400 M,1,2" << "AXV 400 M" << "1,2" << "AXV" << "AXV-M";
        QTest::newRow("no comma") << "AAA 250" << "AAA 250" << "" << "AAA" << "AAA-";
    }
    void names_of_a_model()
    {
        QFETCH(QString, entry);
        const ModelEntry e = split_entry(entry);
        QTEST(e.name, "name");
        QTEST(e.code, "code");
        QTEST(family_word(e.name), "family");
        QTEST(series_code(e.name), "series");
    }

    // Metric three decimals half up; U.S. units with the column's factor and
    // decimals, c = 0.5 at load and 0.1 after a switch.
    void standards_in_both_systems()
    {
        std::array<double, TALVERO_STANDARDS_LEN> data{};
        // outcome, unused, then flow, pressure, speed, power, inertia,
        // blades, weight, width, height, depth, shaft, radial force
        const std::array<double, 12> v = {10000, 1234.5678, 2950, 7.5, 0.12345, 10, 250.0004, 1000, 800, 600, 38, 1500};
        for (std::size_t i = 0; i < 12; ++i) data[i + 2] = v[i];
        const Standards m = metric_standards(data);
        QCOMPARE(m[1], 1234.568);  // half up at the third decimal
        QCOMPARE(m[4], 0.123);
        QCOMPARE(m[6], 250.0);

        const Standards load = us_standards(m, 0.5);
        QCOMPARE(load[0], 5886.0);      // 10000 * 0.58858 = 5885.8
        QCOMPARE(load[1], 4.97);        // 1234.568 Pa * 0.0040264 = 4.9708
        QCOMPARE(load[3], 10.06);       // 7.5 kW * 1.341 = 10.0575
        QCOMPARE(load[6], 551.2);       // 250 kg * 2.2046 = 551.15
        QCOMPARE(load[7], 39.4);        // 1000 mm = 39.37 in
        QCOMPARE(load[10], 1.5);        // 38 mm = 1.496 in, two decimals
        QCOMPARE(load[11], 337.2);      // 1500 N * 0.22481 = 337.215

        const Standards switched = us_standards(m, 0.1);
        QCOMPARE(switched[0], 5885.0);  // 5885.8 + 0.1 floors to 5885
        QCOMPARE(switched[3], 10.05);
        QCOMPARE(switched[7], 39.3);
        QCOMPARE(switched[10], 1.49);
    }

    void accessory_lines()
    {
        const QString text = QStringLiteral("Accessories of CBK 710 R\r\n"
                                            "1,A100,Inlet flange,1\r\n"
                                            "2,A200,Outlet damper,2\r\n"
                                            "3,A300,No line end,1");
        const auto list = parse_accessories(text);
        QCOMPARE(list.size(), std::size_t(2));
        QCOMPARE(list[0], (Accessory{QStringLiteral("Inlet flange"), QStringLiteral("A100"), QStringLiteral("1")}));
        QCOMPARE(list[1], (Accessory{QStringLiteral("Outlet damper"), QStringLiteral("A200"), QStringLiteral("2")}));
        QVERIFY(parse_accessories(QStringLiteral("File not found!")).empty());
        QVERIFY(parse_accessories(QString()).empty());
    }

    void dimension_cells()
    {
        g().separators.decimal = QLatin1Char(',');
        std::array<float, 91> f{};
        for (int i = 33; i <= 58; ++i) f[static_cast<std::size_t>(i)] = 100.0f + float(i);
        f[33] = 254.0f;
        f[51] = 254.0f;   // cell 18, X4
        f[34] = 1.7f;     // shortest single-precision text, not 1.70000005
        f[57] = 10.0f;
        f[58] = 8.0f;
        const auto metric = dimension_values(f, false);
        QCOMPARE(metric[0], QStringLiteral("254"));
        QCOMPARE(metric[1], QStringLiteral("1,7"));
        QCOMPARE(metric[23], QStringLiteral("156"));  // Ød = F[56]
        QCOMPARE(metric[24], QStringLiteral("10x8"));

        const auto us = dimension_values(f, true);
        QCOMPARE(us[0], QStringLiteral("10"));
        QCOMPARE(us[18], QStringLiteral("10"));
        QCOMPARE(us[1], QStringLiteral("0,1"));       // 1.7 mm = 0.0669 in, one decimal
        QCOMPARE(us[19], QStringLiteral("5,98"));     // t = 152 mm, two decimals
        QCOMPARE(us[24], QStringLiteral("0,4x0,3"));  // 10 x 8 mm, one decimal each

        const QString copied = dimension_clipboard_text(metric);
        QVERIFY(copied.startsWith(QStringLiteral("\tA\tB\tC\tE")));
        const QStringList lines = copied.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);  // two lines, each ended by CR LF
        QVERIFY(lines[0].endsWith(QStringLiteral("\tØd\tUxS")));
        QVERIFY(lines[1].startsWith(QStringLiteral("\t254\t1,7\t")));
        QCOMPARE(lines[1].count(QLatin1Char('\t')), 25);

        // The window's Copy Data names the fan and the unit in the first cells.
        const QStringList named =
            dimension_clipboard_text(metric, QStringLiteral(" CBK 710 R "), QStringLiteral("[mm]")).split(QStringLiteral("\r\n"));
        QVERIFY(named[0].startsWith(QStringLiteral("CBK 710 R\tA\tB")));
        QVERIFY(named[1].startsWith(QStringLiteral("[mm]\t254\t1,7\t")));
        QCOMPARE(named[0].count(QLatin1Char('\t')), 25);
    }
};

QTEST_GUILESS_MAIN(CatalogueLogicTest)
#include "catalogue_logic_test.moc"
