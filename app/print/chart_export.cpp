#include "print/chart_export.hpp"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTextStream>

#include "chart/surface.hpp"
#include "core/calcolo.hpp"
#include "core/units_ui.hpp"

namespace soral::offer {

namespace {

QString csv_number(double v) { return QString::number(v, 'g', 10); }

QString csv_text(const QString& t)
{
    if (!t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('"'))) return t;
    return QLatin1Char('"') + QString(t).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void heading(QPainter& p, const QRectF& area, const ChartPicture& picture, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    bold.setPointSizeF(font.pointSizeF() * 1.4);
    p.setPen(Qt::black);
    p.setFont(bold);
    const QFontMetricsF fb(bold, p.device());
    double y = area.top() + fb.ascent();
    p.drawText(QPointF(area.left(), y), picture.title);
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    y += fb.descent() + fm.ascent() + 2;
    for (const QString& line : picture.lines) {
        p.drawText(QPointF(area.left(), y), fm.elidedText(line, Qt::ElideNone, area.width()));
        y += fm.height();
    }
}

double head_height(const ChartPicture& picture) { return 28 + 14.0 * picture.lines.size(); }

void paint_whole(QPainter& p, const ChartPicture& picture, const QRectF& area, double pixel)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    p.fillRect(area, Qt::white);
    const double scale = area.width() / picture.size.width();
    const double head = head_height(picture) * scale;
    heading(p, QRectF(area.left() + 20 * scale, area.top() + 8 * scale, area.width() - 40 * scale, head), picture, font);
    if (picture.paint)
        picture.paint(p, QRectF(area.left(), area.top() + head, area.width(), area.height() - head), pixel, font);
}

}  // namespace

ChartPicture chart_picture(const chart::ChartState& state, const FanResultRec& fan, const QString& title,
                           const QStringList& lines)
{
    ChartPicture picture;
    picture.title = title;
    picture.lines = lines;
    // Its own copy: drawing keeps the scale of the last drawing in the state.
    picture.paint = [copy = chart::ChartState(state), fan](QPainter& p, const QRectF& area, double pixel,
                                                          const QFont& font) mutable {
        chart::PainterSurface surface(p, area, font, pixel);
        draw_chart(copy, fan, surface);
    };
    picture.csv = chart_csv(state, fan);
    return picture;
}

QString chart_csv(const chart::ChartState& s, const FanResultRec& fan)
{
    const QString flow = s.caption.isEmpty() ? QStringLiteral("[m³/h]") : s.caption;
    QString out;
    QTextStream t(&out);
    t << "curve,parameter,flow " << csv_text(flow) << ",total pressure [" << input_unit_symbol(1, s.units.pressure_unit)
      << "]\n";
    if (!s.loaded) return out;
    static const char* const names[5] = {"speed [rpm]", "power [kW]", "sound [dB(A)]", "efficiency", "system"};
    for (int f : {0, 1, 3}) {
        const QString name = f == 1 && s.units.imperial ? QStringLiteral("power [hp]") : QString::fromLatin1(names[f]);
        for (int c = 0; c < s.count[static_cast<std::size_t>(f)]; ++c) {
            for (int j = 0; j <= chart::kIntervals; ++j) {
                const float v = s.value[static_cast<std::size_t>(f)][static_cast<std::size_t>(c)][static_cast<std::size_t>(j)];
                if (v < 0) continue;  // before or after the curve
                t << csv_text(name) << ',' << csv_number(s.value_param(f, c)) << ',' << csv_number(s.grid(j)) << ','
                  << csv_number(v) << '\n';
            }
        }
    }
    for (std::size_t c = 0; c < s.sound_points.size() && c < s.sound.size(); ++c) {
        for (const QPointF& q : s.sound_points[c])
            t << names[2] << ',' << csv_number(s.sound[c].param) << ',' << csv_number(q.x() * s.q_factor) << ','
              << csv_number(q.y() * s.p_factor) << '\n';
    }
    if (fan.v[2] != 0) {
        t << "working point total,," << csv_number(fan.v[2] * s.q_factor) << ',' << csv_number(fan.v[3] * s.p_factor)
          << '\n';
        t << "working point static,," << csv_number(fan.v[2] * s.q_factor) << ','
          << csv_number(fan.v[4] * s.p_factor) << '\n';
    }
    return out;
}

QString save_chart(const ChartPicture& picture, const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    bool ok = true;
    if (suffix == QLatin1String("csv")) {
        ok = out.write(picture.csv.toUtf8()) >= 0;
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(picture.size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), picture.size));
        svg.setTitle(picture.title);
        QPainter p;
        ok = p.begin(&svg);
        if (ok) {
            paint_whole(p, picture, QRectF(QPointF(0, 0), picture.size), 1);
            ok = p.end();
        }
    } else if (suffix == QLatin1String("png")) {
        QImage image((picture.size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        {
            QPainter p(&image);
            paint_whole(p, picture, QRectF(QPointF(0, 0), picture.size), 1);
        }
        ok = image.save(&out, "PNG");
    } else {
        out.cancelWriting();
        return QStringLiteral("unknown file type: .") + suffix;
    }
    if (!ok || out.error() != QFileDevice::NoError) {
        const QString why = out.errorString();
        out.cancelWriting();
        return why.isEmpty() ? QStringLiteral("write failed") : why;
    }
    if (!out.commit()) return out.errorString();
    return {};
}

}  // namespace soral::offer
