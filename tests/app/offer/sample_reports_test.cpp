// The reports of a sample fan with the real library on the sample
// catalogue: the fan data sheet, the dimension drawing and the curve table,
// each taken from its window and printed to PDF, then read back.
#include <QDir>
#include "core/calcolo.hpp"
#include <QtMath>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "chart/surface.hpp"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "belt/belt_windows.hpp"
#include "belt/frm_trasmiss.hpp"
#include "catalogue/frm_disegno.hpp"
#include "curves/frm_grafico.hpp"
#include "core/selection_state.hpp"
#include "core/curve_table.hpp"
#include "curves/frm_vcurves.hpp"
#include "detail/energy_frame.hpp"
#include "detail/frm_soral.hpp"
#include "offer/frm_printbox.hpp"
#include "offer/offer_windows.hpp"
#include "print/reports.hpp"
#include "print/sheets.hpp"
#include "selection/frm_selezione.hpp"
#include "core/bridge.hpp"
#include "core/catalog.hpp"
#include "core/global.hpp"
#include "core/messages.hpp"
#include "core/testi.hpp"

using namespace soral;
using namespace soral::offer;

namespace {

class QuietSink : public MessageSink {
public:
    QStringList said;
    void message(const QString& title, const QString& text) override { said << title + QLatin1Char('|') + text; }
    bool ask(const QString&, const QString&) override { return false; }
};

QStringList pdf_pages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

}  // namespace

class SampleReportsTest : public QObject {
    Q_OBJECT

