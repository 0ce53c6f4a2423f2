#include "drawing/emf_picture.hpp"

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdlib>

extern "C" {
#include <emf2svg.h>
}

namespace soral {
namespace {

constexpr qsizetype kHeaderMinimum = 88;  // EMR_HEADER up to and including nHandles/sReserved
constexpr quint32 kEmfSignature = 0x464D4520;  // " EMF"

qint32 i32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<qint32>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Checks what the converter trusts without looking: the header record and
// the chain of record sizes up to EMR_EOF, every one inside the file.
bool well_formed(const QByteArray& emf)
{
    if (emf.size() < kHeaderMinimum || u32(emf, 0) != 1 || u32(emf, 40) != kEmfSignature) return false;
    qsizetype at = 0;
    while (at + 8 <= emf.size()) {
        const quint32 type = u32(emf, at), size = u32(emf, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint32(emf.size() - at)) return false;
        if (type == 14) return true;  // EMR_EOF
        at += size;
    }
    return false;
}

QSizeF own_size(const QByteArray& emf)
{
    // rclFrame in 0.01 mm, drawn at 96 pixels to the inch.
    const double fw = i32(emf, 32) - i32(emf, 24), fh = i32(emf, 36) - i32(emf, 28);
    if (fw > 0 && fh > 0) return {fw * 96.0 / 2540.0, fh * 96.0 / 2540.0};
    const double bw = i32(emf, 16) - i32(emf, 8) + 1, bh = i32(emf, 20) - i32(emf, 12) + 1;
    if (bw > 0 && bh > 0) return {bw, bh};
    return {};
}

QByteArray convert(const QByteArray& emf)
{
    generatorOptions options{};
    char no_namespace[] = "";
    options.nameSpace = no_namespace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray input = emf;  // the converter takes a writable buffer
    char* out = nullptr;
    size_t out_length = 0;
    const int ok = emf2svg(input.data(), static_cast<size_t>(input.size()), &out, &out_length, &options);
    QByteArray svg;
    if (ok && out) svg = QByteArray(out, static_cast<qsizetype>(out_length));
    std::free(out);
    return svg;
}

}  // namespace

EmfPicture::EmfPicture() = default;
EmfPicture::~EmfPicture() = default;
EmfPicture::EmfPicture(const EmfPicture&) = default;
EmfPicture& EmfPicture::operator=(const EmfPicture&) = default;
EmfPicture::EmfPicture(EmfPicture&&) noexcept = default;
EmfPicture& EmfPicture::operator=(EmfPicture&&) noexcept = default;

EmfPicture EmfPicture::from_file(const QString& path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    return from_bytes(f.readAll());
}

EmfPicture EmfPicture::from_bytes(const QByteArray& emf)
{
    EmfPicture p;
    if (!well_formed(emf)) return p;
    const QSizeF size = own_size(emf);
    if (size.isEmpty()) return p;
    QByteArray svg = convert(emf);
    if (svg.isEmpty()) return p;
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    if (!renderer->isValid()) return p;
    p.emf_ = emf;
    p.svg_ = std::move(svg);
    p.size_ = size;
    p.renderer_ = std::move(renderer);
    return p;
}

void EmfPicture::render(QPainter& painter, const QRectF& target) const
{
    if (renderer_) renderer_->render(&painter, target);
}

QImage EmfPicture::image(double scale) const
{
    if (!renderer_ || scale <= 0) return {};
    const QSize px = (size_ * scale).toSize().expandedTo(QSize(1, 1));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    render(p, QRectF(QPointF(0, 0), QSizeF(px)));
    return img;
}

std::unique_ptr<QMimeData> EmfPicture::mime_data() const
{
    auto data = std::make_unique<QMimeData>();
    if (!renderer_) return data;
    data->setData(kEmfMimeType, emf_);
    data->setData(kEmfMimeTypeRegistered, emf_);
    data->setData(QStringLiteral("image/svg+xml"), svg_);
    data->setImageData(image(2.0));
    return data;
}

}  // namespace soral
