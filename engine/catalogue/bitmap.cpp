#include "catalogue/bitmap.hpp"

#include <bit>
#include <limits>
#include <map>
#include <mutex>

namespace talvero {
namespace {

std::uint32_t u32(std::span<const unsigned char> b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t u16(std::span<const unsigned char> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Scales a masked channel value to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
    }
    std::uint32_t operator()(std::uint32_t value) const
    {
        if (mask == 0 || max == 0) return 0;
        return (((value & mask) >> shift) * 255 + max / 2) / max;
    }
};

constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return kOpaque | r << 16 | g << 8 | b; }

}  // namespace

std::optional<Image> decode_bmp(std::span<const unsigned char> file)
{
    // File header (14 bytes) and at least the 40-byte information header.
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t data_offset = u32(file, 10);
    const std::uint32_t header_size = u32(file, 14);
    if (header_size < 40 || header_size > file.size() - 14) return std::nullopt;
    const auto width = static_cast<std::int32_t>(u32(file, 18));
    const auto raw_height = static_cast<std::int32_t>(u32(file, 22));
    const std::uint16_t planes = u16(file, 26);
    const std::uint16_t bits = u16(file, 28);
    const std::uint32_t compression = u32(file, 30);
    std::uint32_t colours_used = u32(file, 46);
    if (planes != 1 || width <= 0 || raw_height == 0 || raw_height == std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    const bool top_down = raw_height < 0;
    const std::int32_t height = top_down ? -raw_height : raw_height;
    if (std::int64_t{width} * height > kMaxImagePixels) return std::nullopt;

    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    std::uint32_t masks[3] = {0, 0, 0};
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        if (compression != kRgb) return std::nullopt;
        break;
    case 16:
    case 32:
        if (compression == kRgb) {
            if (bits == 16) {
                masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
            } else {
                masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
            }
        } else if (compression == kBitFields) {
            // The masks follow a 40-byte header, or sit inside a larger one.
            const std::size_t at = 14 + 40;
            if (file.size() < at + 12) return std::nullopt;
            for (int c = 0; c < 3; ++c) masks[c] = u32(file, at + 4 * static_cast<std::size_t>(c));
        } else {
            return std::nullopt;
        }
        break;
    default:
        return std::nullopt;
    }

    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        if (colours_used == 0 || colours_used > full) colours_used = full;
        const std::size_t at = 14 + static_cast<std::size_t>(header_size);
        if (at + 4 * std::size_t{colours_used} > file.size()) return std::nullopt;
        palette.resize(full, kOpaque);
        for (std::uint32_t i = 0; i < colours_used; ++i) {
            const std::size_t p = at + 4 * std::size_t{i};
            palette[i] = rgb(file[p + 2], file[p + 1], file[p]);
        }
    }

    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(height);
    if (data_offset > file.size() || stride * rows > file.size() - data_offset) return std::nullopt;

    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * rows);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t stored = top_down ? y : rows - 1 - y;
        const unsigned char* line = file.data() + data_offset + stored * stride;
        std::uint32_t* out = image.pixels.data() + y * static_cast<std::size_t>(width);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            switch (bits) {
            case 1: out[x] = palette[(line[x / 8] >> (7 - x % 8)) & 1u]; break;
            case 4: out[x] = palette[(line[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu]; break;
            case 8: out[x] = palette[line[x]]; break;
            case 16: {
                const std::uint32_t v = static_cast<std::uint32_t>(line[2 * x] | line[2 * x + 1] << 8);
                out[x] = rgb(red(v), green(v), blue(v));
                break;
            }
            case 24: out[x] = rgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
            case 32: {
                const unsigned char* px = line + 4 * x;
                const std::uint32_t v = static_cast<std::uint32_t>(px[0]) | static_cast<std::uint32_t>(px[1]) << 8 |
                                        static_cast<std::uint32_t>(px[2]) << 16 | static_cast<std::uint32_t>(px[3]) << 24;
                out[x] = rgb(red(v), green(v), blue(v));
                break;
            }
            }
        }
    }
    return image;
}

namespace {

// The one piece of library state that outlives a call: pictures handed out
// until their caller releases them.
struct ImageTable {
    std::mutex mutex;
    std::map<std::int32_t, std::shared_ptr<const Image>> images;
    std::int32_t next = 1;
};

ImageTable& table()
{
    static ImageTable instance;
    return instance;
}

}  // namespace

std::int32_t keep_image(Image image)
{
    auto shared = std::make_shared<const Image>(std::move(image));
    ImageTable& t = table();
    std::lock_guard lock(t.mutex);
    if (t.images.size() >= kMaxImages) return 0;
    // Handles count up and wrap, skipping 0 and any still held, so a
    // released handle is not handed out again soon.
    auto advance = [](std::int32_t h) { return h >= std::numeric_limits<std::int32_t>::max() ? 1 : h + 1; };
    if (t.next <= 0) t.next = 1;
    while (t.images.count(t.next)) t.next = advance(t.next);
    const std::int32_t handle = t.next;
    t.next = advance(handle);
    t.images.emplace(handle, std::move(shared));
    return handle;
}

std::shared_ptr<const Image> find_image(std::int32_t handle)
{
    ImageTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.images.find(handle);
    return it == t.images.end() ? nullptr : it->second;
}

void release_image(std::int32_t handle)
{
    ImageTable& t = table();
    std::lock_guard lock(t.mutex);
    t.images.erase(handle);
}

std::size_t images_held()
{
    ImageTable& t = table();
    std::lock_guard lock(t.mutex);
    return t.images.size();
}

}  // namespace talvero
