#include "catalogue/gdi_bitmap.hpp"

#include <windows.h>

#include <cstdlib>

namespace talvero {
namespace {

HBITMAP bitmap_of(std::int32_t handle)
{
    if (handle == 0) return nullptr;
    // Sign-extended back, the way 32-bit and 64-bit processes share handles.
    auto* bitmap = static_cast<HBITMAP>(LongToHandle(handle));
    return GetObjectType(bitmap) == OBJ_BITMAP ? bitmap : nullptr;
}

}  // namespace

std::int32_t load_gdi_bitmap(const std::filesystem::path& path)
{
    HANDLE image = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    return static_cast<std::int32_t>(HandleToLong(image));
}

std::shared_ptr<const Image> gdi_bitmap_image(std::int32_t handle)
{
    HBITMAP bitmap = bitmap_of(handle);
    if (!bitmap) return nullptr;
    BITMAP info{};
    if (GetObjectW(bitmap, sizeof info, &info) != sizeof info) return nullptr;
    const std::int64_t width = info.bmWidth;
    const std::int64_t height = std::llabs(info.bmHeight);
    if (width <= 0 || height <= 0 || width * height > kMaxImagePixels) return nullptr;

    auto image = std::make_shared<Image>();
    image->width = static_cast<std::int32_t>(width);
    image->height = static_cast<std::int32_t>(height);
    image->pixels.resize(static_cast<std::size_t>(width * height));

    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = image->width;
    request.bmiHeader.biHeight = -image->height;  // rows top first
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(image->height), image->pixels.data(), &request,
                               DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != image->height) return nullptr;
    // 32-bit DIB pixels are B, G, R and an unused byte: 0x00RRGGBB read little-endian.
    for (std::uint32_t& pixel : image->pixels) pixel = 0xFF000000u | (pixel & 0x00FFFFFFu);
    return image;
}

void release_gdi_bitmap(std::int32_t handle)
{
    if (HBITMAP bitmap = bitmap_of(handle)) DeleteObject(bitmap);
}

}  // namespace talvero
