#include "records.hpp"

#include <cstring>

#include "frame/text.hpp"

namespace talvero::datakit {
namespace {

std::string field(const char* base, std::size_t offset, std::size_t size)
{
    return std::string(trim_right(std::string_view(base + offset, size)));
}

constexpr std::size_t kEntryOffset = 17;
constexpr std::size_t kEntryLength = 105;

}  // namespace

ProductRecord decode_product_record(std::span<const char, kProductRecordLength> bytes)
{
    return {field(bytes.data(), 0, 20), field(bytes.data(), 20, 10)};
}

std::array<char, kProductRecordLength> encode_product_record(const ProductRecord& record)
{
    std::array<char, kProductRecordLength> bytes{};
    write_field(bytes.data(), 20, record.name);
    write_field(bytes.data() + 20, 10, record.code);
    return bytes;
}

AccessoryRecord decode_accessory_record(std::span<const char, kAccessoryRecordLength> bytes)
{
    const char* b = bytes.data();
    AccessoryRecord record;
    record.designation = field(b, 0, 15);
    std::memcpy(&record.count, b + 15, sizeof record.count);
    for (std::size_t k = 0; k < kAccessoryEntries; ++k) {
        const std::size_t at = kEntryOffset + k * kEntryLength;
        record.entries[k] = {field(b, at, 20), field(b, at + 20, 80), field(b, at + 100, 5)};
    }
    return record;
}

std::array<char, kAccessoryRecordLength> encode_accessory_record(const AccessoryRecord& record)
{
    std::array<char, kAccessoryRecordLength> bytes{};
    char* b = bytes.data();
    write_field(b, 15, record.designation);
    std::memcpy(b + 15, &record.count, sizeof record.count);
    for (std::size_t k = 0; k < kAccessoryEntries; ++k) {
        const std::size_t at = kEntryOffset + k * kEntryLength;
        write_field(b + at, 20, record.entries[k].code);
        write_field(b + at + 20, 80, record.entries[k].description);
        write_field(b + at + 100, 5, record.entries[k].quantity);
    }
    return bytes;
}

}  // namespace talvero::datakit