    QTemporaryDir out_;
    QuietSink sink_;
    FanResultRec fan_;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        out_.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_REPORTS"));
        if (!out_.autoRemove()) qInfo("reports kept in %s", qPrintable(out_.path()));
        Global& s = g();
        s.start_dir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(TALVERO_RUN_DIR)));
        s.data_dir = data_dir_of(QDir::currentPath());
        s.separators.decimal = QLatin1Char('.');
        s.settings = UserSettings{};
        s.settings.user_data[0] = QStringLiteral("Sample Customer Ltd");
        s.duty_defaults = default_duty();
        load_builtin(2);
        set_messages(&sink_);
        QVERIFY(read_product_list());
        bridge().set_library_candidates({QStringLiteral(TALVERO_BIN_DIR "/libtalvero.so")});
        for (ProductEntry& e : s.product_list) e.selected = e.code == QStringLiteral("CBK-R");
        frmSelezione selection;
        selection.start();
        QVERIFY2(bridge().fan_last >= 0, qPrintable(sink_.said.join(QLatin1Char('\n'))));
        bridge().current_fan = 0;
        fan_ = bridge().fan_list[0];
        print_options() = {};
        print_options().notes = QStringLiteral("Fan for the paint shop extraction, line 2.");
        print_options().project = QStringLiteral("Paint shop");
        print_options().reference = QStringLiteral("Ref 4711");
    }

    // Every printout names the job the print dialog asked for.
    static void carries_the_job(const QString& page)
    {
        for (const char* text : {"Sample Customer Ltd", "Paint shop", "Ref 4711"})
            QVERIFY2(page.contains(QLatin1String(text)), text);
    }

    void cleanupTestCase() { set_messages(nullptr); }

    void fan_data_sheet()
    {
        frmSoral detail;
        const DatasheetSheet sheet = datasheet_sheet(detail);
        // Ten rows of the working point, the air as given (the default,
        // standard air: its density alone) and the motor efficiency.
        QCOMPARE(sheet.working_rows.size(), std::size_t(12));
        const QString pdf = out_.filePath(QStringLiteral("datasheet.pdf"));
        QCOMPARE(report_to_pdf(report_job(sheet), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(fan_.name.trimmed()));
        QVERIFY(pages[0].contains(offices()[0].name.left(12)));  // the head office, whatever the receiver
        QVERIFY(pages[0].contains(QStringLiteral("Working Point Data")));
        QVERIFY(pages[0].contains(QStringLiteral("paint shop extraction")));
        QVERIFY(pages[0].contains(QStringLiteral("Operational Conditions")));
        QVERIFY(pages[0].contains(QStringLiteral("Version")));

        // The energy block: the Energy frame's figures as the window shows
        // them, with the regulation and the standard named.
        const EnergyFrame* energy = detail.energy_frame();
        QCOMPARE(sheet.energy_caption, energy->title());
        QCOMPARE(sheet.energy_rows.size(), std::size_t(6));
        QCOMPARE(sheet.energy_rows[0].value(1), energy->verdict()->text());
        QCOMPARE(sheet.energy_rows[0].value(1), QStringLiteral("pass"));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(sheet.energy_rows[std::size_t(i) + 1].value(1), energy->value(i)->text().trimmed());
            QCOMPARE(sheet.energy_rows[std::size_t(i) + 1].value(2), energy->unit(i)->text().trimmed());
            QVERIFY2(!energy->value(i)->text().isEmpty(), qPrintable(QString::number(i)));
            QVERIFY2(pages[0].contains(energy->value(i)->text()), qPrintable(energy->value(i)->text()));
        }
        QVERIFY(pages[0].contains(energy->unit(0)->text()));  // the minimum N, "≥ 67"
        QVERIFY(pages[0].contains(QStringLiteral("Energy")));
        QVERIFY(pages[0].contains(QStringLiteral("Regulation (EU) 2024/1834")));
        QVERIFY(pages[0].contains(QStringLiteral("ANSI/AMCA")));
        QVERIFY(pages[0].contains(QStringLiteral("pass")));

        // The sound pressure where the window's listener stands (the
        // program's default: 1 m, hemispherical), as the window shows it.
        const SoundValues& so = detail.values().sound;
        QCOMPARE(sheet.pressure_line, QStringLiteral("Sound pressure level at 1 m (Q = 2, free field)"));
        QVERIFY(pages[0].contains(sheet.pressure_line));
        QVERIFY(!so.outlet_lpa.isEmpty());
        QVERIFY2(pages[0].contains(QStringLiteral("%1 dBA / %2 dB").arg(so.outlet_lpa, so.outlet_lp)),
                 qPrintable(sheet.pressure_values));
        QVERIFY(pages[0].contains(QStringLiteral("%1 dBA / %2 dB").arg(so.inlet_lpa, so.inlet_lp)));
    }

    // The air rows show what the user gave: a density alone; a temperature
    // and an altitude with the density they give; for the program's default
    // air (20.544 °C at sea level, standard air) its density, never the
    // temperature to three decimals nobody typed.
    void air_as_given()
    {
        const auto rows = [this](const SelectionState& st) {
            QStringList out;
            for (const QStringList& r : offer::datasheet_sheet(detail_values(fan_, st), fan_, st).working_rows)
                out << r.value(0) + QLatin1Char('=') + r.value(1);
            return out.join(QLatin1Char('|'));
        };
        SelectionState st;
        st.input.value = default_duty();
        QVERIFY(rows(st).contains(QStringLiteral("Density=1.2|")));
        QVERIFY(!rows(st).contains(QStringLiteral("Temperature")));
        QVERIFY(!rows(st).contains(QStringLiteral("20.544")));
        st.options.fixed_density = true;
        st.input.value[kDensity] = 1.15;
        QVERIFY(rows(st).contains(QStringLiteral("Density=1.15|")));
        QVERIFY(!rows(st).contains(QStringLiteral("Temperature")));
        QVERIFY(!rows(st).contains(QStringLiteral("Altitude")));
        st.options.fixed_density = false;
        st.input.value[kTemperature] = 30;
        st.input.value[kAltitude] = 500;
        // 101325 Pa x (1 - 0.0065 x 500 / 288.15)^5.2559 = 95461 Pa; / (287.5 x 303.15) = 1.0953 kg/m³.
        const QString given = rows(st);
        QVERIFY2(given.contains(QStringLiteral("Temperature=30|Altitude=500|Density=1.095|")), qPrintable(given));
    }

    // The data sheet's chart is small: at a common screen or preview
    // resolution its frame and the flow-axis ticks must still show as ink,
    // not vanish as lines thinner than a pixel do.
    void printed_chart_shows_its_frame_and_ticks()
    {
        frmSoral detail;
        const DatasheetSheet sheet = datasheet_sheet(detail);
        QVERIFY(sheet.paint_chart);
        constexpr double dpi = 110;
        const double px = dpi / 25.4;
        // The chart's box on the sheet: 109.6 x 68.4 mm.
        QImage image(qRound(109.6 * px), qRound(68.4 * px), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        {
            QPainter p(&image);
            sheet.paint_chart(p, QRectF(image.rect()));
        }
        // Where the frame and ticks are, from the same chart recorded.
        chart::ChartState st = chart_state();
        chart::RecordingSurface rec;
        soral::draw_chart(st, fan_, rec);
        const auto rects = rec.of(chart::RecordingSurface::Op::rectangle);
        QVERIFY(!rects.empty());
        const auto to_px = [&](double u, double v) {
            return QPointF((u - rec.left) / (rec.right - rec.left) * image.width(),
                           (v - rec.top) / (rec.bottom - rec.top) * image.height());
        };
        // The darkest pixel within a pixel of `at`.
        const auto ink = [&image](QPointF at) {
            int darkest = 255;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const QPoint q(qFloor(at.x()) + dx, qFloor(at.y()) + dy);
                    if (image.rect().contains(q)) darkest = std::min(darkest, image.pixelColor(q).lightness());
                }
            return darkest;
        };
        const QPointF a = to_px(rects[0].x1, rects[0].y1);
        const QPointF b = to_px(rects[0].x2, rects[0].y2);
        for (double t = 0.05; t < 1; t += 0.1) {
            for (const QPointF at : {QPointF(a.x() + t * (b.x() - a.x()), a.y()), QPointF(a.x() + t * (b.x() - a.x()), b.y()),
                                     QPointF(a.x(), a.y() + t * (b.y() - a.y())), QPointF(b.x(), a.y() + t * (b.y() - a.y()))})
                QVERIFY2(ink(at) <= 160, qPrintable(QStringLiteral("frame at %1,%2: %3").arg(at.x()).arg(at.y()).arg(ink(at))));
        }
        // The flow axis's ticks: short vertical lines from the bottom edge.
        const double bottom = std::min(rects[0].y1, rects[0].y2);
        int ticks = 0;
        for (const auto& l : rec.lines()) {
            if (l.x1 != l.x2 || std::abs(l.y1 - bottom) > 1e-9 || l.y2 >= l.y1) continue;
            const QPointF mid = to_px(l.x1, (l.y1 + l.y2) / 2);
            QVERIFY2(ink(mid) <= 160, qPrintable(QStringLiteral("tick at %1: %2").arg(mid.x()).arg(ink(mid))));
            ++ticks;
        }
        QVERIFY(ticks >= 3);
    }

    void energy_block_says_why_a_figure_is_missing()
    {
        // A series without its energy facts: the block says why in the
        // language in force, and the page stays one page. The catalogue is
        // shared with other tests, so a copy of its folder (links to its
        // files) leaves the facts file out.
        QTemporaryDir work;
        const QString source = g().data_dir;
        const QString copy = work.filePath(QStringLiteral("TALVERO_IT"));
        QVERIFY(QDir().mkpath(copy));
        for (const QFileInfo& entry : QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            if (entry.fileName().compare(QStringLiteral("CBK-R.NRG"), Qt::CaseInsensitive) != 0)
                QVERIFY(QFile::link(entry.absoluteFilePath(), copy + QLatin1Char('/') + entry.fileName()));
        const QString kept_dir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        g().data_dir = data_dir_of(work.path());
        load_builtin(4);  // Français
        g().settings.language = 4;
        frmSoral detail;
        const DatasheetSheet sheet = datasheet_sheet(detail);
        load_builtin(2);
        g().settings.language = 2;
        QVERIFY(QDir::setCurrent(kept_dir));
        g().data_dir = source;
        QVERIFY(sheet.energy_note.contains(QStringLiteral("Règlement (UE) 2024/1834")));
        QVERIFY(sheet.energy_note.contains(QStringLiteral("pas de données énergétiques pour cette série")));
        const QString pdf = out_.filePath(QStringLiteral("datasheet_fr.pdf"));
        QCOMPARE(report_to_pdf(report_job(sheet), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Énergie")));
        QVERIFY(pages[0].contains(QStringLiteral("non disponible")));
        QVERIFY(pages[0].contains(QStringLiteral("pas de données")));
    }

    void dimension_drawing()
    {
        FanResultRec fan = fan_;
        frmDisegno window(fan);
        const DrawingSheet sheet = drawing_sheet(window);
        QVERIFY(sheet.paint_picture);
        const QString pdf = out_.filePath(QStringLiteral("drawing.pdf"));
        QCOMPARE(report_to_pdf(report_job(sheet), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(fan_.name.trimmed()));
        carries_the_job(pages[0]);
        QVERIFY(pages[0].contains(QStringLiteral("All dimensions in [mm]")));  // as the window says
    }

    void performance_chart()
    {
        frmGrafico window(fan_.name.trimmed() + QStringLiteral(",CBK-R"));
        ChartSheet sheet;
        sheet.title = window.windowTitle();
        QVERIFY(!window.fan().name.isEmpty());
        QPointer<frmGrafico> pointer(&window);
        sheet.paint_chart = [pointer](QPainter& p, const QRectF& target) {
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(8);
            chart::PainterSurface surface(p, target, font, 0.12 * p.device()->logicalDpiX() / 25.4);
            pointer->draw_chart_on(surface);
        };
        const QString pdf = out_.filePath(QStringLiteral("chart.pdf"));
        QCOMPARE(report_to_pdf(report_job(sheet), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("[m³/h]")));  // the chart's axis, drawn
        carries_the_job(pages[0]);
    }

    void belt_drive()
    {
        std::optional<BeltSheet> sheet;
        belt::set_modal_runner([&sheet](QDialog& dialog) {
            if (auto* w = dynamic_cast<belt::frmTrasmiss*>(&dialog)) sheet = belt_sheet(*w);
        });
        belt::register_belt_windows();
        frmSoral detail;
        detail.standard_button()->click();
        belt::set_modal_runner(nullptr);
        QVERIFY2(sheet.has_value(), qPrintable(sink_.said.join(QLatin1Char('\n'))));
        QCOMPARE(sheet->results.rows.size(), std::size_t(12));
        const QString pdf = out_.filePath(QStringLiteral("belt.pdf"));
        const BeltSheet& s = *sheet;
        QCOMPARE(report_to_pdf(report_job(s), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(s.motor.caption.trimmed()));
        QVERIFY(pages[0].contains(QStringLiteral("Version")));
    }

    void curve_table()
    {
        // As the fan detail window opens it: the table, then the graph.
        QVERIFY(curves::get_curve_table(fan_));
        curves::CurveState& state = curves::curve_state();
        state.speed = curves::speed_of(fan_);
        state.graph = curves::build_curve_graph(state, fan_, curves::current_units());
        frmVcurves window(fan_);
        const CurvesSheet sheet = curves_sheet(window);
        QCOMPARE(sheet.grid_rows.size(), std::size_t(22));
        QVERIFY(sheet.red_row > 0);
        const QString pdf = out_.filePath(QStringLiteral("curves.pdf"));
        QCOMPARE(report_to_pdf(report_job(sheet), pdf), QString());
        const QStringList pages = pdf_pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(sheet.grid_rows[1][0].trimmed()));
        carries_the_job(pages[0]);
        QVERIFY(pages[0].contains(QStringLiteral("Duty:")));  // and the fan's duty under the table
        QVERIFY(pages[0].contains(QStringLiteral("Working point:")));
    }
};

QTEST_MAIN(SampleReportsTest)
#include "sample_reports_test.moc"
