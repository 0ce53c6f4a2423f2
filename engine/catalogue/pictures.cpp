// Picture exports: a series picture decoded into an image the library keeps
// until the caller releases it.
#include <fstream>
#include <iterator>

#include "catalogue/bitmap.hpp"
#ifdef _WIN32
#include "catalogue/gdi_bitmap.hpp"
#endif
#include "frame/boundary.hpp"
#include "frame/datadir.hpp"
#include "frame/native.hpp"
#include "frame/text.hpp"
#include "talvero/talvero.h"

namespace talvero {
namespace {

std::optional<std::filesystem::path> picture_path(const char* designation_field)
{
    const std::string name = data_file_name_of(designation_text(designation_field), "BMP");
    if (name.empty()) return std::nullopt;
    return find_data_file(name);
}

std::int32_t load_picture(const char* designation_field)
{
    const auto path = picture_path(designation_field);
    if (!path) return 0;
#ifdef _WIN32
    return load_gdi_bitmap(*path);
#else
    std::ifstream in(*path, std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Room for the largest picture accepted at 32 bits per pixel, plus headers.
    if (size <= 0 || size > 4 * kMaxImagePixels + 65536) return 0;
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return 0;
    auto image = decode_bmp(bytes);
    if (!image) return 0;
    return keep_image(std::move(*image));
#endif
}

}  // namespace
}  // namespace talvero

extern "C" {

TALVERO_API void TALVERO_CALL GET_PICTURE(const char designation[TALVERO_DESIGNATION_LEN], int32_t* bitmap)
{
    if (!designation || !bitmap) return;
    talvero::guarded([&] { *bitmap = talvero::load_picture(designation); }, [&] { *bitmap = 0; });
}

TALVERO_API void TALVERO_CALL GET_PICTURE_NAME(const char designation[TALVERO_DESIGNATION_LEN],
                                               char name[TALVERO_PICTURE_NAME_LEN])
{
    if (!designation || !name) return;
    talvero::guarded(
        [&] {
            const auto path = talvero::picture_path(designation);
            const std::string text = path ? talvero::ansi_text(*path).value_or(std::string()) : std::string();
            // A cut path would name another file: a path too long for the field reads as none.
            talvero::write_field(name, TALVERO_PICTURE_NAME_LEN, text.size() <= TALVERO_PICTURE_NAME_LEN ? text : "");
        },
        [&] { talvero::write_field(name, TALVERO_PICTURE_NAME_LEN, ""); });
}

TALVERO_API void TALVERO_CALL GET_PICTURE_PIXELS(const int32_t* bitmap, int32_t* width, int32_t* height,
                                                 uint32_t* pixels, const int32_t* capacity)
{
    if (!bitmap || !width || !height) return;
    talvero::guarded(
        [&] {
#ifdef _WIN32
            const auto image = talvero::gdi_bitmap_image(*bitmap);
#else
            const auto image = talvero::find_image(*bitmap);
#endif
            *width = image ? image->width : 0;
            *height = image ? image->height : 0;
            if (!image || !pixels || !capacity || *capacity < 0) return;
            if (static_cast<std::size_t>(*capacity) < image->pixels.size()) return;
            std::copy(image->pixels.begin(), image->pixels.end(), pixels);
        },
        [&] { *width = *height = 0; });
}

TALVERO_API void TALVERO_CALL RELEASE_PICTURE(const int32_t* bitmap)
{
    if (!bitmap) return;
#ifdef _WIN32
    talvero::guarded([&] { talvero::release_gdi_bitmap(*bitmap); }, [] {});
#else
    talvero::guarded([&] { talvero::release_image(*bitmap); }, [] {});
#endif
}

}  // extern "C"
