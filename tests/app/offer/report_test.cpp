// Printed reports read back as a reader reads them: each is printed to PDF
// and its pages are read with pdftotext (poppler-utils), page count, texts
// and, where a rule places a text, its position on the page.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "offer/frm_printbox.hpp"
#include "print/print_core.hpp"
#include "print/reports.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"
#include "write_failures.hpp"

using namespace soral;
using namespace soral::offer;

namespace {

// Runs pdftotext with the given arguments and returns its standard output decoded as UTF-8,
// waiting up to 30 seconds. A failed or missing run gives an empty string.
QString run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page.
QStringList pages(const QString& pdf)
{
    QStringList result;
    // "-" writes to standard output, and -layout keeps a table row's words on one line. pdftotext
    // ends each page with a form feed, so the text after the last one is blank and is dropped.
    const QString all = run({QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    result = all.split(QLatin1Char('\f'));
    if (!result.isEmpty() && result.last().trimmed().isEmpty()) result.removeLast();
    return result;
}

// The top of the first word `word` on page `page`, in millimetres.
double word_top_mm(const QString& pdf, int page, const QString& word)
{
    // -bbox gives each word with its box in points; -f and -l limit the output to one page.
    const QString html = run({QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // The word is escaped so it matches literally, and it must be the whole text of its element;
    // the first match wins.
    const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>%1<").arg(QRegularExpression::escape(word)));
    const auto m = re.match(html);
    // Converts points to millimetres: 680.3 pt × 25.4 / 72 ≈ 240 mm. Returns -1 when the word is
    // not on the page.
    return m.hasMatch() ? m.captured(1).toDouble() * 25.4 / 72.0 : -1.0;
}

// Builds an offer sheet with fixed labels and numbered rows. Standard codes run STD01, STD02 and
// so on, and special codes start at SPC01, padded to two digits so count can find them.
OfferSheet sheet(int standard, int special)
{
    OfferSheet s;
    s.title = QStringLiteral("Offer Request");
    s.sender_label = QStringLiteral("Sender");
    s.sender = QStringLiteral("Old Co\nItaly - 20100 Milano (MI) \nVia Roma 1\n");
    s.receiver_label = QStringLiteral("Receiver");
    s.receiver = offices()[0].name + QLatin1Char('\n') + offices()[0].address;
    s.compiled_label = QStringLiteral("User Name");
    s.compiled_by = QStringLiteral("Anna");
    s.date_label = QStringLiteral("Date");
    s.date = QStringLiteral("13/12/2026");
    s.products_title = QStringLiteral("Requested Products");
    s.standard_heading = QStringLiteral("Standard Products");
    s.special_heading = QStringLiteral("Special Products");
    s.standard_columns = {"Code", "Description", "Quantity", "Date"};
    s.special_columns = {"Code", "Description", "Notes", "Actual Quantity", "Annual Quantity", "Date"};
    for (int k = 1; k <= standard; ++k)
        s.standard_rows.push_back({QStringLiteral("STD%1").arg(k, 2, 10, QLatin1Char('0')), "CBK 400 R", "1", ""});
    for (int k = 1; k <= special; ++k)
        s.special_rows.push_back({QStringLiteral("SPC%1").arg(k, 2, 10, QLatin1Char('0')), "AXV 630 S", "ATEX", "2", "", ""});
    s.prescription = QStringLiteral("Prescription");
    s.checks = {"Product with S/N", "Accompanying Documents", "Customised Packaging", "Tests"};
    s.annexes = QStringLiteral("Annexes");
    s.yes = QStringLiteral("Yes");
    s.no = QStringLiteral("No");
    s.signature = QStringLiteral("Signature");
    s.continue_text = QStringLiteral("continue next page");
    return s;
}

// Counts whole words made of the prefix and exactly two digits, e.g. "STD07". A bare "STD" or a
// code with more digits is not counted.
int count(const QString& page, const QString& prefix)
{
    return static_cast<int>(page.count(QRegularExpression(QStringLiteral("\\b%1\\d\\d\\b").arg(prefix))));
}

}  // namespace

class ReportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Runs once. QSKIP here skips every test of the class when pdftotext is missing, including
    // tests that never read a PDF.
    void initTestCase()
    {
        // KEEP_REPORTS=1 keeps the printed PDF files to look at.
        dir_.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_REPORTS"));
        if (!dir_.autoRemove()) qInfo("reports kept in %s", qPrintable(dir_.path()));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        load_builtin(2);
    }

    // Page one holds at most 21 standard rows and a later page up to 33: 80 = 21 + 33 + 26.
    // Special rows share page one with the standard table; after 5 standard rows, 12 of them fit
    // there. They start on a new page when 21 standard rows fill page one.
    void offer_request_pages_data()
    {
        QTest::addColumn<int>("standard");
        QTest::addColumn<int>("special");
        QTest::addColumn<QList<int>>("standard_per_page");
        QTest::addColumn<QList<int>>("special_per_page");
        QTest::newRow("50 standard rows: 21, then 29 on page #1") << 50 << 0 << QList<int>{21, 29} << QList<int>{0, 0};
        QTest::newRow("20 standard rows: one page") << 20 << 0 << QList<int>{20} << QList<int>{0};
        QTest::newRow("exactly 21 standard rows: one page") << 21 << 0 << QList<int>{21} << QList<int>{0};
        QTest::newRow("80 standard rows: 21, 33, 26") << 80 << 0 << QList<int>{21, 33, 26} << QList<int>{0, 0, 0};
        QTest::newRow("both tables fit page 1") << 10 << 5 << QList<int>{10} << QList<int>{5};
        QTest::newRow("special rows fill page 1, rest follow") << 5 << 20 << QList<int>{5, 0} << QList<int>{12, 8};
        QTest::newRow("21 standard rows: special on a page of its own") << 21 << 3 << QList<int>{21, 0}
                                                                         << QList<int>{0, 3};
        QTest::newRow("special follows the standard continuation") << 30 << 4 << QList<int>{21, 9} << QList<int>{0, 4};
    }
    void offer_request_pages()
    {
        QFETCH(int, standard);
        QFETCH(int, special);
        QFETCH(QList<int>, standard_per_page);
        QFETCH(QList<int>, special_per_page);
        const OfferSheet s = sheet(standard, special);
        const QString pdf = dir_.filePath(QStringLiteral("offer.pdf"));
        const ReportJob job = report_job(s);
        // An empty string from report_to_pdf means the PDF was written.
        QCOMPARE(report_to_pdf(job, pdf), QString());
        const QStringList text = pages(pdf);
        // The page count must equal the length of the per-page lists.
        QCOMPARE(text.size(), standard_per_page.size());
        for (int k = 0; k < text.size(); ++k) {
            QCOMPARE(count(text[k], QStringLiteral("STD")), standard_per_page[k]);
            QCOMPARE(count(text[k], QStringLiteral("SPC")), special_per_page[k]);
            // The bottom block on page 1 only; continuation pages numbered per table.
            QCOMPARE(text[k].contains(QStringLiteral("Signature")), k == 0);
            QCOMPARE(text[k].contains(QStringLiteral("continue next page")), k + 1 < text.size());
            if (k > 0) QVERIFY(text[k].contains(QRegularExpression(QStringLiteral("OFFER REQUEST\\s+-\\s+#\\d"))));
        }
        QVERIFY(text[0].contains(QStringLiteral("OFFER REQUEST")));
        QCOMPARE(text[0].contains(QStringLiteral("STANDARD PRODUCTS")), standard > 0);
        if (text.size() > 1) {
            // "continue next page" at y0 + 235 on page 1 (its top, within a millimetre).
            QVERIFY(qAbs(word_top_mm(pdf, 1, QStringLiteral("continue")) - 240.0) < 1.5);
        }
    }

    // With 50 rows, the first continuation page is labelled #1, holds STD22 through STD50 and
    // repeats the table's heading row.
    void the_first_continuation_page_is_number_1()
    {
        const OfferSheet s = sheet(50, 0);
        const QString pdf = dir_.filePath(QStringLiteral("offer50.pdf"));
        QCOMPARE(report_to_pdf(report_job(s), pdf), QString());
        const QStringList text = pages(pdf);
        QVERIFY(text[1].contains(QRegularExpression(QStringLiteral("OFFER REQUEST\\s+-\\s+#1\\b"))));
        QVERIFY(text[1].contains(QStringLiteral("STD22")) && text[1].contains(QStringLiteral("STD50")));
        QVERIFY(text[1].contains(QStringLiteral("Quantity")));  // heading row repeated
    }

    void without_standard_rows_special_products_follow_the_title()
    {
        const OfferSheet s = sheet(0, 2);
        const QString pdf = dir_.filePath(QStringLiteral("special.pdf"));
        QCOMPARE(report_to_pdf(report_job(s), pdf), QString());
        const QStringList text = pages(pdf);
        QCOMPARE(text.size(), 1);
        QVERIFY(!text[0].contains(QStringLiteral("STANDARD PRODUCTS")));
        // The special heading 3 below the line at y0 + 70.
        QVERIFY(qAbs(word_top_mm(pdf, 1, QStringLiteral("SPECIAL")) - 78.0) < 1.5);
        QVERIFY(text[0].contains(QStringLiteral("ATEX")));
    }

    // Expected rectangles are in mm on landscape A4. The width is 297 - 60 = 237 at x 30, so a
    // 1000 × 100 picture keeps its 10:1 ratio at 237 × 23.7. A square picture is limited by the
    // height left above the table, 132 × 132.
    void a_drawing_wider_than_the_page_is_printed_at_page_width_minus_60_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QRectF>("expected");  // mm on a landscape A4 page (297 x 210)
        QTest::newRow("wide: 237 wide, ratio kept") << QSizeF(1000, 100) << QRectF(30, 40, 237, 23.7);
        QTest::newRow("square: as high as fits above the table") << QSizeF(500, 500) << QRectF(30, 40, 132, 132);
    }
    void a_drawing_wider_than_the_page_is_printed_at_page_width_minus_60()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, expected);
        // The drawing is painted through a recording callback: where it was
        // asked to paint, in millimetres of the page.
        QRectF painted;
        DrawingSheet s;
        s.title = QStringLiteral("Drawing CBK 400 R");
        s.picture_size = picture;
        // Converts the target from device pixels to millimetres using the device's pixels per
        // millimetre, so the expectations do not depend on resolution.
        s.paint_picture = [&painted](QPainter& p, const QRectF& target) {
            const double k = p.device()->logicalDpiX() / 25.4;
            painted = QRectF(target.x() / k, target.y() / k, target.width() / k, target.height() / k);
        };
        // Letters A to Y get values 100 to 124; the test then looks for the last value, 124, in
        // the printed text.
        for (std::size_t i = 0; i < 25; ++i) {
            s.letters[i] = QString(QChar('A' + int(i)));
            s.values[i] = QString::number(100 + i);
        }
        const QString pdf = dir_.filePath(QStringLiteral("drawing.pdf"));
        QCOMPARE(report_to_pdf(report_job(s), pdf), QString());
        QVERIFY(qAbs(painted.x() - expected.x()) < 0.05 && qAbs(painted.y() - expected.y()) < 0.05);
        QVERIFY2(qAbs(painted.width() - expected.width()) < 0.05, qPrintable(QString::number(painted.width())));
        QVERIFY2(qAbs(painted.height() - expected.height()) < 0.05, qPrintable(QString::number(painted.height())));
        const QStringList text = pages(pdf);
        QCOMPARE(text.size(), 1);
        QVERIFY(text[0].contains(QStringLiteral("Drawing CBK 400 R")));
        QVERIFY(text[0].contains(QStringLiteral("124")));
    }

