// The drawing window and the drawings of the generated sample catalogue.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QFontMetricsF>
#include <QtEndian>
#include <dlfcn.h>

#include "catalogue/frm_disegno.hpp"
#include "crafted_emf.hpp"
#include "drawing/emf_picture.hpp"
#include "core/bridge.hpp"
#include "core/fan_archive.hpp"
#include "core/testi.hpp"
#include "shell/window_actions.hpp"
#include "shell_fixture.hpp"

using namespace soral;

namespace {

// Every test reads sample drawings from this generated catalogue folder, so the run directory must
// already hold it.
const QString kSampleData = QStringLiteral(TALVERO_RUN_DIR "/TALVERO_IT");

// Returns an empty array when the file cannot be opened, which the callers then test with
// isEmpty().
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive record: the name, then F[33]..F[58] = 200 + i, with A = 254.
QByteArray fan_record(const QByteArray& name)
{
    // The record starts zero-filled and the name is padded with spaces to its fixed width. Each
    // F[i] is a little-endian float at kFanParamsOffset + 4 * i, so F[34] = 234 lies at offset
    // kFanParamsOffset + 136 and F[57], F[58] = 257, 258 make the UxS cell "257x258". F[33] and
    // F[51] are both 254 so that 254 mm reads as exactly 10 in.
    QByteArray r(kFanRecordLength, '\0');
    r.replace(0, kFanNameLength, name.leftJustified(kFanNameLength, ' '));
    for (int i = 33; i <= 58; ++i) {
        const float v = i == 33 || i == 51 ? 254.0f : 200.0f + float(i);
        qToLittleEndian(v, r.data() + kFanParamsOffset + 4 * i);
    }
    return r;
}

// How many pixels differ from white.
int inked(const QImage& img)
{
    // Every pixel other than pure white counts, so both drawn lines and text add to the total.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

}  // namespace

class FrmDisegnoTest : public QObject {
    Q_OBJECT

private slots:
    // Loads the built-in texts once for the whole class. Globals set by one test persist into the
    // next, so each test that changes them sets them back.
    void initTestCase() { load_builtin(2); }
    void every_sample_drawing_renders();
    void damaged_metafiles_give_no_picture();
    void damaged_drawing_says_why_in_the_window();
    void large_drawing_copies_a_bounded_bitmap();
    void explorer_model_in_both_unit_systems();
    void model_missing_from_its_archive();
    void fan_detail_opening_keeps_the_record_number();
    void copy_drawing_puts_metafile_svg_and_bitmap();
    void converter_cannot_tear_down_fontconfig();
};

void FrmDisegnoTest::every_sample_drawing_renders()
{
    // Checks every .emf file in the sample folder, not a fixed list. The count at the end makes
    // sure the folder was not empty.
    QDirIterator it(kSampleData, {QStringLiteral("*.emf")}, QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const EmfPicture p = EmfPicture::from_file(path);
        QVERIFY2(!p.is_null(), qPrintable(path));
        QCOMPARE(p.size().toSize(), QSize(585, 273));  // the window's white area
        const QImage img = p.image();
        // More than 2000 inked pixels means the picture drew real content and not just a blank
        // page.
        QVERIFY2(inked(img) > 2000, qPrintable(path));
        // The dimension letters are there as text.
        for (const char* letter : {"[A]]", "[UxS]]", "[X4]]", "[t1]]"})
            QVERIFY2(p.svg().contains(letter), qPrintable(path + QLatin1Char(' ') + QLatin1String(letter)));
        ++count;
    }
    QVERIFY(count >= 4);
}

void FrmDisegnoTest::damaged_metafiles_give_no_picture()
{
    const QByteArray good = read_all(kSampleData + QStringLiteral("/CBK-R.emf"));
    QVERIFY(!good.isEmpty());
    QByteArray bad_size = good;
    // Writes 0x7FFFFFF0 into the size word of the first record, which starts right after the
    // 108-byte header.
    qToLittleEndian<quint32>(0x7FFFFFF0u, bad_size.data() + 108 + 4);  // first record past the end
    QByteArray no_eof = good.left(good.size() - 20);
    QByteArray bad_frame = good;
    qToLittleEndian<qint32>(0, bad_frame.data() + 32);  // empty frame and bounds
    qToLittleEndian<qint32>(-5, bad_frame.data() + 16);
    // Six inputs must all fail to load: nothing at all, 60 bytes (shorter than the header), an
    // oversized record, a file cut short by 20 bytes, a damaged frame, and plain text.
    for (const QByteArray& bytes : {QByteArray(), good.left(60), bad_size, no_eof, bad_frame, QByteArray(4000, 'x')})
        QVERIFY(EmfPicture::from_bytes(bytes).is_null());
    QVERIFY(EmfPicture::from_file(QStringLiteral("/no/such/file.emf")).is_null());
    // A missing file leaves problem() empty, while damaged bytes carry a reason. This is how a
    // caller can tell "no drawing" apart from "bad drawing".
    QVERIFY(EmfPicture::from_file(QStringLiteral("/no/such/file.emf")).problem().isEmpty());  // missing: no message

    // What reached the converter unchecked before: read past the buffer,
    // overflowed a frame, took minutes to draw. Each is refused with its reason.
    using emf_test::put32;
    const emf_test::Metafile sound = emf_test::Metafile::sound();
    // Each copy of the sound metafile gets one change. "far" adds 1001 triangles spanning ±32000
    // in both axes.
    emf_test::Metafile comment = sound, far = sound;
    comment.record(70, {400, 0x43494447u, 2});
    for (int i = 0; i < 1001; ++i) far.triangle(-32000, -32000, 32000, -32000, 0, 32000);
    // Each row pairs damaged bytes with a phrase that problem() must contain. The lambdas patch
    // the finished bytes, so the description row makes the description start exactly at the end of
    // the file.
    const std::pair<emf_test::Bytes, const char*> rows[] = {
        {comment.bytes(), "comment of 400 bytes"},
        {sound.bytes([](emf_test::Bytes& b) { put32(b, 60, 4), put32(b, 64, static_cast<std::uint32_t>(b.size())); }),
         "description"},
        {sound.bytes([](emf_test::Bytes& b) { put32(b, 28, 0x80000000u); }), "pixels a side"},
        {far.bytes(), "far outside"},
    };
    // The unchanged metafile must load. That proves each refusal below comes from its own single
    // change.
    QVERIFY(!EmfPicture::from_bytes(QByteArray(reinterpret_cast<const char*>(sound.bytes().data()),
                                               static_cast<qsizetype>(sound.bytes().size())))
                 .is_null());
    for (const auto& [bytes, why] : rows) {
        const EmfPicture p = EmfPicture::from_bytes(
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        QVERIFY2(p.is_null(), why);
        QVERIFY2(p.problem().contains(QLatin1String(why)), qPrintable(p.problem()));
    }
}

void FrmDisegnoTest::damaged_drawing_says_why_in_the_window()
{
    test::WorkDir dir;
    dir.write_data(QStringLiteral("AAA-250.DAT"), fan_record("AAA 250"));
    QByteArray emf = read_all(kSampleData + QStringLiteral("/CBK-R.emf"));
    // Puts the description at offset 400 with length 4. The window must then show the reason
    // instead of failing silently.
    qToLittleEndian<quint32>(400, emf.data() + 64);  // description at 400 of a header of 108 bytes
    qToLittleEndian<quint32>(4, emf.data() + 60);
    dir.write_data(QStringLiteral("AAA-250.emf"), emf);
    frmDisegno w(QStringLiteral("AAA 250"));
    QVERIFY(w.drawing().is_null());
    QVERIFY(!w.copy_drawing_button()->isEnabled());
    QVERIFY(w.drawing().problem().contains(QStringLiteral("description")));
    // Searches the children for the DrawingArea; the last match found is kept.
    QWidget* area = nullptr;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (dynamic_cast<DrawingArea*>(child)) area = child;
    QVERIFY(area);
    w.resize(w.sizeHint());
    // The area must still have ink, here from the message text, while the table keeps the
    // archive's values.
    QVERIFY(inked(area->grab().toImage()) > 200);  // the message, in the place of the drawing
    QCOMPARE(w.cells()->item(1, 0)->text(), QStringLiteral("254"));  // the values are still there
}

void FrmDisegnoTest::large_drawing_copies_a_bounded_bitmap()
{
    // 3000 x 3000 pixels: at twice its size the bitmap would take 288 MB.
    const auto bytes = emf_test::Metafile::sound().bytes([](emf_test::Bytes& b) {
        emf_test::put32(b, 32, 79375), emf_test::put32(b, 36, 79375);
    });
    const EmfPicture p =
        EmfPicture::from_bytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    QVERIFY(!p.is_null());
    QCOMPARE(p.size().toSize(), QSize(3000, 3000));
    // The clipboard bitmap is scaled up but capped. Doubling 3000 x 3000 would give 6000 x 6000 =
    // 36 million pixels, above the 32 million limit, so the width must land between 3000 and that
    // cap.
    const auto data = p.mime_data();
    const QImage img = qvariant_cast<QImage>(data->imageData());
    QVERIFY(!img.isNull());
    QVERIFY(qint64(img.width()) * img.height() <= 32'000'000);
    QVERIFY(img.width() > 3000);
}

void FrmDisegnoTest::explorer_model_in_both_unit_systems()
{
    test::WorkDir dir;
    // A '.' decimal separator keeps the expected cell texts free of commas.
    g().separators.decimal = QLatin1Char('.');
    dir.write_data(QStringLiteral("AAA-250.DAT"), fan_record("AAA 250"));
    dir.write_data(QStringLiteral("AAA-250.emf"), read_all(kSampleData + QStringLiteral("/CBK-R.emf")));

    frmDisegno metric(QStringLiteral("AAA 250"));
    // The archive file AAA-250 is found from the model name "AAA 250". Its single record supplies
    // the cells: row 1 holds cells 0 to 17, and row 3 holds cells 18 and up, so column 6 is cell
    // 24, UxS.
    QCOMPARE(metric.archive(), QStringLiteral("AAA-250"));
    QCOMPARE(metric.windowTitle(), QStringLiteral("Fan Dimensional Data: AAA 250"));
    QVERIFY(!metric.drawing().is_null());
    QCOMPARE(metric.cells()->item(0, 0)->text(), QStringLiteral("A"));
    QCOMPARE(metric.cells()->item(1, 0)->text(), QStringLiteral("254"));
    QCOMPARE(metric.cells()->item(3, 6)->text(), QStringLiteral("257x258"));  // UxS
    // Print stays disabled because this test registers no print action.
    QVERIFY(!metric.print_button()->isEnabled());  // no printing registered

    // Seeding the clipboard with "old" proves that the click really replaced its text.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::mouseClick(metric.copy_data_button(), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    // Headed by the fan and the unit, so that a pasted table says what it is.
    QVERIFY(copied.startsWith(QStringLiteral("AAA 250\tA\tB")));
    QVERIFY(copied.contains(QStringLiteral("\r\n[mm]\t254\t234\t")));

    // Set back at the end, since g() is not reset between tests of this class. Cells 0 and 18,
    // each 254 mm, both read as 10 in.
    g().imperial = true;
    frmDisegno us(QStringLiteral("AAA 250"));
    QCOMPARE(us.units_line(), QStringLiteral("All dimensions in [in]"));
    QCOMPARE(us.cells()->item(1, 0)->text(), QStringLiteral("10"));
    QCOMPARE(us.cells()->item(3, 0)->text(), QStringLiteral("10"));  // cell 18, two decimals
    g().imperial = false;
}

void FrmDisegnoTest::model_missing_from_its_archive()
{
    test::WorkDir dir;
    dir.write_data(QStringLiteral("AAA-B1.DAT"), fan_record("AAA 250 B1"));
    dir.write_data(QStringLiteral("AAA-B1.emf"), read_all(kSampleData + QStringLiteral("/CBK-R.emf")));
    // The drawing is found from the series name AAA-B1, but the archive only holds "AAA 250 B1".
    // So the drawing is shown while every value cell stays empty and the headings remain.
    frmDisegno w(QStringLiteral("AAA 315 B1"));
    QVERIFY(!w.drawing().is_null());
    QVERIFY(w.copy_drawing_button()->isEnabled());
    for (int i = 0; i < 18; ++i) QCOMPARE(w.cells()->item(1, i)->text(), QString());
    QCOMPARE(w.cells()->item(2, 6)->text(), QStringLiteral("UxS"));

    // No archive and no drawing at all: white area, empty cells, no crash.
    frmDisegno none(QStringLiteral("ZZZ 100 Q"));
    QVERIFY(none.drawing().is_null());
    QVERIFY(!none.copy_drawing_button()->isEnabled());
    QCOMPARE(none.cells()->item(1, 0)->text(), QString());
}

void FrmDisegnoTest::fan_detail_opening_keeps_the_record_number()
{
    test::WorkDir dir;
    // The archive holds two records, and the fan's name matches the second. That is why record 2
    // is expected after the window opens.
    dir.write_data(QStringLiteral("AAA-B1.DAT"), fan_record("AAA 200 B1") + fan_record("AAA 250 B1"));
    Bridge& b = bridge();
    b.fan_list[0] = FanResultRec{};
    b.fan_list[0].name = QStringLiteral("AAA 250 B1");
    b.fan_last = 0;
    b.current_fan = 0;
    // Installs the catalogue windows' actions. Without this call the fan_drawing action would not
    // exist.
    register_catalogue_windows();
    QVERIFY(has_window_action(WindowAction::fan_drawing));
    // The action opens the window modally; close it as soon as it shows.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<frmDisegno*>(w)) {
                QCOMPARE(d->cells()->item(1, 0)->text(), QStringLiteral("254"));
                QCOMPARE(d->opened_from_explorer(), false);
                d->exit_button()->click();
            }
    });
    run_window_action(WindowAction::fan_drawing, nullptr);
    QCOMPARE(b.fan_list[0].record, 2);
    // Clears the shared bridge and the registered actions so later tests start without a current
    // fan or a drawing window.
    b.fan_last = -1;
    b.current_fan = -1;
    set_window_action(WindowAction::fan_drawing, nullptr);
    set_window_action(WindowAction::explorer_drawing, nullptr);
}

