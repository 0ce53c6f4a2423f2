// A Windows enhanced metafile (.emf) ready to draw: the file's bytes are kept
// as they are (the clipboard and a Windows program want the original), and
// an SVG rendering of them, made with libemf2svg, does the drawing through
// Qt SVG on any QPainter: screen, bitmap, printer or PDF.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QMimeData;
class QPainter;
class QSvgRenderer;

namespace soral {

class EmfPicture {
public:
    EmfPicture();
    ~EmfPicture();
    EmfPicture(const EmfPicture&);
    EmfPicture& operator=(const EmfPicture&);
    EmfPicture(EmfPicture&&) noexcept;
    EmfPicture& operator=(EmfPicture&&) noexcept;

    // Reads and converts a metafile; a missing, unreadable or damaged file
    // gives a null picture (nothing is drawn), never a crash. A file is
    // converted only after talvero::emf::check_metafile passed it whole.
    static EmfPicture from_file(const QString& path);
    static EmfPicture from_bytes(const QByteArray& emf);

    bool is_null() const { return !renderer_; }
    // Why a file that exists was not drawn (English, one line as the data
    // kit's check writes it); empty for a drawing and for a missing file.
    const QString& problem() const { return problem_; }
    const QByteArray& emf() const { return emf_; }
    const QByteArray& svg() const { return svg_; }

    // The picture's own size in pixels of 96 to the inch, from the frame its
    // header records (0.01 mm units); the bounds in device pixels when the
    // frame is empty.
    QSizeF size() const { return size_; }

    // Draws the whole picture into `target` (in the painter's coordinates).
    void render(QPainter& painter, const QRectF& target) const;
    // The picture painted on white at `scale` times its own size.
    QImage image(double scale = 1.0) const;

    // Clipboard contents: the metafile under the Windows metafile type
    // (what office programs paste as a vector picture, on Windows and on
    // Linux), the SVG and a bitmap.
    std::unique_ptr<QMimeData> mime_data() const;

private:
    QByteArray emf_;
    QByteArray svg_;
    QSizeF size_;
    QString problem_;
    std::shared_ptr<QSvgRenderer> renderer_;
};

// The metafile MIME types: the one office programs on Linux paste, and the
// registered one.
inline const QString kEmfMimeType = QStringLiteral("image/x-emf");
inline const QString kEmfMimeTypeRegistered = QStringLiteral("image/emf");

}  // namespace soral
