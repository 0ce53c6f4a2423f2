#include "drawing/emf_picture.hpp"

#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "emf/emf_check.hpp"

extern "C" {
#include <emf2svg.h>
}

// The converter ends each text it places with FcFini(), which tears down
// fontconfig for the whole process. After some malformed drawings a cache
// is still held at that moment and fontconfig aborts the process (seen by
// fuzzing: "FcCacheFini: Assertion `fcCacheChains[i] == NULL' failed"); Qt
// keeps using fontconfig all along too. This program's own definition takes
// the place of the library's for every caller in the process, so fontconfig
// stays up until the process ends, as Qt expects anyway.
extern "C" __attribute__((visibility("default"))) void FcFini(void) {}

namespace soral {
namespace {

// The clipboard's bitmap is drawn at twice the picture's size, or smaller
// when that would pass this many pixels (a bitmap of 128 MB).
constexpr double kMaxBitmapPixels = 32e6;

QByteArray convert(const QByteArray& emf)
{
    generatorOptions options{};
    char no_namespace[] = "";
    options.nameSpace = no_namespace;
    options.verbose = false;
    // No drawing holds EMF+ records, and their parser is the least careful part.
    options.emfplus = false;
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
    // Larger files are refused unread.
    const talvero::emf::Limits limits;
    if (f.size() > static_cast<qint64>(limits.max_bytes)) {
        EmfPicture p;
        p.problem_ = QStringLiteral("file of %1 bytes is larger than %2 MB")
                         .arg(f.size())
                         .arg(static_cast<qulonglong>(limits.max_bytes / (1024 * 1024)));
        return p;
    }
    return from_bytes(f.readAll());
}

EmfPicture EmfPicture::from_bytes(const QByteArray& emf)
{
    EmfPicture p;
    const auto check = talvero::emf::check_metafile(
        std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(emf.constData()),
                                       static_cast<std::size_t>(emf.size())));
    if (!check.ok()) {
        p.problem_ = QString::fromStdString(check.problem);
        return p;
    }
    QByteArray svg = convert(emf);
    auto renderer = svg.isEmpty() ? nullptr : std::make_shared<QSvgRenderer>(svg);
    if (!renderer || !renderer->isValid()) {
        p.problem_ = QStringLiteral("the converter cannot read the drawing");
        return p;
    }
    p.emf_ = emf;
    p.svg_ = std::move(svg);
    p.size_ = QSizeF(check.width_px, check.height_px);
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
    const double area = size_.width() * size_.height();
    // (Slightly under the limit, so that rounding to whole pixels stays within it.)
    data->setImageData(image(area > 0 ? std::min(2.0, 0.999 * std::sqrt(kMaxBitmapPixels / area)) : 2.0));
    return data;
}

}  // namespace soral
