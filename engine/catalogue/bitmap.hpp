// Series pictures: a BMP decoder and the table of decoded images that the
// picture exports hand out by number.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "talvero/talvero.h"

namespace talvero {

// A decoded picture: rows top first, each pixel 0xAARRGGBB (alpha 255).
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Largest picture accepted, in pixels; anything claiming more is damage.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

// Decodes a Windows bitmap file: 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed (or with bit-field masks for 16 and 32 bits), stored bottom-up
// or top-down. Empty for anything damaged or not supported.
std::optional<Image> decode_bmp(std::span<const unsigned char> file);

// Images handed out to callers: a handle (never 0) names one until it is
// released. At most kMaxImages are held at a time; the table is shared by
// every thread and guarded by a mutex.
inline constexpr std::size_t kMaxImages = TALVERO_MAX_PICTURES;

// Keeps `image` and returns its handle, or 0 when the table is full.
std::int32_t keep_image(Image image);
// The image of a handle, or null for a handle not (or no longer) held.
std::shared_ptr<const Image> find_image(std::int32_t handle);
// Forgets a handle; unknown handles are ignored.
void release_image(std::int32_t handle);
// How many images are held now.
std::size_t images_held();

}  // namespace talvero