void FrmDisegnoTest::copy_drawing_puts_metafile_svg_and_bitmap()
{
    test::WorkDir dir;
    const QByteArray emf = read_all(kSampleData + QStringLiteral("/CBK-R.emf"));
    dir.write_data(QStringLiteral("CBK-R.emf"), emf);
    // No archive exists for "CBK 400 R", yet the drawing CBK-R.emf is found and copied.
    frmDisegno w(QStringLiteral("CBK 400 R"));
    QTest::mouseClick(w.copy_drawing_button(), Qt::LeftButton);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    // The metafile is put on the clipboard byte for byte, next to an SVG document and a bitmap
    // with real ink.
    QCOMPARE(data->data(kEmfMimeType), emf);  // the file's own bytes
    QVERIFY(data->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    QVERIFY(data->hasImage());
    QVERIFY(inked(qvariant_cast<QImage>(data->imageData())) > 2000);
}

// The converter calls fontconfig's FcFini() after placing a text; after some
// damaged drawings that aborted the whole process. The program's own no-op
// must be the one every caller in the process reaches, and fonts keep
// working after it.
void FrmDisegnoTest::converter_cannot_tear_down_fontconfig()
{
    // Looks up FcFini the way any caller in the process would reach it. It must resolve outside
    // libfontconfig, meaning the program's own definition takes precedence.
    void* const fini = dlsym(RTLD_DEFAULT, "FcFini");
    QVERIFY(fini);
    Dl_info where{};
    QVERIFY(dladdr(fini, &where) != 0 && where.dli_fname);
    QVERIFY2(!QByteArray(where.dli_fname).contains("libfontconfig"), where.dli_fname);
    // Calls the resolved function directly. Measuring text afterwards shows fonts still work once
    // it has run.
    reinterpret_cast<void (*)()>(fini)();
    QFont font(QStringLiteral("Arial"));
    QVERIFY(QFontMetricsF(font).horizontalAdvance(QStringLiteral("CBK 710 R")) > 10);
}

QTEST_MAIN(FrmDisegnoTest)
#include "frm_disegno_test.moc"
