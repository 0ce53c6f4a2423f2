/*
 * Converts between the program's FanResultRec and the library's fixed-size FanResult image, and
 * builds the blank-padded name field the library takes.
 */
#include "core/fan_result.hpp"

#include <cstring>

#include "core/ansi.hpp"

namespace soral {

static_assert(sizeof(FanResult) == 32 + 4 * 49, "a result record is a 32-byte head and 49 four-byte values");

FanResult to_image(const FanResultRec& fan)
{
    FanResult image;
    // Zeroing first leaves every byte not copied below, padding included, at zero.
    std::memset(&image, 0, sizeof image);
    const QByteArray name = ansi_field(fan.name, sizeof image.designation);
    const QByteArray limit = ansi_field(fan.limit, sizeof image.status);
    std::memcpy(image.designation, name.constData(), sizeof image.designation);
    std::memcpy(image.status, limit.constData(), sizeof image.status);
    image.record = fan.record;
    // Copies v[1]..v[48] in one block starting at efficiency, relying on the image's 48 values
    // following it without gaps, as the size check above requires.
    std::memcpy(&image.efficiency, &fan.v[1], 48 * sizeof(float));
    return image;
}

FanResultRec from_image(const FanResult& image)
{
    FanResultRec fan;
    fan.name = from_ansi(QByteArrayView(image.designation, sizeof image.designation));
    fan.limit = from_ansi(QByteArrayView(image.status, sizeof image.status));
    fan.record = image.record;
    std::memcpy(&fan.v[1], &image.efficiency, 48 * sizeof(float));
    return fan;
}

std::array<char, TALVERO_DESIGNATION_LEN> name_record(const QString& name)
{
    std::array<char, TALVERO_DESIGNATION_LEN> field;
    field.fill(' ');
    const QByteArray text = to_ansi(name.trimmed()).left(TALVERO_DESIGNATION_LEN);
    std::memcpy(field.data(), text.constData(), static_cast<std::size_t>(text.size()));
    // "AB" gives 'A', 'B', a NUL, then blanks; a name filling the whole field gets no NUL.
    if (text.size() < TALVERO_DESIGNATION_LEN) field[static_cast<std::size_t>(text.size())] = '\0';
    return field;
}

}  // namespace soral