    // A PDF whose last piece cannot be written (a file size limit just below
    // its size, as a disk that fills at the end) leaves the old file whole
    // and says why; with room again it is written.
    void a_pdf_that_cannot_be_written_whole_keeps_the_old_file()
    {
        // The probe writes the same job under the same file name to learn the PDF's size. The
        // limit is then set 100 bytes below that size, so only the last part of the write fails.
        const ReportJob job = report_job(sheet(50, 0));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("probe")));
        const QString probe = dir_.filePath(QStringLiteral("probe/keep.pdf"));  // the same title, the same size
        QCOMPARE(report_to_pdf(job, probe), QString());
        const qint64 size = QFileInfo(probe).size();
        QVERIFY(size > 2000);
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("full")));
        const QString pdf = dir_.filePath(QStringLiteral("full/keep.pdf"));
        const auto read = [&pdf] {
            QFile f(pdf);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        // with_file_size_limit runs the lambda under the limit and returns its result, which is 0
        // only if report_to_pdf reports "File too large".
        QCOMPARE(talvero::test::with_file_size_limit(static_cast<rlim_t>(size - 100), [&] {
                     return report_to_pdf(job, pdf) == QStringLiteral("File too large") ? 0 : 1;
                 }),
                 0);
        QCOMPARE(read(), QByteArray("old"));
        // Hidden files are listed too, so a temporary file left next to keep.pdf would fail the
        // comparison.
        QCOMPARE(QDir(dir_.filePath(QStringLiteral("full"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("keep.pdf")});
        // Without the limit, the same path gets a whole PDF.
        QCOMPARE(report_to_pdf(job, pdf), QString());
        QVERIFY(is_whole_pdf(read()));
    }

    // Widths are in characters because the test measures a string by its length. "aaa bbb ccc ddd"
    // at width 9 cuts after "aaa bbb" (7), since adding " ccc" makes 11. "aaaa bbbb" at width 5
    // gives two lines of 4.
    void wrapped_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");  // measured in characters
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits: one line") << "two words" << 20.0 << QStringList{"two words"};
        QTest::newRow("cut at the last blank that fits") << "aaa bbb ccc ddd" << 9.0 << QStringList{"aaa bbb", "ccc ddd"};
        QTest::newRow("last word wider than the width stands alone") << "aa bbbbbbbbbbbb" << 6.0
                                                                     << QStringList{"aa", "bbbbbbbbbbbb"};
        QTest::newRow("a wide word inside the text does not end it") << "aa bbbbbbbbbbbb cc" << 6.0
                                                                     << QStringList{"aa", "bbbbbbbbbbbb", "cc"};
        QTest::newRow("line breaks make paragraphs") << "one\r\ntwo\nthree" << 20.0 << QStringList{"one", "two", "three"};
        QTest::newRow("blanks after a cut are dropped") << "aaa    bbb" << 5.0 << QStringList{"aaa", "bbb"};
        QTest::newRow("a line exactly as wide as the room") << "aaaa bbbb" << 5.0 << QStringList{"aaaa", "bbbb"};
        QTest::newRow("many short words") << "a b c d e f g h i j k l m n o p q r s t u v w" << 12.0
                                          << QStringList{"a b c d e f", "g h i j k l", "m n o p q r", "s t u v w"};
        QTest::newRow("leading blanks of a paragraph stay") << "  aa bb cc" << 8.0 << QStringList{"  aa bb", "cc"};
        QTest::newRow("one long word") << QString(300, QLatin1Char('x')) << 10.0 << QStringList{QString(300, QLatin1Char('x'))};
    }

    // Fitting a text measures it a number of times that grows with the
    // logarithm of its length: measuring, cutting one character and measuring
    // again took minutes for a 120,000-character customer. Counted in
    // characters measured, each routine stays within a small multiple of the
    // text's length, and gives what one character at a time would give.
    void fitting_long_texts_is_near_linear()
    {
        for (const int n : {1000, 16000, 120000}) {
            QString words;
            // The words "w0 " to "w96 " repeat until there are n characters, which are then cut to
            // n and trimmed, so words are separated by single blanks.
            for (int k = 0; words.size() < n; ++k) words += QStringLiteral("w%1 ").arg(k % 97);
            words.truncate(n);
            words = words.trimmed();
            qint64 measured = 0;
            // Adds up every character handed to the measure and reports width as length, so cost
            // is counted in characters measured.
            const auto measure = [&measured](const QString& s) {
                measured += s.size();
                return double(s.size());
            };
            const QStringList lines = wrap_lines(words, 61, measure);
            QVERIFY2(measured < 20LL * n, qPrintable(QStringLiteral("%1 characters: %2 measured").arg(n).arg(measured)));
            // At width 61, every line but the last holds 56 to 60 characters. Joining the lines
            // with single blanks gives back the text, so nothing is lost at the cuts.
            for (qsizetype k = 0; k + 1 < lines.size(); ++k) QVERIFY(lines[k].size() <= 60 && lines[k].size() > 55);
            QCOMPARE(lines.join(QLatin1Char(' ')), words);

            measured = 0;
            // With one unit per character, the longest prefix that fits 57 is 57 characters.
            QCOMPARE(fitting_length(words, 57, measure), qsizetype(57));
            QVERIFY2(measured < 3LL * n, qPrintable(QStringLiteral("%1 characters: %2 measured").arg(n).arg(measured)));
            measured = 0;
            const QString blanks(n, QLatin1Char(' '));
            // A run of n blanks between two letters is dropped at the cut, and walking over it
            // must stay within the same bound.
            QCOMPARE(wrap_lines(QStringLiteral("x") + blanks + QStringLiteral("y"), 61, measure),
                     (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
            QVERIFY2(measured < 20LL * n, qPrintable(QStringLiteral("%1 blanks: %2 measured").arg(n).arg(measured)));
        }
        // A surrogate pair is never split; a text that fits is kept whole.
        const QString emoji = QStringLiteral("ab\U0001F600cd");
        // The emoji is a surrogate pair at positions 2 and 3. Room for 3 would end inside the
        // pair, so 2 is returned; room for 6 takes all 6 code units.
        QCOMPARE(fitting_length(emoji, 3, [](const QString& s) { return double(s.size()); }), qsizetype(2));
        QCOMPARE(fitting_length(emoji, 6, [](const QString& s) { return double(s.size()); }), qsizetype(6));
    }

    // The size starts at 10 and steps down by 0.25 to 6, 16 steps in all. The result is the
    // largest step at which the text fits: needed 9.8 gives 9.75 and 7.1 gives 7.0. If even 6 does
    // not fit, the lowest step is returned.
    void font_size_steps_down_until_the_text_fits_data()
    {
        QTest::addColumn<double>("needed");  // the largest size at which the text fits
        QTest::addColumn<double>("expected");
        QTest::newRow("fits at the start") << 12.0 << 10.0;
        QTest::newRow("one step") << 9.8 << 9.75;
        QTest::newRow("several steps") << 7.1 << 7.0;
        QTest::newRow("exactly the lowest") << 6.0 << 6.0;
        QTest::newRow("never fits: the lowest step") << 1.0 << 6.0;
    }
    void font_size_steps_down_until_the_text_fits()
    {
        QFETCH(double, needed);
        QFETCH(double, expected);
        int asked = 0;
        // Counts how many sizes are tried, so the bisection bound below can be checked.
        QCOMPARE(fitting_size(10, 6, 0.25, [&](double s) {
                     ++asked;
                     return s <= needed;
                 }),
                 expected);
        QVERIFY(asked <= 6);  // bisection over 16 steps
    }
    void wrapped_text()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        QCOMPARE(wrap_lines(text, width, [](const QString& s) { return double(s.size()); }), lines);
    }

    void a_text_holds_at_most_101_paragraphs()
    {
        QStringList many;
        for (int k = 0; k < 120; ++k) many << QString::number(k);
        // Builds 120 paragraphs separated by "\r". Only kMaxParagraphs lines come back, the last
        // being "100", so paragraphs 0 to 100 are kept.
        const QStringList lines = wrap_lines(many.join(QLatin1Char('\r')), 50, [](const QString& s) { return double(s.size()); });
        QCOMPARE(lines.size(), kMaxParagraphs);
        QCOMPARE(lines.last(), QStringLiteral("100"));
    }

    // A fitted text stays inside its box: a short one whole, a text no type
    // size can hold cut visibly with an ellipsis, never drawn below the box
    // over the rest of the sheet.
    void a_fitted_text_stays_in_its_box()
    {
        QImage image(800, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        MmPainter mm(painter);
        mm.set_font(QStringLiteral("Arial"), 10);
        QString huge;
        while (huge.size() < 120000) huge += QStringLiteral("Lüftungsanlage ");
        for (const QString& text : {QStringLiteral("Haus C, Lüftungsanlage 3"), huge.left(200), huge}) {
            // The box is at (10, 10), 57 wide and 8 high. The returned bottom must lie inside it,
            // above 10 and at most 18, for a short text, for 200 characters and for 120,000
            // characters.
            const double bottom = mm.print_fitted(10, 10, 57, 8, text, 7);
            QVERIFY2(bottom <= 10 + 8 + 1e-6, qPrintable(QString::number(bottom)));
            QVERIFY(bottom > 10);
        }
        painter.end();
    }

    void the_table_printer_draws_its_rows_and_red_row()
    {
        // On an image: the red row leaves red pixels, and the lines are drawn.
        QImage image(800, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        MmPainter mm(painter);
        Table t;
        t.x = 5;
        t.y = 5;
        t.widths = {30, 30};
        t.rows = {{"A", "B"}, {"RED", "ROW"}, {"C", "D"}};
        t.align = {align_centre, align_right};
        // Row 1 is printed as the red row.
        t.red_row = 1;
        const double bottom = print_table(mm, t);
        painter.end();
        // The lower bound counts three rows, each at least the text height plus 1.5 mm above and
        // below, starting at y 5.
        QVERIFY(bottom > 5 + 3 * (2 * 1.5 + mm.text_height()) - 0.01);
        bool red = false;
        // Scans for a single strongly red pixel and stops at the first one found.
        for (int y = 0; y < image.height() && !red; ++y)
            for (int x = 0; x < image.width() && !red; ++x) {
                const QColor c = image.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY(red);
    }

    void a_text_wider_than_its_cell_stays_inside_it_data()
    {
        QTest::addColumn<int>("align");
        QTest::newRow("left") << int(align_left);
        QTest::newRow("centred") << int(align_centre);
        QTest::newRow("right") << int(align_right);
    }

    void a_text_wider_than_its_cell_stays_inside_it()
    {
        // A long German label in a 40 mm cell: nothing of it may reach the
        // empty cell beside it.
        QFETCH(int, align);
        QImage image(800, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        MmPainter mm(painter);
        mm.set_font(QStringLiteral("Arial"), 10);
        Table t;
        t.x = 5;
        t.y = 5;
        t.widths = {40, 40};
        t.rows = {{QStringLiteral("Spezifische Ventilatorleistung"), QString()}};
        t.align = {align, align_left};
        const double bottom = print_table(mm, t);
        QCOMPARE(mm.font().pointSizeF(), 10.0);  // the next cells keep their type
        painter.end();
        // The second cell spans 45 to 85 mm. Scanning from half a millimetre inside its edges and
        // top leaves out the grid lines, so only overflowing text can darken a pixel.
        const QPointF from = mm.at(45.5, 5.5);
        const QPointF to = mm.at(84.5, bottom - 0.5);
        for (int y = int(from.y()); y < int(to.y()); ++y)
            for (int x = int(from.x()); x < int(to.x()); ++x)
                QVERIFY2(image.pixelColor(x, y).lightness() > 200, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    // A field that must stop refuses further typing where the user sees it:
    // a counter turns up near the end and says at the limit why; a paste
    // past the limit is taken back with the same word. The project of
    // "Wohnanlage Sonnenhof, Haus C, Lüftungsanlage 3" fits whole.
    void long_fields_stop_visibly_and_keep_a_whole_project()
    {
        // Print options are reset so the box opens without stored values.
        print_options() = {};
        frm_printbox box({kind_datasheet, QPageLayout::Portrait, {}, {}});
        box.show();
        const QString project = QStringLiteral("Wohnanlage Sonnenhof, Haus C, Lüftungsanlage 3");
        box.project()->setText(project);
        QCOMPARE(box.project()->text(), project);
        auto* counter = box.project()->findChild<QLabel*>(QStringLiteral("length_counter"));
        QVERIFY(counter);
        QVERIFY(!counter->isVisible());  // far from the limit: no counter in the way
        // Typing 100 more characters stops at the field's limit. The text length afterwards is
        // that limit, and the counter shows it as "limit/limit".
        QTest::keyClicks(box.project(), QString(100, QLatin1Char('x')));
        const int limit = static_cast<int>(box.project()->text().size());
        QVERIFY(limit > project.size());
        QVERIFY(counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral("%1/%1").arg(limit));
        QVERIFY(counter->toolTip().contains(QString::number(limit)));

        box.notes()->setPlainText(QString(1000, QLatin1Char('n')));  // as a paste would
        const int notes = static_cast<int>(box.notes()->toPlainText().size());
        // The set text is cut below 1000 characters, and the counter shows the cut length as its
        // limit.
        QVERIFY(notes < 1000);
        auto* notes_counter = box.notes()->findChild<QLabel*>(QStringLiteral("length_counter"));
        QVERIFY(notes_counter);
        QCOMPARE(notes_counter->text(), QStringLiteral("%1/%1").arg(notes));
        QVERIFY(notes_counter->isVisible());
    }

    void print_box_shows_notes_only_for_the_data_sheet_and_the_company_for_an_empty_customer()
    {
        // The company name carries trailing blanks; the customer box must show it trimmed.
        g().settings.user_data[0] = QStringLiteral("Old Co   ");
        print_options() = {};
        // For kinds 1 to 6, the notes box is visible only for kind_datasheet, while the notes
        // frame is visible for every kind. The customer defaults to the company when none is
        // stored.
        for (int kind = 1; kind <= 6; ++kind) {
            frm_printbox box({kind, QPageLayout::Portrait, {}, {}});
            QCOMPARE(box.notes()->isVisibleTo(&box), kind == kind_datasheet);
            QVERIFY(box.notes_frame()->isVisibleTo(&box));
            QCOMPARE(box.customer()->text(), QStringLiteral("Old Co"));
        }
        frm_printbox box({kind_offer, QPageLayout::Portrait, {}, {}});
        box.customer()->setText(QStringLiteral("ACME"));
        box.project()->setText(QStringLiteral("Plant 7"));
        // exit_pressed stores customer and project in print_options, and a new box then shows
        // them.
        box.exit_pressed();
        QCOMPARE(print_options().customer, QStringLiteral("ACME"));
        frm_printbox again({kind_offer, QPageLayout::Portrait, {}, {}});
        QCOMPARE(again.customer()->text(), QStringLiteral("ACME"));
        QCOMPARE(again.project()->text(), QStringLiteral("Plant 7"));
        QVERIFY(again.printer_line()->text().startsWith(QStringLiteral("Printer:  ")));
    }
};

QTEST_MAIN(ReportTest)
#include "report_test.moc"
