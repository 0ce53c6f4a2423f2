// The floor under `talvero report` (scripts/bench-report): the least a
// process can do to print one PDF page through Qt, as the reports do it —
// a headless application, a 1200 dpi A4 page painted in memory, one line in
// each of the two faces every report uses (regular and bold), so that both
// fonts are looked up and embedded, and the file written. Any report costs
// this much more than a command that prints no PDF.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: minimal_pdf OUT.pdf\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&out);
        pdf.setResolution(1200);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                      QPageLayout::Millimeter));
        QPainter painter(&pdf);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10);
        painter.setFont(font);
        painter.drawText(1000, 1000, QStringLiteral("Fan data sheet 0123456789"));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(1000, 2000, QStringLiteral("CBK 710 R"));
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data()) != out.data().size() || !file.flush()) {
        std::fprintf(stderr, "minimal_pdf: cannot write %s\n", argv[1]);
        return 3;
    }
    return 0;
}
