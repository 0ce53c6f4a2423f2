// Series pictures on Windows: GDI bitmaps, as Windows callers of the picture
// exports expect. The handle is the HBITMAP itself (GDI handles fit in 32
// bits on 64-bit Windows too); the caller owns it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "catalogue/bitmap.hpp"

namespace talvero {

// The file loaded by the platform's image loader at its own size; 0 when it
// cannot be loaded.
std::int32_t load_gdi_bitmap(const std::filesystem::path& path);

// Size and pixels of a bitmap handle, rows top first, 0xAARRGGBB with alpha
// 255; null for a handle that is not a bitmap.
std::shared_ptr<const Image> gdi_bitmap_image(std::int32_t handle);

// Deletes the bitmap of a handle; anything that is not a bitmap is ignored.
void release_gdi_bitmap(std::int32_t handle);

}  // namespace talvero
