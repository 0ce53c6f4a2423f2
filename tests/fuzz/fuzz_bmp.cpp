// Series pictures: the BMP decoder, and the picture exports on the file.
#include <vector>

#include "catalogue/bitmap.hpp"
#include "support.hpp"
#include "talvero/talvero.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enter_data_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto image = talvero::decode_bmp(std::span<const unsigned char>(data, size));
    if (image) {
        if (image->width <= 0 || image->height <= 0 ||
            image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
            fuzz::fail("picture size", static_cast<double>(image->pixels.size()));
    }

    fuzz::write_data_file("CBK-H.bmp", std::span<const std::uint8_t>(data, size));
    char field[16];
    fuzz::designation_field("CBK 315 H", field);
    int32_t handle = 0;
    GET_PICTURE(field, &handle);
    if ((handle != 0) != image.has_value()) fuzz::fail("export and decoder disagree", handle);
    if (handle != 0) {
        int32_t width = 0, height = 0;
        const int32_t capacity = 1 << 16;
        std::vector<uint32_t> pixels(static_cast<std::size_t>(capacity));
        GET_PICTURE_PIXELS(&handle, &width, &height, pixels.data(), &capacity);
        RELEASE_PICTURE(&handle);
    }
    return 0;
}
