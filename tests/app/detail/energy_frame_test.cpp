// The "Energy" frame of the fan detail window: the figures the library gives
// in each language, the reasons of missing figures, and the frame inside the
// window fed through the bridge. The library is a stand-in.
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "detail/energy_frame.hpp"
#include "detail/frm_soral.hpp"
#include "core/selection_state.hpp"
#include "core/bridge.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

using namespace soral;

namespace {

// Figures of a housed fan that passes, on the total basis. The frame shows them rounded: grade
// 74.77 as "74.8", overall 69.84 as "69.8", target 59.07 as "59.1", input power 3.1416 as "3.142"
// and FEI 1.436 as "1.44".
EnergyFigures passing()
{
    // The empty braces zero every field that is not set below, the two status fields among them,
    // so the frame has no reason to give and its note stays hidden.
    EnergyFigures f{};
    f.fan_type = TALVERO_FAN_TYPE_BACKWARD_HOUSED;
    f.measurement_category = 4;
    f.efficiency_category = 2;
    f.drive = 2;
    f.required_grade = 64;
    f.passed = 1;
    f.fei_basis = TALVERO_FEI_TOTAL;
    f.overall_efficiency = 69.84;
    f.target_efficiency = 59.07;
    f.grade = 74.77;
    f.bep_input_power = 3.1416;
    f.fei = 1.436;
    return f;
}

// What the stand-in library was asked, and what it answers.
struct Library {
    // Counts the calls, so a test can check that the window asked at all.
    int calls = 0;
    int32_t outlet = 0;
    // Takes the 18 copied bytes. The 19th byte stays zero from the braces, so the copy also reads
    // as a terminated string.
    char designation[19] = {};
    // Copied whole into the caller's figures on each call.
    EnergyFigures answer{};
} library;

// Has the shape of the energy entry of EngineApi. It records the outlet and the first 18 bytes of
// the designation it was passed, then answers with library.answer, whatever the fan. It reads
// through both pointers without a check.
void fake_energy(const FanResult* result, const int32_t* outlet, EnergyFigures* figures)
{
    ++library.calls;
    library.outlet = *outlet;
    std::memcpy(library.designation, result->designation, 18);
    *figures = library.answer;
}

// Drops every message and answers no to every question, so whatever the window reports while it
// opens goes nowhere.
class QuietSink : public MessageSink {
public:
    void message(const QString&, const QString&) override {}
    bool ask(const QString&, const QString&) override { return false; }
};

}  // namespace

class EnergyFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function: a point as separator, metric units and language 2, which
    // the English expectations below assume. units_and_separator changes the first two, and this
    // puts them back for the next test.
    void init()
    {
        g().separators.decimal = QLatin1Char('.');
        g().imperial = false;
        g().settings.language = 2;
    }

    void figures_in_every_language_data()
    {
        // Each row holds the language number, then the frame title, the verdict of a passing fan,
        // one caption with its leading space, and the unit text of the static basis. Row 6 expects
        // the English texts.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("static_basis");
        QTest::newRow("Deutsch") << 1 << "Energie" << "erfüllt" << " Effizienzgrad N" << "statischer Druck";
        QTest::newRow("English") << 2 << "Energy" << "pass" << " Efficiency grade N" << "static pressure";
        QTest::newRow("Español") << 3 << "Energía" << "cumple" << " Grado de eficiencia N" << "presión estática";
        QTest::newRow("Français") << 4 << "Énergie" << "conforme" << " Niveau de rendement N" << "pression statique";
        QTest::newRow("Italiano") << 5 << "Energia" << "conforme" << " Grado di efficienza N" << "pressione statica";
        QTest::newRow("Custom") << 6 << "Energy" << "pass" << " Efficiency grade N" << "static pressure";
    }
    void figures_in_every_language()
    {
        QFETCH(int, language);
        g().settings.language = static_cast<qint16>(language);
        EnergyFrame frame;
        // The figures are shown before the texts are set, the reverse of units_and_separator, so
        // the texts must still come out in the chosen language in this order.
        frame.show_figures(passing());
        frame.inizializza_testi();
        QFETCH(QString, title);
        QFETCH(QString, verdict);
        QFETCH(QString, caption);
        QCOMPARE(frame.title(), title);
        QCOMPARE(frame.verdict()->text(), verdict);
        // The caption has no accessor, so it is looked for among all child labels, and it matches
        // only with its leading space.
        const auto captions = frame.findChildren<QLabel*>();
        QVERIFY(std::any_of(captions.begin(), captions.end(), [&](QLabel* l) { return l->text() == caption; }));
        // The rows come in order: grade, overall efficiency, target efficiency, input power at
        // three decimals, then FEI at two.
        QCOMPARE(frame.value(0)->text(), QString("74.8"));
        QCOMPARE(frame.value(1)->text(), QString("69.8"));
        QCOMPARE(frame.value(2)->text(), QString("59.1"));
        QCOMPARE(frame.value(3)->text(), QString("3.142"));
        QCOMPARE(frame.value(4)->text(), QString("1.44"));
        QVERIFY(frame.note()->isHidden());

        // An unhoused fan: the static basis and why it has no index, in the language.
        EnergyFigures plug = passing();
        plug.fei_basis = TALVERO_FEI_STATIC;
        // Static basis with a missing-reference status. The FEI figure is still 1.436 from
        // passing(), yet the value row must come out blank.
        plug.fei_status = TALVERO_ENERGY_NO_STATIC_REFERENCE;
        frame.show_figures(plug);
        QFETCH(QString, static_basis);
        QCOMPARE(frame.unit(4)->text(), static_basis);
        QVERIFY(frame.note()->text().startsWith(QLatin1String("FEI: ")));
        // Only language 2 and the custom language 6 give the note in English, so "unhoused"
        // appears in those two rows alone.
        QCOMPARE(frame.note()->text().contains(QLatin1String("unhoused")), language == 2 || language == 6);
        QVERIFY(frame.value(4)->text().isEmpty());
    }

    void units_and_separator()
    {
        // Imperial units and a comma as separator; init() resets both for the next test.
        g().imperial = true;
        g().separators.decimal = QLatin1Char(',');
        EnergyFrame frame;
        frame.inizializza_testi();
        frame.show_figures(passing());
        // 3.1416 kW x 1.341 = 4.213 hp, with the user's separator.
        QCOMPARE(frame.value(3)->text(), QString("4,213"));
        // FEI has no unit, so only the separator changes: 1.436 gives "1,44".
        QCOMPARE(frame.value(4)->text(), QString("1,44"));
        // Round figures keep their decimals: a column of grades reads 63,0
        // beside 62,5, not 63.
        EnergyFigures round = passing();
        // Each figure ends in zeros at its precision. 63.0 and 65.0 keep one decimal, and 60.04
        // rounds to 60.0. The power, 2.0 / 1.341 kW times 1.341, is 2 hp, shown with three
        // decimals, and the FEI of 1.4 is shown with two.
        round.grade = 63.0;
        round.overall_efficiency = 65.0;
        round.target_efficiency = 60.04;
        round.bep_input_power = 2.0 / 1.341;
        round.fei = 1.4;
        frame.show_figures(round);
        QCOMPARE(frame.value(0)->text(), QString("63,0"));
        QCOMPARE(frame.value(1)->text(), QString("65,0"));
        QCOMPARE(frame.value(2)->text(), QString("60,0"));
        QCOMPARE(frame.value(3)->text(), QString("2,000"));
        QCOMPARE(frame.value(4)->text(), QString("1,40"));
    }

    void missing_figures_say_why()
    {
        EnergyFrame frame;
        frame.inizializza_testi();
        // All figures zero and both statuses set to no file, so each of the two checks gets a
        // reason.
        EnergyFigures none{};
        none.ecodesign_status = TALVERO_ENERGY_NO_FILE;
        none.fei_status = TALVERO_ENERGY_NO_FILE;
        frame.show_figures(none);
        QCOMPARE(frame.verdict()->text(), QString("not available"));
        // One line per check, ecodesign first, joined by a single newline.
        QCOMPARE(frame.note()->text(), QString("EU ecodesign: no energy data for this series\n"
                                               "FEI: no energy data for this series"));
        QVERIFY(!frame.note()->isHidden());
        for (int i = 0; i < 5; ++i) QVERIFY(frame.value(i)->text().isEmpty());

        // Out of the regulation's range: the point it was judged on, no grade.
        EnergyFigures small = passing();
        // The grade row empties though grade 74.77 is set. The input power it was judged on and
        // the FEI still show, and 0.0912 rounds to "0.091".
        small.ecodesign_status = TALVERO_ENERGY_OUT_OF_SCOPE;
        small.passed = 0;
        small.bep_input_power = 0.0912;
        frame.show_figures(small);
        QCOMPARE(frame.note()->text(), QString("EU ecodesign: electric input power outside 125 W to 500 kW"));
        QVERIFY(frame.value(0)->text().isEmpty());
        QCOMPARE(frame.value(3)->text(), QString("0.091"));
        QCOMPARE(frame.value(4)->text(), QString("1.44"));

        // The basis beside the figure; an unhoused fan, rated on the static
        // basis, gets the basis beside the gap and the reason in the note.
        frame.show_figures(passing());
        // A fan on the total basis shows that basis beside its FEI.
        QCOMPARE(frame.unit(4)->text(), QString("total pressure"));
        EnergyFigures plug = passing();
        plug.fan_type = TALVERO_FAN_TYPE_BACKWARD_UNHOUSED;
        plug.fei_basis = TALVERO_FEI_STATIC;
        plug.fei_status = TALVERO_ENERGY_NO_STATIC_REFERENCE;
        // Here the figure is zero as well, unlike the static case in figures_in_every_language,
        // where 1.436 remains. In both cases the row is blank.
        plug.fei = 0;
        frame.show_figures(plug);
        QVERIFY(frame.value(4)->text().isEmpty());
        QCOMPARE(frame.unit(4)->text(), QString("static pressure"));
        QCOMPARE(frame.note()->text(), QString("FEI: unhoused fans are rated on the static-pressure basis, whose "
                                               "reference fan power is not available: no FEI is given"));

        // A failing fan is marked in red.
        EnergyFigures fail = passing();
        fail.passed = 0;
        frame.show_figures(fail);
        QCOMPARE(frame.verdict()->text(), QString("FAIL"));
        // The red is checked through the text of the style sheet.
        QVERIFY(frame.verdict()->styleSheet().contains("255, 0, 0"));

        // A library without the export.
        EnergyFigures old{};
        // Both statuses stay zero, so the verdict is not available and no note explains it.
        old.code = -1;
        frame.show_figures(old);
        QCOMPARE(frame.verdict()->text(), QString("not available"));
        QVERIFY(frame.note()->isHidden());
    }

    // The window asks the bridge for the figures of its fan with the outlet
    // of the duty, and shows them beside its other frames.
    void inside_the_fan_detail_window()
    {
        // Loads text set 2, which the expected verdict "pass" needs.
        load_builtin(2);
        QTemporaryDir dir;
        // A fresh empty directory as the data directory, so the window finds no files left from
        // elsewhere.
        g().data_dir = dir.path();
        QuietSink sink;
        // The sink is a local, so it is unset at the end, after the window in the inner block is
        // gone.
        set_messages(&sink);
        EngineApi api;
        // Only the energy entry is set on the api.
        api.energy = &fake_energy;
        bridge().set_api(api);
        // Resets the record, so calls made for any earlier window do not count.
        library = Library{};
        library.answer = passing();
        auto& s = selection_state();
        s.duty = EngineDuty{};
        // The outlet of the duty, expected to reach the library unchanged.
        s.duty.outlet = 1;
        FanResultRec fan;
        fan.name = QStringLiteral("CBK 710 R");
        fan.v[2] = 10000;
        fan.v[3] = 520;
        // The fan sits in slot 0, which is made both the last and the current slot, so the window
        // opens on it.
        bridge().fan_list[0] = fan;
        bridge().fan_last = 0;
        bridge().current_fan = 0;
        {
            // Building the window already asks for the figures. The block destroys the window
            // before the sink is unset.
            frmSoral w;
            // At least one call is required, since the window may ask more than once.
            QVERIFY(library.calls >= 1);
            QCOMPARE(library.outlet, 1);
            // Only the first 9 bytes are compared, the length of the name.
            QCOMPARE(QByteArray(library.designation, 9), QByteArray("CBK 710 R"));
            QVERIFY(w.energy_frame());
            QCOMPARE(w.energy_frame()->verdict()->text(), QString("pass"));
            QCOMPARE(w.energy_frame()->value(4)->text(), QString("1.44"));
            w.show();
            // The frame is visible with a positive height once the window is shown, so it takes
            // room in the layout.
            QVERIFY(w.energy_frame()->isVisible());
            QVERIFY(w.energy_frame()->height() > 0);
        }
        set_messages(nullptr);
    }
};

QTEST_MAIN(EnergyFrameTest)
#include "energy_frame_test.moc"
