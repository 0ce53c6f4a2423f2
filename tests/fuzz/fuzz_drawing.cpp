// A dimension drawing (.emf) as the desktop program shows it: the check, the
// conversion to SVG (only of what the check passed) and the drawing with Qt
// SVG on a bitmap, headless. The check's work limit keeps every input fast;
// an input slower than a few seconds is a finding (libFuzzer's slow units).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "drawing/emf_picture.hpp"
#include "emf/emf_check.hpp"
#include "support.hpp"

// fontconfig (under Qt's fonts and the converter's) keeps a cache it never
// frees; LeakSanitizer would report it at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends: destroyed at exit it would outlive Qt's own statics.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto check = talvero::emf::check_metafile(std::span<const unsigned char>(data, size));
    const soral::EmfPicture picture = soral::EmfPicture::from_bytes(bytes);
    if (!check.ok() && !picture.is_null()) fuzz::fail("a refused drawing was converted", 0);
    if (picture.is_null()) return 0;
    const QSizeF own = picture.size();
    if (!(own.width() >= 1 && own.height() >= 1 && own.width() <= 4096 && own.height() <= 4096))
        fuzz::fail("picture size", own.width());
    // At its own size when small, else fitted into 800 x 800 pixels: the
    // window shows it so, the printer draws it in millimetres.
    const double scale = std::min(1.0, 800.0 / std::max(own.width(), own.height()));
    const QImage img = picture.image(scale);
    if (img.isNull()) fuzz::fail("no bitmap for a good drawing", 0);
    return 0;
}
